/*
 * Attaching marks the window with two properties and installs this object as its event filter;
 * detaching, or destroying the hook, removes both. eventFilter hands each event to NewMessage and
 * swallows it when the handler sets cancelar.
 */
#include "paginex/preview/subclass.h"

#include <QVariant>

namespace pgx {

namespace {
const char *const marcaAntiga = "SSC_OLDPROC";
const char *const marcaObjeto = "SSC_OBJADDR";
} // namespace

SubClass::~SubClass()
{
    // QPointer entries that went null when their window was destroyed are skipped.
    for (const QPointer<QWidget> &janela : std::as_const(m_janelas))
        if (janela)
            solta(janela);
}

bool SubClass::SubClassHwnd(QWidget *janela, bool ligar)
{
    if (!janela)
        return false;
    if (ligar) {
        if (janela->property(marcaAntiga).isValid())
            return false;
        janela->setProperty(marcaAntiga, true);
        janela->setProperty(marcaObjeto, QVariant::fromValue<QObject *>(this));
        janela->installEventFilter(this);
        // Drops entries of windows destroyed since, so the list does not grow with them.
        m_janelas.removeAll(nullptr);
        m_janelas.append(janela);
        return true;
    }
    if (!m_janelas.removeOne(janela))
        return false;
    solta(janela);
    return true;
}

void SubClass::solta(QWidget *janela)
{
    janela->removeEventFilter(this);
    janela->setProperty(marcaAntiga, QVariant());
    janela->setProperty(marcaObjeto, QVariant());
}

bool SubClass::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *janela = qobject_cast<QWidget *>(objeto);
    if (!janela || !NewMessage)
        return false;
    bool cancelar = false;
    NewMessage(janela, evento, cancelar);
    return cancelar;
}

} // namespace pgx
