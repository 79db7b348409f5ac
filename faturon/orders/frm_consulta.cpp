/*
 * Builds the order query window and wires it up. The period box chooses the month offset, and abre
 * reopens the list's recordset through AbreConsultaPedidos. The current row's Codigo and Tipo
 * drive the invoice button and the two print actions, which go to the ImpressaoPosGravacao passed
 * in. The list calls back into the window through its Refresh and Reposition hooks, and the
 * columns are configured before Config. The window deletes itself when closed.
 */
#include "faturon/orders/frm_consulta.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/comum/errostexto.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/consulta.h"
#include "faturon/orders/gravacaojanela.h"
#include "runtime/rterror.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>

namespace faturon {

// An invalid date falls back to today, and the date then stays fixed for the window's life, so the
// period captions and the queries agree.
frm_Consulta::frm_Consulta(QWidget *dono, ImpressaoPosGravacao *impressao, std::function<bool()> impostosServicos,
                           const QDate &hoje)
    : QWidget(dono, Qt::Window), m_impressao(impressao), m_impostosServicos(std::move(impostosServicos)),
      m_hoje(hoje.isValid() ? hoje : QDate::currentDate())
{
    setObjectName(QStringLiteral("frm_Consulta"));
    setWindowTitle(QStringLiteral("Consulta de Pedidos"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *quadro = new QGroupBox(QStringLiteral("Pedidos no Período"), this);
    auto *dentro = new QVBoxLayout(quadro);
    Lista = new ListaRegistrosQt(TipoLista::ListaB, quadro);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->DefineBuscaRegistro(true);
    dentro->addWidget(Lista);
    layout->addWidget(quadro, 1);

    auto *rodape = new QHBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Período:"), this);
    cmb_Periodo = new QComboBox(this);
    cmb_Periodo->setObjectName(QStringLiteral("cmb_Periodo"));
    rotulo->setBuddy(cmb_Periodo);
    // Each entry's item data is its month offset, which abre reads back through currentData.
    for (const PeriodoConsulta &p : PeriodosConsulta(m_hoje))
        cmb_Periodo->addItem(p.Texto, p.Deslocamento);
    // This selects the current month; the change signal is connected only below, so this line does
    // not open the list.
    cmb_Periodo->setCurrentIndex(PeriodoInicial);
    rodape->addWidget(rotulo);
    rodape->addWidget(cmb_Periodo);
    rodape->addStretch(1);
    const auto botao = [this, rodape](const char *nome, const QString &texto, const QString &dica) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setAutoDefault(false);
        rodape->addWidget(b);
        return b;
    };
    cmd_Nota = botao("cmd_Nota", QStringLiteral("&Nota Fiscal"), QStringLiteral("Imprime a Nota Fiscal para o Pedido selecionado"));
    cmd_Imprimir = botao("cmd_Imprimir", QStringLiteral("Imprimir &Pedido"), QStringLiteral("Imprime o Pedido selecionado"));
    cmd_Fechar = botao("cmd_Fechar", QStringLiteral("Fechar"), QString());
    layout->addLayout(rodape);

    // Alt+P prints the order: the search panel's "&Próximo" gives up that key here, or the key
    // would only move the focus between the two buttons.
    if (auto *proximo = Lista->findChild<QPushButton *>(QStringLiteral("cmd_Localizar2")))
        proximo->setShortcut(QKeySequence());

    connect(cmd_Nota, &QPushButton::clicked, this, &frm_Consulta::imprimeNota);
    connect(cmd_Imprimir, &QPushButton::clicked, this, &frm_Consulta::imprimePedido);
    connect(cmd_Fechar, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    // Reopens only once the list has columns, so a period change before configuraColunas opens
    // nothing.
    connect(cmb_Periodo, &QComboBox::currentIndexChanged, this, [this] {
        if (!Lista->Lista().Colunas().empty())
            abre();
    });

    ListaRegistros &lista = Lista->Lista();
    // The list opens and reopens its data through Refresh and reports moves of the current row
    // through Reposition, which keeps the invoice button in step.
    lista.Refresh = [this] { abre(); };
    lista.Reposition = [this] { ajustaBotoes(); };
    configuraColunas();
    lista.Config();
    ajustaBotoes();

    // The design size is the smallest the window gets.
    resize(QSize(760, 460).expandedTo(sizeHint()));
    // The window's starting size becomes its minimum.
    setMinimumSize(size());
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

void frm_Consulta::configuraColunas()
{
    // The columns that show a stored column take their look from its definition.
    int tipoCodigo = TipoLong, tamanhoCliente = 50, tamanhoVendedor = 40;
    // The defaults above stay for any definition that cannot be read.
    try {
        tipoCodigo = dbEstoque.TableDefs()[QStringLiteral("Estoque")].Fields()[QStringLiteral("Codigo")].Type();
        tamanhoCliente = dbEstoque.TableDefs()[QStringLiteral("Estoque")].Fields()[QStringLiteral("NomeCliFor")].Size();
        tamanhoVendedor = dbEstoque.TableDefs()[QStringLiteral("Vendedor")].Fields()[QStringLiteral("Nome")].Size();
    } catch (const rt::Error &) {
        // The suite's usual definitions stand in; opening the query reports what is wrong.
    }
    ListaRegistros &lista = Lista->Lista();
    lista.Clear();
    const auto coluna = [&](const char *nome, const QString &titulo, ColunaLista c) {
        lista.Add(QString::fromLatin1(nome), titulo, c.Tipo, c.Tamanho, c.Largura, c.Alinhamento, c.Formato, 3);
    };
    coluna("Codigo", QStringLiteral("Código"), AparenciaColuna(tipoCodigo, 0));
    ColunaLista documento = AparenciaColuna(TipoText, 10);
    // Documento is 10 characters of text, for which AparenciaColuna would give width 5, so it is
    // widened to 10.
    documento.Largura = 10;
    coluna("Documento", QStringLiteral("Documento"), documento);
    coluna("Emissao", QStringLiteral("Data Emissão"), AparenciaColuna(TipoDate, 0));
    coluna("NomeCliFor", QStringLiteral("Cliente"), AparenciaColuna(TipoText, tamanhoCliente));
    coluna("TotGeral", QStringLiteral("Total"), AparenciaColuna(TipoCurrency, 0));
    // The Total column's cells are computed row by row by TotalDaConsulta instead of taken from
    // the stored TotGeral.
    lista.Coluna(5).Calculada = [this](const dao::Recordset &linha) {
        // The switch is read on each call, and an empty function counts as false.
        return TotalDaConsulta(linha, m_impostosServicos && m_impostosServicos());
    };
    coluna("Nome", QStringLiteral("Vendedor"), AparenciaColuna(TipoText, tamanhoVendedor));
    ColunaLista tipo = AparenciaColuna(TipoText, 10);
    tipo.Largura = 10;
    tipo.Alinhamento = AlinhaCentro;
    coluna("DescricaoTipo", QStringLiteral("Tipo"), tipo);
}

void frm_Consulta::abre()
{
    ListaRegistros &lista = Lista->Lista();
    dao::Recordset rs;
    try {
        // On failure the error is shown, and rs stays default-constructed and is still handed to
        // the list.
        rs = AbreConsultaPedidos(Ajustes.Empresa, cmb_Periodo->currentData().toInt(), m_hoje);
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível abrir a lista de pedidos!"));
    }
    lista.DefineRecordset(rs);
    ajustaBotoes();
}

std::optional<std::int32_t> frm_Consulta::CodigoAtual() const
{
    ListaRegistros &lista = Lista->Lista();
    // No current row gives none before the recordset is touched.
    if (lista.LinhaAtual() < 0)
        return std::nullopt;
    try {
        return std::int32_t(lista.RegRecordset().Value(QStringLiteral("Codigo")).toLong());
    } catch (const rt::Error &) {
        return std::nullopt;
    }
}

QString frm_Consulta::TipoAtual() const
{
    ListaRegistros &lista = Lista->Lista();
    if (lista.LinhaAtual() < 0)
        return {};
    try {
        return TextoDoValor(lista.RegRecordset().Value(QStringLiteral("Tipo")));
    } catch (const rt::Error &) {
        return {};
    }
}

void frm_Consulta::ajustaBotoes()
{
    // With no row the kind is empty, which is neither "S" nor "F", so the button is disabled.
    cmd_Nota->setEnabled(ConsultaPermiteNota(TipoAtual()));
}

void frm_Consulta::imprimePedido()
{
    const std::optional<std::int32_t> codigo = CodigoAtual();
    if (!codigo || !m_impressao)
        return;
    // A quotation ("O") is printed as a quotation.
    const bool orcamento = TipoAtual() == QLatin1String("O");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_impressao->Pedido(*codigo, orcamento, m_impostosServicos && m_impostosServicos());
    } catch (const rt::Error &e) {
        QApplication::restoreOverrideCursor();
        mensageiro().erro(e.description());
        return;
    }
    // The report gives the pointer back itself once it starts running; not when it stops early.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void frm_Consulta::imprimeNota()
{
    const std::optional<std::int32_t> codigo = CodigoAtual();
    // The kind is checked again here, so a quotation never opens the invoice, whatever the
    // button's state.
    if (codigo && m_impressao && ConsultaPermiteNota(TipoAtual()))
        m_impressao->NotaFiscal(*codigo);
}

} // namespace faturon
