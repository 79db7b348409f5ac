/*
 * Builds the five-tab configuration dialog (customers, stock, receivables, financial, invoice),
 * loads it from the global Ajustes, and fills its lists from whichever databases are open.
 * Procurar lets the user pick a database file through m_escolhe, reopens that connection and
 * refills the tab's lists. Changing the stock company refills that company's legends and
 * salespeople. Aplicar builds a fresh TAjustes from the widgets, replaces Ajustes and writes it to
 * the program's ini file, and it sets ValorRetorno false only when every write succeeds.
 * mostraProblemas shows start-up error lines above the tabs and switches to the tab that the first
 * line names.
 */
#include "faturon/startup/frm_configuracao.h"

#include "faturon/comum/ajuda.h"
#include "faturon/comum/arquivoini.h"
#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/startup/espera.h"
#include "faturon/startup/frm_configuracao_listas.h"
#include "faturon/comum/mensageiro.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace faturon {

namespace {

// Title suffix and suggested file name for each browsable database, indexed by the same number
// that Procurar, caixaCaminho and cmd_Procurar use (0 customers, 1 stock, 2 receivables, 3
// financial).
struct BaseDialogo {
    const char *titulo;    // after "Base de Dados - "
    const char *arquivo;   // suggested file name
};
constexpr std::array<BaseDialogo, 4> bases = {{
    {"Clientes", "Clientes.mdb"}, {"Estoque", "Estoque.mdb"}, {"Pagar e Receber", "PagRec.mdb"},
    {"Financeiro", "Financeiro.mdb"},
}};

QString u8(const char *s) { return QString::fromUtf8(s); }

// Default chooser held in m_escolhe. It opens in the folder of the current path, or in the
// dialog's default folder when the box is empty, with the suggested name preselected. It returns
// the chosen path, or an empty string when the dialog is cancelled.
QString escolheComDialogo(QWidget *pai, const QString &titulo, const QString &arquivo, const QString &atual)
{
    // The suite's files may carry any of the usual database extensions on Linux; the file
    // name the suite uses is suggested.
    const QString pasta = atual.isEmpty() ? QString() : QFileInfo(atual).absolutePath();
    QFileDialog dialogo(pai, titulo, pasta);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setNameFilters({titulo + QStringLiteral(" (*.mdb *.MDB *.db *.sqlite *.sqlite3)"),
                            u8("Todos os arquivos (*)")});
    dialogo.selectFile(arquivo);
    dialogo.setOption(QFileDialog::ReadOnly, false);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

// Item data is stored as text so that selecionaDado can match it against number strings and
// dadoSelecionado can parse it back. Entries with null data get no item data at all.
void adiciona(QComboBox *caixa, const Lista &lista)
{
    for (const EntradaLista &e : lista)
        caixa->addItem(e.texto, e.dado.isNull() ? QVariant() : QVariant(e.dado.toString()));
}

// Selects the entry whose item data reads as `valor`.
void selecionaDado(QComboBox *caixa, const QString &valor)
{
    // findData gives -1 when no entry matches, which leaves the box with no selection rather than
    // keeping the previous one.
    caixa->setCurrentIndex(caixa->findData(valor));
}

std::int32_t dadoSelecionado(const QComboBox *caixa)
{
    // Gives 0 when nothing is selected, and also when the item data does not read as an integer
    // (toInt's failure value).
    return caixa->currentIndex() < 0 ? 0 : caixa->currentData().toString().toInt();
}

QLineEdit *caixaTexto(int maximo, const QRegularExpression &aceita)
{
    auto *caixa = new QLineEdit;
    // A maximum of 0 or less keeps the default length limit.
    if (maximo > 0)
        caixa->setMaxLength(maximo);
    // The validator is parented to the box, so it is destroyed along with it.
    caixa->setValidator(new QRegularExpressionValidator(aceita, caixa));
    return caixa;
}

// The tab of the first database a problem line names ("Faturon -> Estoque: ..."); the
// customers' tab when none does.
int pastaDoProblema(const QStringList &linhas)
{
    // The order matches the tab order: index 2 is the receivables tab, and index 4 is the invoice
    // tab, where the printer is chosen.
    const std::array<const char *, 5> nomes = {"Clientes", "Estoque", "Pagar/Receber", "Financeiro", "Impressora"};
    // Lines are scanned in order and the first match wins. With the lines "Faturon -> Estoque: x"
    // and "Faturon -> Clientes: y", the result is 1.
    for (const QString &l : linhas)
        for (size_t i = 0; i < nomes.size(); ++i)
            if (l.startsWith(QStringLiteral("Faturon -> ") + u8(nomes[i])))
                return int(i);
    return 0;
}

// Typed text may hold anything but quotes and "|" (they would break the files it ends in).
const QRegularExpression semAspas(QStringLiteral("[^\"'|]*"));

} // namespace

// Builds the widgets tab by tab, then loads them from Ajustes and the open databases. m_escolhe
// starts as the file-dialog chooser and can be replaced.
frm_Configuracao::frm_Configuracao(QWidget *parent)
    : QDialog(parent), m_escolhe(escolheComDialogo)
{
    setObjectName(QStringLiteral("frm_Configuracao"));
    setWindowTitle(u8("Configuração"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Pastas = new QTabWidget(this);
    Pastas->setObjectName(QStringLiteral("Pastas"));

    // Path boxes are read-only, so a path changes only through Procurar. The browse button is
    // stored at index d, the database number that Procurar receives.
    auto linhaCaminho = [&](int d, QLineEdit *caixa) {
        caixa->setReadOnly(true);
        cmd_Procurar[size_t(d)] = new QPushButton(u8("Procurar"));
        connect(cmd_Procurar[size_t(d)], &QPushButton::clicked, this, [this, d] { Procurar(d); });
        auto *linha = new QHBoxLayout;
        linha->addWidget(caixa, 1);
        linha->addWidget(cmd_Procurar[size_t(d)]);
        return linha;
    };
    // n only names the frame. Tabs are appended, so the order of these calls fixes the tab indices
    // that pastaDoProblema returns.
    auto novaPasta = [&](int n, const char *titulo) {
        auto *frame = new QWidget;
        frame->setObjectName(QStringLiteral("Frame%1").arg(n));
        auto *form = new QFormLayout(frame);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        Pastas->addTab(frame, u8(titulo));
        return form;
    };
    // Only the history boxes are editable. Their text is read with currentText, so a history can
    // be typed freely.
    auto lista = [](bool editavel = false) {
        auto *c = new QComboBox;
        c->setEditable(editavel);
        c->setMinimumContentsLength(28);
        return c;
    };

    // 1: customers.
    txt_Clientes[0] = new QLineEdit;
    // At most nine digits, which keeps the value inside the range that toInt accepts in Aplicar
    // (at most 999999999).
    txt_Clientes[1] = caixaTexto(9, QRegularExpression(QStringLiteral("\\d*")));
    {
        QFormLayout *f = novaPasta(1, "Cadastro de Clientes");
        f->addRow(u8("Banco de Dados:"), linhaCaminho(0, txt_Clientes[0]));
        f->addRow(u8("Cód. Cliente Padrão:"), txt_Clientes[1]);
    }
    // 2: stock.
    txt_Estoque[0] = new QLineEdit;
    cmb_EmpresasEstoque = lista();
    cmb_LegendasEstoque = lista();
    cmb_VendedoresEstoque = lista();
    cmb_Condicao = lista();
    cmb_CentrosCustoEstoque = lista();
    {
        QFormLayout *f = novaPasta(2, "Estoque");
        f->addRow(u8("Banco de Dados:"), linhaCaminho(1, txt_Estoque[0]));
        f->addRow(u8("Empresa:"), cmb_EmpresasEstoque);
        f->addRow(u8("Legenda de Preços:"), cmb_LegendasEstoque);
        f->addRow(u8("Vendedor Padrão:"), cmb_VendedoresEstoque);
        f->addRow(u8("Condição Padrão:"), cmb_Condicao);
        f->addRow(u8("Centro de Custos:"), cmb_CentrosCustoEstoque);
    }
    // 3: receivables. The bearer box is kept, hidden, as the suite's form has it.
    txt_PagRec[0] = new QLineEdit;
    // Index 1 backs the hidden bearer row and index 2 backs the situation row. Only index 2 is
    // loaded and saved in this dialog.
    txt_PagRec[1] = caixaTexto(20, semAspas);
    txt_PagRec[2] = caixaTexto(20, semAspas);
    cmb_CentrosCustoPagRec = lista();
    cmb_HistoricosPagRec = lista(true);
    {
        QFormLayout *f = novaPasta(3, "Pagar e Receber");
        f->addRow(u8("Banco de Dados:"), linhaCaminho(2, txt_PagRec[0]));
        f->addRow(u8("Centro de Custos:"), cmb_CentrosCustoPagRec);
        f->addRow(u8("Texto do Histórico:"), cmb_HistoricosPagRec);
        f->addRow(u8("Situação:"), txt_PagRec[2]);
        f->addRow(u8("Portador:"), txt_PagRec[1]);
        f->setRowVisible(txt_PagRec[1], false);
    }
    // 4: financial.
    txt_Financeiro[0] = new QLineEdit;
    txt_Financeiro[1] = caixaTexto(30, semAspas);
    cmb_ContaFinanceiro = lista();
    cmb_CentrosCustoFinanceiro = lista();
    cmb_HistoricosFinanceiro = lista(true);
    {
        QFormLayout *f = novaPasta(4, "Financeiro");
        f->addRow(u8("Banco de Dados:"), linhaCaminho(3, txt_Financeiro[0]));
        f->addRow(u8("Conta:"), cmb_ContaFinanceiro);
        f->addRow(u8("Orçamentária:"), cmb_CentrosCustoFinanceiro);
        f->addRow(u8("Texto do Histórico:"), cmb_HistoricosFinanceiro);
        f->addRow(u8("Tipo:"), txt_Financeiro[1]);
    }
    // 5: invoice.
    cmb_Impressoras = lista();
    cmb_TipoPadrao = lista();
    // The item positions are the stored DocumentoPadrao values 0 to 2.
    cmb_TipoPadrao->addItems({u8("Pedido - (Estoque + Nota + Financeiro + Pagar e Receber)"),
                              u8("Fatura - (Nota + Financeiro + Pagar e Receber)"),
                              u8("Orçamento - Apenas Cadastro e Impressão do Pedido")});
    // Button ids 0 to 2 are the TipoImpressao values, and Aplicar reads them back through
    // checkedId.
    m_tipoImpressao = new QButtonGroup(this);
    {
        QFormLayout *f = novaPasta(5, "Nota Fiscal");
        auto *explicacao = new QLabel(u8(
            "Todos os sistemas utilizam a impressora padrão do sistema para emitir os relatórios. "
            "Se a impressora utilizada para a impressão da nota fiscal não for a impressora padrão, "
            "selecione-a abaixo para que você não tenha que alterar a impressora padrão do sistema "
            "quando for imprimir notas fiscais."));
        explicacao->setWordWrap(true);
        f->addRow(explicacao);
        f->addRow(u8("Impressora da Nota Fiscal:"), cmb_Impressoras);
        f->addRow(u8("Documento Padrão:"), cmb_TipoPadrao);
        f->addRow(new QLabel(u8("Após a gravação do pedido, o sistema deverá solicitar:")));
        const std::array<const char *, 3> opcoes = {"A Impressão da Nota Fiscal", "A Impressão do Pedido",
                                                    "Nenhum tipo de Impressão"};
        for (int i = 0; i < 3; ++i) {
            opt_TipoImpressao[size_t(i)] = new QRadioButton(u8(opcoes[size_t(i)]));
            m_tipoImpressao->addButton(opt_TipoImpressao[size_t(i)], i);
            f->addRow(opt_TipoImpressao[size_t(i)]);
        }
    }

    const std::array<const char *, 4> botoes = {"&Ok", "Cancelar", "Ap&licar", "&Ajuda"};
    auto *linhaBotoes = new QHBoxLayout;
    linhaBotoes->addStretch(1);
    for (int i = 0; i < 4; ++i) {
        cmd[size_t(i)] = new QPushButton(u8(botoes[size_t(i)]));
        // Turning off auto-default keeps a focused button from becoming the dialog's default
        // button.
        cmd[size_t(i)]->setAutoDefault(false);
        linhaBotoes->addWidget(cmd[size_t(i)]);
    }
    // Ok closes only when Aplicar succeeded. After a failed write the dialog stays open with the
    // error shown.
    connect(cmd[0], &QPushButton::clicked, this, [this] {
        if (Aplicar())
            accept();
    });
    // Cancel leaves ValorRetorno as it stands, so ConfiguracaoAplicada is false unless an earlier
    // Apply succeeded.
    connect(cmd[1], &QPushButton::clicked, this, &QDialog::reject);
    // Apply saves the settings but keeps the dialog open.
    connect(cmd[2], &QPushButton::clicked, this, [this] { Aplicar(); });
    connect(cmd[3], &QPushButton::clicked, this, [] { AbreAjuda(); });

    lbl_Problemas = new QLabel;
    lbl_Problemas->setObjectName(QStringLiteral("lbl_Problemas"));
    lbl_Problemas->setWordWrap(true);
    lbl_Problemas->setTextFormat(Qt::PlainText);
    lbl_Problemas->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbl_Problemas->setStyleSheet(QStringLiteral("color: #a00000;"));
    // Many lines (one per missing salesperson, say) scroll instead of pushing the buttons off
    // the screen.
    m_rolagemProblemas = new QScrollArea;
    m_rolagemProblemas->setWidget(lbl_Problemas);
    m_rolagemProblemas->setWidgetResizable(true);
    m_rolagemProblemas->setFrameShape(QFrame::NoFrame);
    m_rolagemProblemas->setMaximumHeight(fontMetrics().lineSpacing() * 8);
    // Hidden until mostraProblemas receives at least one line.
    m_rolagemProblemas->hide();

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(m_rolagemProblemas);
    principal->addWidget(Pastas);
    principal->addLayout(linhaBotoes);
    setSizeGripEnabled(false);

    // Loading.
    txt_Clientes[0]->setText(Ajustes.BaseClientes);
    // A default customer of 0 shows as an empty box, and Aplicar writes an empty box back as an
    // empty value rather than 0.
    txt_Clientes[1]->setText(Ajustes.ClientePadrao == 0 ? QString() : QString::number(Ajustes.ClientePadrao));
    txt_Estoque[0]->setText(Ajustes.BaseEstoque);
    txt_PagRec[0]->setText(Ajustes.BasePagRec);
    txt_Financeiro[0]->setText(Ajustes.BaseFinanceiro);
    // Any stored print type other than 1 or 2 selects the first option.
    opt_TipoImpressao[Ajustes.TipoImpressao == 2 ? 2 : Ajustes.TipoImpressao == 1 ? 1 : 0]->setChecked(true);
    // An out-of-range value leaves no document selected, and Aplicar then saves 0.
    cmb_TipoPadrao->setCurrentIndex(Ajustes.DocumentoPadrao >= 0 && Ajustes.DocumentoPadrao < 3 ? Ajustes.DocumentoPadrao : -1);
    // Connected before the fill so that picking another company refills the legends and
    // salespeople. preencheEstoque blocks this signal while it rebuilds the company list, then
    // runs the refill itself.
    connect(cmb_EmpresasEstoque, &QComboBox::currentIndexChanged, this, [this] { preencheDependentesEmpresa(); });
    preencheEstoque();
    preenchePagRec();
    preencheFinanceiro();
    preencheImpressoras();
    // Marks the dialog as not applied. Only a successful Aplicar sets this false.
    ValorRetorno = true;
    // The width is at least 560 pixels. Because the size is fixed, mostraProblemas recomputes it
    // after the content changes.
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

// Maps a database number to its path box. Any number above 2 yields the financial box, so Procurar
// range-checks first.
QLineEdit *frm_Configuracao::caixaCaminho(int d) const
{
    switch (d) {
    case 0: return txt_Clientes[0];
    case 1: return txt_Estoque[0];
    case 2: return txt_PagRec[0];
    default: return txt_Financeiro[0];
    }
}

void frm_Configuracao::habilitaEstoque(bool sim)
{
    for (QComboBox *c : {cmb_Condicao, cmb_EmpresasEstoque, cmb_VendedoresEstoque, cmb_LegendasEstoque,
                         cmb_CentrosCustoEstoque})
        c->setEnabled(sim);
}

void frm_Configuracao::habilitaPagRec(bool sim)
{
    cmb_CentrosCustoPagRec->setEnabled(sim);
    cmb_HistoricosPagRec->setEnabled(sim);
}

void frm_Configuracao::habilitaFinanceiro(bool sim)
{
    cmb_ContaFinanceiro->setEnabled(sim);
    cmb_CentrosCustoFinanceiro->setEnabled(sim);
    cmb_HistoricosFinanceiro->setEnabled(sim);
}

// Refills the stock lists from dbEstoque and selects the stored values. With the base closed or
// invalid, the lists stay empty and disabled. A database error part-way through disables them,
// keeping whatever was added so far.
void frm_Configuracao::preencheEstoque()
{
    // Blocks the company box's signal so that clearing and refilling it does not run
    // preencheDependentesEmpresa on every change. The refill is called once at the end instead.
    const QSignalBlocker bloqueio(cmb_EmpresasEstoque);
    for (QComboBox *c : {cmb_EmpresasEstoque, cmb_Condicao, cmb_CentrosCustoEstoque, cmb_LegendasEstoque,
                         cmb_VendedoresEstoque})
        c->clear();
    const bool aberto = EstoqueAberto && dbEstoque.IsValid();
    habilitaEstoque(aberto);
    if (!aberto)
        return;
    try {
        adiciona(cmb_EmpresasEstoque, ListaEmpresas(dbEstoque));
        adiciona(cmb_Condicao, ListaCondicoes(dbEstoque));
        // "[Nenhum]" sits at index 0 with no data, which is why Aplicar saves a stock cost centre
        // only for indices above 0.
        cmb_CentrosCustoEstoque->addItem(u8("[Nenhum]"));
        adiciona(cmb_CentrosCustoEstoque, ListaCentrosCusto(dbEstoque));
        // Stored numeric codes become strings to match the item data that adiciona stored as text.
        selecionaDado(cmb_EmpresasEstoque, QString::number(Ajustes.Empresa));
        selecionaDado(cmb_Condicao, QString::number(Ajustes.CondicaoPadrao));
        selecionaDado(cmb_CentrosCustoEstoque, Ajustes.CentroCustoEstoque);
        preencheDependentesEmpresa();
    } catch (const rt::Error &) {
        habilitaEstoque(false);
    }
}

// Clears the legends and salespeople and reloads them for the selected company. They stay empty
// when no company is selected or the base is invalid. Legends are matched by text and salespeople
// by code.
void frm_Configuracao::preencheDependentesEmpresa()
{
    cmb_LegendasEstoque->clear();
    cmb_VendedoresEstoque->clear();
    if (cmb_EmpresasEstoque->currentIndex() < 0 || !dbEstoque.IsValid())
        return;
    const std::int32_t empresa = dadoSelecionado(cmb_EmpresasEstoque);
    try {
        cmb_LegendasEstoque->addItems(ListaLegendas(dbEstoque, empresa));
        // The legend is matched by its exact text. Its position plus one becomes LegendaUnitario
        // in Aplicar, so the third legend gives 3.
        cmb_LegendasEstoque->setCurrentIndex(cmb_LegendasEstoque->findText(Ajustes.LegendaPadrao, Qt::MatchExactly));
        adiciona(cmb_VendedoresEstoque, ListaVendedores(dbEstoque, empresa));
        selecionaDado(cmb_VendedoresEstoque, QString::number(Ajustes.VendedorPadrao));
    } catch (const rt::Error &) {
        habilitaEstoque(false);
    }
}

// The situation text comes from Ajustes even when the base is closed. In the editable history box,
// the stored history is put back as edit text after the selection is cleared, whether or not the
// list holds it.
void frm_Configuracao::preenchePagRec()
{
    cmb_CentrosCustoPagRec->clear();
    cmb_HistoricosPagRec->clear();
    txt_PagRec[2]->setText(Ajustes.SituacaoPagRec);
    const bool aberto = PagRecAberto && dbPagRec.IsValid();
    habilitaPagRec(aberto);
    if (aberto) {
        try {
            adiciona(cmb_CentrosCustoPagRec, ListaCentrosCusto(dbPagRec));
            selecionaDado(cmb_CentrosCustoPagRec, Ajustes.CentroCustoPagRec);
            adiciona(cmb_HistoricosPagRec, ListaHistoricos(dbPagRec, QStringLiteral("Historico")));
        } catch (const rt::Error &) {
            habilitaPagRec(false);
        }
    }
    cmb_HistoricosPagRec->setCurrentIndex(-1);
    cmb_HistoricosPagRec->setEditText(Ajustes.HistoricoPagRec);
}

// Same pattern as preenchePagRec: the type text and the typed history survive a closed base or a
// database error, while the account and cost-centre lists are left empty or partly filled and
// disabled.
void frm_Configuracao::preencheFinanceiro()
{
    cmb_ContaFinanceiro->clear();
    cmb_CentrosCustoFinanceiro->clear();
    cmb_HistoricosFinanceiro->clear();
    txt_Financeiro[1]->setText(Ajustes.TipoFinanceiro);
    const bool aberto = FinanceiroAberto && dbFinanceiro.IsValid();
    habilitaFinanceiro(aberto);
    if (aberto) {
        try {
            adiciona(cmb_ContaFinanceiro, ListaContas(dbFinanceiro));
            selecionaDado(cmb_ContaFinanceiro, QString::number(Ajustes.ContaFinanceiro));
            adiciona(cmb_CentrosCustoFinanceiro, ListaCentrosCusto(dbFinanceiro));
            selecionaDado(cmb_CentrosCustoFinanceiro, Ajustes.CentroCustoFinanceiro);
            adiciona(cmb_HistoricosFinanceiro, ListaHistoricos(dbFinanceiro, QStringLiteral("Historicos")));
        } catch (const rt::Error &) {
            habilitaFinanceiro(false);
        }
    }
    cmb_HistoricosFinanceiro->setCurrentIndex(-1);
    cmb_HistoricosFinanceiro->setEditText(Ajustes.HistoricoFinanceiro);
}

// Lists the installed printers and selects the stored invoice printer, or the system default when
// none is stored. A name that is not installed leaves no selection, and Aplicar then saves an
// empty printer name.
void frm_Configuracao::preencheImpressoras()
{
    cmb_Impressoras->clear();
    cmb_Impressoras->addItems(QPrinterInfo::availablePrinterNames());
    const QString escolhida = Ajustes.ImpressoraNF.isEmpty() ? QPrinterInfo::defaultPrinterName() : Ajustes.ImpressoraNF;
    cmb_Impressoras->setCurrentIndex(cmb_Impressoras->findText(escolhida, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Ajustes takes the new path as soon as it is chosen, before any Apply. The matching global
// connection is reopened, its open flag is updated, and that tab's lists are refilled. Cancelling
// the chooser changes nothing.
void frm_Configuracao::Procurar(int d)
{
    if (d < 0 || d > 3)
        return;
    const QString titulo = u8("Base de Dados - ") + u8(bases[size_t(d)].titulo);
    QLineEdit *caixa = caixaCaminho(d);
    // Linux paths are case-sensitive: the chosen path is kept exactly as chosen.
    const QString caminho = m_escolhe(this, titulo, QString::fromLatin1(bases[size_t(d)].arquivo), caixa->text());
    if (caminho.isEmpty())
        return;
    caixa->setText(caminho);
    QString motivo;
    bool aberta = false;
    switch (d) {
    case 0:
        Ajustes.BaseClientes = caminho;
        // The open result goes both to the global flag that the fill methods check and to the
        // local value that decides the error message. The customers' base has no lists to refill.
        aberta = ClientesAberto = AbreBase(dbClientes, caminho, &motivo);
        break;
    case 1:
        Ajustes.BaseEstoque = caminho;
        aberta = EstoqueAberto = AbreBase(dbEstoque, caminho, &motivo);
        preencheEstoque();
        break;
    case 2:
        Ajustes.BasePagRec = caminho;
        aberta = PagRecAberto = AbreBase(dbPagRec, caminho, &motivo);
        preenchePagRec();
        break;
    case 3:
        Ajustes.BaseFinanceiro = caminho;
        aberta = FinanceiroAberto = AbreBase(dbFinanceiro, caminho, &motivo);
        preencheFinanceiro();
        break;
    }
    // The message shows the chosen path and the reason that AbreBase reported.
    if (!aberta)
        mensageiro().erro(u8("A Base de Dados não pôde ser aberta:\r\n") + caminho + QStringLiteral("\r\n\r\n") + motivo,
                          titulo);
}

// An empty list hides the problem area and selects the customers' tab. The size is recomputed
// because the dialog's size is fixed.
void frm_Configuracao::mostraProblemas(const QStringList &linhas)
{
    lbl_Problemas->setText(u8("O início do programa parou com estas mensagens:\n") + linhas.join(QLatin1Char('\n')));
    m_rolagemProblemas->setVisible(!linhas.isEmpty());
    Pastas->setCurrentIndex(pastaDoProblema(linhas));
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

// Starts from a new TAjustes, so any field not set here takes TAjustes's defaults. Ajustes is
// replaced before the write, so the settings in memory change even when the write then fails.
bool frm_Configuracao::Aplicar()
{
    TAjustes a;
    a.BaseClientes = txt_Clientes[0]->text().trimmed();
    a.BaseEstoque = txt_Estoque[0]->text().trimmed();
    a.BasePagRec = txt_PagRec[0]->text().trimmed();
    a.BaseFinanceiro = txt_Financeiro[0]->text().trimmed();
    // An empty box gives 0 here, and it is then written as empty below.
    a.ClientePadrao = txt_Clientes[1]->text().toInt();
    a.Empresa = dadoSelecionado(cmb_EmpresasEstoque);
    a.VendedorPadrao = dadoSelecionado(cmb_VendedoresEstoque);
    a.CondicaoPadrao = std::int16_t(dadoSelecionado(cmb_Condicao));
    a.ContaFinanceiro = dadoSelecionado(cmb_ContaFinanceiro);
    if (cmb_LegendasEstoque->currentIndex() >= 0) {
        a.LegendaPadrao = cmb_LegendasEstoque->currentText();
        // The legend position is stored 1-based.
        a.LegendaUnitario = std::int16_t(cmb_LegendasEstoque->currentIndex() + 1);
    }
    // Index 0 is "[Nenhum]", so choosing it leaves the stock cost centre at its default.
    if (cmb_CentrosCustoEstoque->currentIndex() > 0)
        a.CentroCustoEstoque = CodigoCentroCusto(cmb_CentrosCustoEstoque->currentText());
    if (cmb_CentrosCustoPagRec->currentIndex() >= 0)
        a.CentroCustoPagRec = CodigoCentroCusto(cmb_CentrosCustoPagRec->currentText());
    if (cmb_CentrosCustoFinanceiro->currentIndex() >= 0)
        a.CentroCustoFinanceiro = CodigoCentroCusto(cmb_CentrosCustoFinanceiro->currentText());
    // Both history boxes are editable, so currentText is whatever was typed or chosen.
    a.HistoricoPagRec = cmb_HistoricosPagRec->currentText().trimmed();
    a.HistoricoFinanceiro = cmb_HistoricosFinanceiro->currentText().trimmed();
    a.SituacaoPagRec = txt_PagRec[2]->text().trimmed();
    a.TipoFinanceiro = txt_Financeiro[1]->text().trimmed();
    a.ImpressoraNF = cmb_Impressoras->currentText();
    // checkedId is -1 when no button is checked, and that case is saved as 0.
    a.TipoImpressao = std::int16_t(std::max(0, m_tipoImpressao->checkedId()));
    a.DocumentoPadrao = std::int16_t(std::max(0, cmb_TipoPadrao->currentIndex()));
    a.VendedorPagRec = 0;
    Ajustes = a;

    const QString arquivo = ArquivoIniPrograma();
    bool gravou = GravaConfiguracao(a, arquivo);
    // The default customer is written as typed: an empty box stays an empty value.
    if (gravou && txt_Clientes[1]->text().isEmpty())
        gravou = GravaIni(QStringLiteral("Clientes"), QStringLiteral("Cliente Padrao"), QString(), arquivo);
    if (!gravou) {
        // Nothing counts as applied: the program would start over on the settings still saved.
        mensageiro().erro(u8("As configurações não puderam ser gravadas em:\r\n") + arquivo
                              + u8("\r\n\r\nVerifique se o arquivo pode ser gravado e se os caminhos usam apenas "
                                   "letras do alfabeto ocidental."),
                          u8("Configuração"));
        return false;
    }
    // Set only after every write succeeded, so ConfiguracaoAplicada now reports true.
    ValorRetorno = false;
    return true;
}

// F1 opens help just as the Help button does. Every other key, Escape included, goes to QDialog's
// own handling.
void frm_Configuracao::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        AbreAjuda();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace faturon
