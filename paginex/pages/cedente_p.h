#pragma once
// Long loops over items (drawing for the printer, saving) let the window breathe now and then
// without paying for an event-loop pass per item.

#include "paginex/platform/utilitarios.h"

#include <QElapsedTimer>

namespace pgx {

class Cedente {
public:
    Cedente() { m_relogio.start(); }
    void talvez()
    {
        if ((++m_contador & 63) == 0 && m_relogio.elapsed() >= 40) {
            ProcessaMensagens(false);
            m_relogio.restart();
        }
    }

private:
    QElapsedTimer m_relogio;
    unsigned m_contador = 0;
};

} // namespace pgx
