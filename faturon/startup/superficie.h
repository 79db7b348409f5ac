#pragma once
// The splash window's surface as the start-up sees it: problem lines written one below the
// other, the progress caption and the ten progress squares. The splash window implements it;
// `faturon --check` prints the lines; tests record them.

#include <QString>

namespace faturon {

class Superficie {
public:
    virtual ~Superficie() = default;
    // One line below the earlier ones.
    virtual void linha(const QString &texto) = 0;
    // Erases the lines of an earlier pass.
    virtual void limpa() {}
    // The caption of the progress label.
    virtual void defineInfo(const QString &texto) { (void)texto; }
    // Square 0..9: red fill when `preenchido`, white otherwise.
    virtual void pintaQuadro(int indice, bool preenchido) { (void)indice; (void)preenchido; }
};

} // namespace faturon
