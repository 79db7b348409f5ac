#pragma once
// Where the upgrade reports: the lines it writes on the splash surface and its progress. The
// splash window implements it; tests record the lines.

#include <QString>

namespace faturon::upgrade {

class Relato {
public:
    virtual ~Relato() = default;
    // One line on the splash surface, below the earlier ones.
    virtual void linha(const QString &texto) = 0;
    // Called between steps (passo of total) so that a window can keep processing its events.
    virtual void progresso(int passo, int total) { (void)passo; (void)total; }
};

// Discards everything (a caller with nowhere to show lines).
class RelatoMudo final : public Relato {
public:
    void linha(const QString &) override {}
};

} // namespace faturon::upgrade
