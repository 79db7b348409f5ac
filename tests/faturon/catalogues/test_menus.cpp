// The invoice layout entry of the order window's configuration menu, wired with the catalogues.
#include "janelas_teste.h"

#include <gtest/gtest.h>

namespace {

class MenusCadastros : public JanelasCadastro {
protected:
    // The order window's own windows with the layout window's caption.
    QList<QWidget *> janelasLayout()
    {
        QList<QWidget *> r;
        for (QWidget *w : pedido->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isWindow() && w->windowTitle() == QStringLiteral("Configuração da Nota Fiscal"))
                r << w;
        return r;
    }
};

TEST_F(MenusCadastros, LayoutDaNotaAbreUmaJanelaSo)
{
    faturon::frm_Pedido &p = abrePedido();
    ASSERT_TRUE(p.mnu_NotaFiscal->isEnabled());
    p.mnu_NotaFiscal->trigger();
    QApplication::processEvents();
    ASSERT_EQ(janelasLayout().size(), 1);
    QWidget *janela = janelasLayout().front();
    EXPECT_TRUE(janela->isVisible());

    // A second choice brings the same window forward.
    p.mnu_NotaFiscal->trigger();
    QApplication::processEvents();
    EXPECT_EQ(janelasLayout(), QList<QWidget *>{janela});
    janela->close();
}

} // namespace
