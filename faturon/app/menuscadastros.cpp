/*
 * Connects the order window's menu actions to its catalogue windows. Each choice first looks for
 * an existing window among the order window's direct children, so a second choice brings that
 * window forward instead of building another; a new window gets the order window as parent.
 * Customers and carriers share one frm_Clientes, switched with DefineTipoCadastro and positioned
 * on the code held in the order window's matching lookup box. When it emits `fechada`, the order
 * window re-reads the matching lookup and, after a save or delete, revalidates that box.
 */
#include "faturon/app/menuscadastros.h"

#include "faturon/catalogues/frm_clientes.h"
#include "faturon/catalogues/frm_condicoes.h"
#include "faturon/catalogues/frm_estados.h"
#include "faturon/catalogues/frm_produtos.h"
#include "faturon/catalogues/regrascadastros.h"
#include "faturon/invoice/frm_nfconfig.h"
#include "faturon/orders/frm_pedido.h"

#include <QAction>

namespace faturon {

namespace {

void mostra(QWidget *janela)
{
    janela->show();
    janela->raise();
    janela->activateWindow();
}

template <class Janela>
void abreCadastro(frm_Pedido &pedido, const QString &nome)
{
    // The lookup is by object name, so `nome` must equal the name the window gives itself;
    // otherwise every choice would build a new window.
    auto *janela = pedido.findChild<QWidget *>(nome, Qt::FindDirectChildrenOnly);
    if (!janela) {
        auto *nova = new Janela(&pedido);
        nova->Abre();
        janela = nova;
    }
    mostra(janela);
}

void abreClientes(frm_Pedido &pedido, int tipo)
{
    // This lookup is by type, not name. The connection below is made only when the window is new,
    // so the order window gets one `fechada` handler however often the menu is used.
    auto *janela = pedido.findChild<frm_Clientes *>(QString(), Qt::FindDirectChildrenOnly);
    if (!janela) {
        janela = new frm_Clientes(&pedido);
        QObject::connect(janela, &frm_Clientes::fechada, &pedido, [&pedido](int tipoFechado, bool alterou) {
            // `tipoFechado` is the kind the window showed when it closed, so the refresh follows
            // the last DefineTipoCadastro, not the menu entry that first built the window.
            const bool clientes = tipoFechado == CadastroClientes;
            if (clientes)
                pedido.RefreshCliente(false);
            else
                pedido.RefreshTransportadora(false);
            if (alterou)
                pedido.RevalidaCaixa(clientes ? CaixaCliente : CaixaTransportadora);
        });
    }
    janela->DefineTipoCadastro(tipo);
    // The lookup box for this kind keeps the order's party code in its Tag. A null or empty tag
    // leaves the window on whatever record it was showing.
    const rt::Variant codigo = pedido.Modelo().Caixas[tipo == CadastroClientes ? CaixaCliente : CaixaTransportadora].Tag;
    if (!codigo.isNull() && !codigo.isEmpty())
        janela->PosicionaCliente(std::int32_t(codigo.toLong()));
    mostra(janela);
}

} // namespace

void LigaMenusCadastros(frm_Pedido &pedido)
{
    // The pointer is captured and also passed as the context object, so each connection ends when
    // the order window is destroyed.
    frm_Pedido *p = &pedido;
    QObject::connect(pedido.mnu_Condicoes, &QAction::triggered, p,
                     [p] { abreCadastro<frm_Condicoes>(*p, QStringLiteral("frm_Condicoes")); });
    QObject::connect(pedido.mnu_SituacaoTributaria, &QAction::triggered, p,
                     [p] { abreCadastro<frm_Produtos>(*p, QStringLiteral("frm_Produtos")); });
    QObject::connect(pedido.mnu_Aliquotas, &QAction::triggered, p,
                     [p] { abreCadastro<frm_Estados>(*p, QStringLiteral("frm_Estados")); });
    QObject::connect(pedido.mnu_CFOP, &QAction::triggered, p, [p] { abreCadastro<frm_CFOP>(*p, QStringLiteral("frm_CFOP")); });
    QObject::connect(pedido.mnu_Clientes, &QAction::triggered, p, [p] { abreClientes(*p, CadastroClientes); });
    QObject::connect(pedido.mnu_Transportadoras, &QAction::triggered, p, [p] { abreClientes(*p, CadastroTransportadoras); });
    QObject::connect(pedido.mnu_NotaFiscal, &QAction::triggered, p, [p] { MostraConfiguracaoNF(p); });
}

} // namespace faturon
