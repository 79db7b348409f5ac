#pragma once
// A window hook: sees every event of the windows it is attached to before they do, and may
// swallow it. A window carries the markers "SSC_OLDPROC" and "SSC_OBJADDR" while it is hooked,
// so no second hook can attach to it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QEvent;

namespace pgx {

class SubClass : public QObject {
public:
    explicit SubClass(QObject *pai = nullptr) : QObject(pai) {}
    ~SubClass() override;

    // true: attach to `janela`; fails for no window or one that is hooked already.
    // false: detach; returns whether this hook was attached to it.
    bool SubClassHwnd(QWidget *janela, bool ligar);

    // Raised for each event of a hooked window; setting `cancelar` swallows the event.
    std::function<void(QWidget *janela, QEvent *evento, bool &cancelar)> NewMessage;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void solta(QWidget *janela);
    QList<QPointer<QWidget>> m_janelas;
};

} // namespace pgx
