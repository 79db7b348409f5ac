#pragma once
// Qt side of ctk_Caixa: adapters of QLineEdit (text, read-only and masked boxes) and QComboBox
// (data combos) to ControleCaixa, and an event filter that forwards focus changes and typed
// keys of the bound widgets to the binder.

#include "faturon/controls/caixa.h"

#include <QObject>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace faturon {

// An input mask in the masked-edit notation ("#" digit, "9" optional digit, "?" letter, "A"
// and "a" letter or digit, "&" and "C" any character, "<" ">" case, "\" literal) in QLineEdit's.
QString MascaraQt(const QString &mascara);

class VinculoCaixasQt : public QObject {
public:
    explicit VinculoCaixasQt(ctk_Caixa &binder, QObject *parent = nullptr);
    ~VinculoCaixasQt() override;

    // The adapter of a widget, created on first use; its focus and key events then reach the
    // binder under the binding that holds the adapter.
    ControleCaixa *Controle(QLineEdit *caixa);
    ControleCaixa *Controle(QComboBox *combo);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    ControleCaixa *adapta(QWidget *w, std::unique_ptr<ControleCaixa> c);
    int indiceDe(const ControleCaixa *c) const;

    ctk_Caixa &m_binder;
    std::vector<std::pair<QWidget *, std::unique_ptr<ControleCaixa>>> m_controles;
};

} // namespace faturon
