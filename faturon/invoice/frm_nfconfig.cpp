/*
 * Edits the company's invoice layout: one record per field in the NFConfig rows whose Nota is the
 * company's code, plus its single NFDados record on a separate "Configuração" tab with its own
 * fields, grid, record and recordset (CamposConfig, m_gradeConfig, RegConfig, m_rsConfig).
 * AbreTabela opens both tables and hands the layout to the base window, which drives the list and
 * record tabs. Abre has to run once after construction, because it sets the configuration tab's
 * Load callbacks before configuring them. Beside the record grid, a FolhaLayoutNF draws m_layout,
 * the saved layout, with the record being edited laid over it. Saving or deleting reads the layout
 * again, and a click on a box in the sheet moves to that record.
 */
#include "faturon/invoice/frm_nfconfig.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/comum.h"
#include "faturon/comum/configuracao.h"
#include "faturon/comum/errostexto.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/controls/botoes.h"
#include "faturon/controls/campos_dao.h"
#include "faturon/controls/ctk_grade_qt.h"
#include "faturon/controls/lista.h"
#include "faturon/dao/dao_types.h"
#include "faturon/invoice/configuracaonf.h"
#include "faturon/invoice/dadosnf.h"
#include "faturon/invoice/folhalayoutnf.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace faturon {

namespace {

// The position and size columns, all in millimetres, shown with the Fixed format in both the
// record grid and the list.
constexpr const char *ColunasMm[] = {"Linha", "Coluna", "Largura", "Altura"};

// Sets the caption of each named field; a name with no field is skipped.
void renomeia(cls_Campos &campos, std::initializer_list<std::pair<const char *, const char *>> legendas)
{
    for (const auto &[nome, legenda] : legendas)
        if (auto c = campos.Procura(QString::fromLatin1(nome)))
            c->Descricao = QString::fromUtf8(legenda);
}

} // namespace

frm_NFConfig::frm_NFConfig(QWidget *pai)
    : JanelaCadastro(QStringLiteral("frm_NFConfig"), QStringLiteral("Configuração da Nota Fiscal"), pai)
{
    DefineTamanhoMinimo({4950, 3405});
    lbl_Erro->setText(QStringLiteral("Não foi possível abrir a Tabela de Parâmetros"));

    auto *config = new QWidget;
    config->setObjectName(QStringLiteral("Frame3"));
    GradeConfig = new VisaoGradeQt(*m_gradeConfig, config);
    GradeConfig->setObjectName(QStringLiteral("GradeConfig"));
    (new QVBoxLayout(config))->addWidget(GradeConfig);
    AdicionaPasta(config, QStringLiteral("Configuração"));

    // Callbacks: moving to another record refreshes the alignment, visibility and sheet; saving is
    // validated first; after a save or delete the layout is read again; every grid edit redraws
    // the sheet so it follows typing.
    Registro().AfterReposition = [this] { mostraRegistro(); };
    Registro().BeforeSave = [this](bool &Cancel) { antesDeGravar(Cancel); };
    Registro().AfterSave = [this](bool &) { layoutGravado(); };
    Registro().AfterDelete = [this] { layoutGravado(); };
    Grade().Change = [this](int, const ChaveColecao &) { atualizaFolha(); };
    // Only a new NFDados record gets its keys: both Codigo and Empresa take the company code, so
    // an existing record's keys are never rewritten.
    RegConfig.BeforeSave = [this](bool &) {
        // The company's first invoice data: its keys are the company's.
        if (m_rsConfig.EditMode() == dao::dbEditAdd) {
            for (const char *chave : {"Codigo", "Empresa"})
                CamposConfig.RegCampos()->Item(QString::fromLatin1(chave))->Valor = rt::Variant(Ajustes.Empresa);
        }
    };
}

frm_NFConfig::~frm_NFConfig()
{
    // The view lets go of its grid while the grid still exists.
    delete GradeConfig;
    // Guarded because closeEvent may already have closed the configuration recordset.
    if (m_rsConfig.IsValid())
        m_rsConfig.Close();
}

// Both queries filter on the company; for company 7 they read "WHERE Codigo=7" from NFDados and
// "WHERE Nota=7" from NFConfig. The NFDados recordset stays in m_rsConfig, and any earlier one is
// closed first so a reopen does not leave it open. The layout recordset goes back to the base
// window.
dao::Recordset frm_NFConfig::AbreTabela()
{
    // The data layer takes no parameters in a query's text; the company code is an integer
    // written as a number, never text from outside.
    const QString empresa = QString::number(Ajustes.Empresa);
    dao::Recordset dados = dbEstoque.OpenRecordset(
        QStringLiteral("SELECT * FROM NFDados WHERE Codigo=%1 ORDER BY Codigo").arg(empresa), dao::dbOpenDynaset);
    dao::Recordset layout = dbEstoque.OpenRecordset(
        QStringLiteral("SELECT * FROM NFConfig WHERE Nota=%1 ORDER BY Codigo").arg(empresa), dao::dbOpenDynaset);
    if (m_rsConfig.IsValid())
        m_rsConfig.Close();
    m_rsConfig = dados;
    return layout;
}

void frm_NFConfig::Abre()
{
    JanelaCadastro::Abre();
    // When the base window left the tabs disabled, for example because the table could not be
    // opened, the configuration tab is not set up.
    if (!Pastas->isEnabled())
        return;
    // The callbacks are assigned before the Config calls below that run them. Their order matters:
    // the grid's and record's Load read CamposConfig.RegCampos(), so the fields must be configured
    // first.
    CamposConfig.Load = [this](cls_Campos &c) {
        CarregaCampos(m_rsConfig.Fields(), c);
        renomeia(c, {{"Descricao", "Descrição"}, {"NumeroItens", "Itens por Nota"}, {"AliquotaICMS", "ICMS (%)"},
                     {"AliquotaIPI", "IPI (%)"}, {"AliquotaISS", "ISS (%)"}, {"AliquotaIRRF", "IRRF (%)"},
                     {"AliquotaCSLL", "CSLL (%)"}, {"AliquotaPIS", "PIS (%)"}, {"AliquotaCOFINS", "COFINS (%)"}});
    };
    m_gradeConfig->Load = [this](cls_Grades &g, std::shared_ptr<cls_Campos> &c) {
        c = CamposConfig.RegCampos();
        for (const auto &campo : *c) {
            // The key fields are kept off the grid; the BeforeSave set in the constructor fills
            // them.
            if (campo->Nome.compare(QLatin1String("Codigo"), Qt::CaseInsensitive) == 0
                || campo->Nome.compare(QLatin1String("Empresa"), Qt::CaseInsensitive) == 0)
                continue;
            auto linha = g.Add(campo->Nome);
            if (campo->Nome.startsWith(QLatin1String("Aliquota")))
                linha->Formato = QStringLiteral("Fixed");
        }
    };
    RegConfig.Load = [this](cls_Registro &r, std::shared_ptr<cls_Campos> &c) {
        c = CamposConfig.RegCampos();
        r.Add(m_gradeConfig);
    };
    CamposConfig.Config();
    m_gradeConfig->Config();
    RegConfig.Config(m_rsConfig);
    RegConfig.CarregaRegistro(m_rsConfig);
    // m_layout is the saved layout; atualizaFolha overlays the current record on a copy of it.
    m_layout = LeLayoutNF();
    atualizaFolha();
}

void frm_NFConfig::MontaCampos(cls_Campos &campos)
{
    JanelaCadastro::MontaCampos(campos);
    renomeia(campos, {{"Numero", "Número"}, {"Descricao", "Descrição"}, {"NomeFonte", "Fonte"},
                      {"TamanhoFonte", "Tamanho"}, {"Visivel", "Visível?"}, {"Texto", "Texto Padrão"}});
}

// Visibility and alignment are not grid columns; chk_Visivel and the radio buttons built in
// MontaRegistro edit them.
void frm_NFConfig::MontaGrade(cls_Grades &g)
{
    g.Add(QStringLiteral("Descricao"));
    for (const char *c : ColunasMm)
        g.Add(QString::fromLatin1(c))->Formato = QStringLiteral("Fixed");
    g.Add(QStringLiteral("NomeFonte"));
    g.Add(QStringLiteral("TamanhoFonte"));
    g.Add(QStringLiteral("Texto"));
}

void frm_NFConfig::MontaLista(cls_Listas &l)
{
    l.Add(QStringLiteral("Numero"), 7, AlinhaDireita);
    l.Add(QStringLiteral("Descricao"), 25);
    for (const char *c : ColunasMm)
        l.Add(QString::fromLatin1(c), 6, AlinhaDireita)->Formato = QStringLiteral("Fixed");
    l.Add(QStringLiteral("NomeFonte"), 12);
    l.Add(QStringLiteral("TamanhoFonte"), 0, AlinhaCentro);
    l.Add(QStringLiteral("Visivel"), 0, AlinhaCentro)->Formato = QStringLiteral(";\\S;\\N");
}

void frm_NFConfig::MontaRegistro(QWidget *frame)
{
    auto *divisor = new QSplitter(Qt::Horizontal, frame);
    (new QHBoxLayout(frame))->addWidget(divisor);

    auto *registro = new QWidget;
    // The base window puts its grid into `registro`; the cast relies on it leaving a QVBoxLayout
    // there.
    JanelaCadastro::MontaRegistro(registro);   // the grid
    auto *l = static_cast<QVBoxLayout *>(registro->layout());
    auto *linha = new QHBoxLayout;
    fraAlin = new QGroupBox(QStringLiteral("Alinhamento"), registro);
    fraAlin->setObjectName(QStringLiteral("fraAlin"));
    auto *la = new QHBoxLayout(fraAlin);
    const char *textos[] = {"&Esquerda", "&Direita", "&Centro"};
    for (int i = 0; i < 3; ++i) {
        opt_Alin[size_t(i)] = new QRadioButton(QString::fromLatin1(textos[i]), fraAlin);
        opt_Alin[size_t(i)]->setObjectName(QStringLiteral("opt_Alin%1").arg(i));
        la->addWidget(opt_Alin[size_t(i)]);
        // These controls are outside the grid, so a click has to mark the record as changed
        // itself, and it also redraws the sheet.
        connect(opt_Alin[size_t(i)], &QRadioButton::clicked, this, [this] { marcaAlterado(); });
    }
    chk_Visivel = new QCheckBox(QStringLiteral("&Visível"), registro);
    chk_Visivel->setObjectName(QStringLiteral("chk_Visivel"));
    connect(chk_Visivel, &QCheckBox::clicked, this, [this] { marcaAlterado(); });
    linha->addWidget(fraAlin, 1);
    linha->addWidget(chk_Visivel);
    l->addLayout(linha);
    lblMsg = new QLabel(QStringLiteral("Valores de Posição e Tamanho em Milímetros"), registro);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    l->addWidget(lblMsg);

    auto *folha = new QWidget;
    auto *lf = new QVBoxLayout(folha);
    Folha = new FolhaLayoutNF(folha);
    Folha->setObjectName(QStringLiteral("Folha"));
    connect(Folha, &FolhaLayoutNF::CodigoClicado, this, [this](int codigo) { vaiParaCodigo(codigo); });
    lf->addWidget(Folha, 1);
    cmd_ImprimeTeste = new QPushButton(QStringLiteral("Imprimir &Teste"), folha);
    cmd_ImprimeTeste->setObjectName(QStringLiteral("cmd_ImprimeTeste"));
    cmd_ImprimeTeste->setToolTip(QStringLiteral("Imprime o layout gravado com valores de exemplo, para alinhar os formulários"));
    connect(cmd_ImprimeTeste, &QPushButton::clicked, this, [this] { imprimeTeste(); });
    lf->addWidget(cmd_ImprimeTeste, 0, Qt::AlignRight);

    divisor->addWidget(registro);
    divisor->addWidget(folha);
    // The record side takes three parts of the splitter's extra width, the sheet two.
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
}

int frm_NFConfig::IconesEdicao(int pasta) const
{
    switch (pasta) {
    case 1: return 0;
    // The configuration tab holds one record, so only save and cancel are offered.
    case 3: return 2 | 8;   // save, cancel
    default: return -1;
    }
}

void frm_NFConfig::ExecutaComando(int Botao)
{
    if (!Pastas->isEnabled())
        return;
    // Commands on the configuration tab act on RegConfig and m_rsConfig and never reach the base
    // window.
    if (PastaAtual() == 3) {
        // The company has one record: only save and cancel.
        if (Botao == CmdGravar)
            RegConfig.GravaRegistro(m_rsConfig);
        else if (Botao == CmdCancelar)
            RegConfig.CancelaRegistro(m_rsConfig);
        return;
    }
    // A standard field is refused before the delete question, not after it.
    if (Botao == CmdExcluir && PastaAtual() == 2 && !registroNovo()
        && !PodeExcluirLayoutNF(int(RecordSet().Value(QStringLiteral("Codigo")).toLong()))) {
        mensageiro().erro(MensagemExclusaoLayoutNF, windowTitle());
        return;
    }
    JanelaCadastro::ExecutaComando(Botao);
    // After a refresh of the list tab: when NFDados has no record (Bof and Eof), AddNew starts one
    // so the configuration tab opens on a new record. The layout is read again as well.
    if (Botao == CmdAtualizar && PastaAtual() == 1 && m_rsConfig.IsValid()) {
        if (m_rsConfig.Bof() && m_rsConfig.Eof())
            m_rsConfig.AddNew();
        RegConfig.CarregaRegistro(m_rsConfig);
        m_layout = LeLayoutNF();
        atualizaFolha();
    }
}

bool frm_NFConfig::SaiDaPasta(int pasta)
{
    // CancelaComando returns true when the pending change must keep the user on the tab, hence the
    // negation.
    if (pasta == 3)
        return !RegConfig.CancelaComando(m_rsConfig);
    return JanelaCadastro::SaiDaPasta(pasta);
}

void frm_NFConfig::closeEvent(QCloseEvent *evento)
{
    bool cancel = false;
    // The configuration tab's pending change is confirmed before the base window's. A cancel there
    // keeps the window open without asking anything else.
    if (m_rsConfig.IsValid())
        ConfirmaFechamento(RegConfig, cancel);
    if (cancel) {
        evento->ignore();
        return;
    }
    JanelaCadastro::closeEvent(evento);
    // The configuration recordset is closed only when the close went through.
    if (evento->isAccepted() && m_rsConfig.IsValid())
        m_rsConfig.Close();
}

rt::Variant &frm_NFConfig::valor(const char *campo)
{
    // A reference to the form's value for `campo`; assigning to it changes what gets saved.
    return Campos.RegCampos()->Item(QString::fromLatin1(campo))->Valor;
}

bool frm_NFConfig::registroNovo()
{
    dao::Recordset &rs = RecordSet();
    // True while adding, or when there is no current record.
    return rs.EditMode() == dao::dbEditAdd || rs.Bof() || rs.Eof();
}

// A new record shows left alignment and not visible. A stored alignment other than 1 or 2 (say 5
// or null) also selects Esquerda. Codes of 0 or below are special records, and their visibility
// and alignment controls are disabled.
void frm_NFConfig::mostraRegistro()
{
    const bool novo = RecordSet().EditMode() == dao::dbEditAdd;
    if (!novo && (RecordSet().Bof() || RecordSet().Eof()))
        return;
    const rt::Variant codigo = valor("Codigo");
    int alinhamento = 0;
    bool visivel = false;
    if (!novo) {
        const rt::Variant a = valor("Alinhamento"), v = valor("Visivel");
        alinhamento = a.isNumeric() ? int(a.toLong()) : 0;
        visivel = !v.isNull() && v.toBool();
    }
    opt_Alin[size_t(alinhamento == 1 || alinhamento == 2 ? alinhamento : 0)]->setChecked(true);
    chk_Visivel->setChecked(visivel);
    // Visibility and alignment mean nothing to the special records.
    const bool campo = codigo.isNull() || codigo.toLong() > 0;
    chk_Visivel->setEnabled(campo);
    fraAlin->setEnabled(campo);
    atualizaFolha();
}

void frm_NFConfig::marcaAlterado()
{
    Registro().DefineHouvealteracao(true);
    atualizaFolha();
}

void frm_NFConfig::antesDeGravar(bool &Cancel)
{
    const bool novo = RecordSet().EditMode() == dao::dbEditAdd;
    const rt::Variant codigo = novo ? rt::Variant::null() : valor("Codigo");
    // A new record counts as a field; an existing one only when its code is above zero.
    const bool campo = novo || codigo.toLong() > 0;
    if (!campo)
        valor("Descricao") = RecordSet().Value(QStringLiteral("Descricao"));   // kept as stored

    EdicaoLayoutNF e{codigo,          valor("Descricao"), valor("Linha"),     valor("Coluna"), valor("Largura"),
                     valor("Altura"), valor("NomeFonte"), valor("TamanhoFonte"), valor("Texto")};
    if (const auto mensagem = ValidaRegistroLayoutNF(e)) {
        mensageiro().erro(*mensagem, windowTitle());
        Cancel = true;
        return;
    }
    // The validation may have adjusted the line and font name; the adjusted values are what get
    // saved.
    valor("Linha") = e.Linha;
    valor("NomeFonte") = e.NomeFonte;
    if (novo) {
        // A new field takes the next free code as both Codigo and Numero (stored as 16 bits). With
        // no free code, the save is cancelled.
        const std::optional<int> proximo = ProximoCodigoLayoutNF(dbEstoque, Ajustes.Empresa);
        if (!proximo) {
            mensageiro().erro(QStringLiteral("O layout não tem mais códigos livres para campos adicionais."), windowTitle());
            Cancel = true;
            return;
        }
        valor("Nota") = rt::Variant(Ajustes.Empresa);
        valor("Codigo") = rt::Variant::fromInteger(std::int16_t(*proximo));
        valor("Numero") = rt::Variant::fromInteger(std::int16_t(*proximo));
    }
    // Special records keep their stored visibility and alignment.
    if (campo) {
        valor("Visivel") = rt::Variant(chk_Visivel->isChecked());
        valor("Alinhamento") = rt::Variant::fromByte(opt_Alin[1]->isChecked() ? 1 : opt_Alin[2]->isChecked() ? 2 : 0);
    }
}

void frm_NFConfig::layoutGravado()
{
    // The shared layout is invalidated first, then m_layout is read again from it.
    InvalidaLayoutNF();
    m_layout = LeLayoutNF();
}

void frm_NFConfig::atualizaFolha()
{
    // Called from callbacks that can fire before the sheet or the fields exist.
    if (!Folha || !Campos.RegCampos())
        return;
    // The saved layout, with the record being edited as it stands on the form.
    std::vector<RegistroLayoutNF> layout = m_layout;
    int selecionado = 0;
    // A new record is not in m_layout, so nothing is selected (code 0) and nothing of it is drawn.
    // Otherwise the matching entry takes the form's values. For example, editing Largura of code
    // 12 redraws box 12 at the typed width before anything is saved.
    if (!registroNovo()) {
        selecionado = int(valor("Codigo").toLong());
        for (RegistroLayoutNF &r : layout) {
            if (r.Codigo != selecionado)
                continue;
            r.Descricao = valor("Descricao");
            r.Linha = valor("Linha");
            r.Coluna = valor("Coluna");
            r.Largura = valor("Largura");
            r.Altura = valor("Altura");
            r.NomeFonte = valor("NomeFonte");
            r.TamanhoFonte = valor("TamanhoFonte");
            if (selecionado > 0) {
                r.Visivel = rt::Variant(chk_Visivel->isChecked());
                r.Alinhamento = rt::Variant(opt_Alin[1]->isChecked() ? 1 : opt_Alin[2]->isChecked() ? 2 : 0);
            }
        }
    }
    Folha->MostraLayout(layout);
    Folha->SelecionaCodigo(selecionado);
}

void frm_NFConfig::vaiParaCodigo(int codigo)
{
    dao::Recordset &rs = RecordSet();
    // A click on the current record's own box changes nothing.
    if (!registroNovo() && rs.Value(QStringLiteral("Codigo")).toLong() == codigo)
        return;
    // The record being left is settled first, as any move does.
    if (Registro().CancelaComando(rs)) {
        atualizaFolha();
        return;
    }
    try {
        // The recordset leaves edit mode before FindFirst moves it. When no record matches, the
        // current record stays.
        if (rs.EditMode() != dao::dbEditNone)
            rs.CancelUpdate();
        rs.FindFirst(QStringLiteral("Codigo=%1").arg(codigo));
        if (!rs.NoMatch())
            Registro().CarregaRegistro(rs);
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível posicionar o registro."));
    }
    atualizaFolha();
}

// The test print goes to SaidaTeste. Any adjustments it reports are listed to the user one per
// line, after a successful print.
void frm_NFConfig::imprimeTeste()
{
    // The test print is of the saved layout: pending changes are settled first.
    if (PastaAtual() == 2 && Registro().CancelaComando(RecordSet()))
        return;
    QString erro;
    QStringList avisos;
    if (!ImprimeTesteLayoutNF(LeLayoutNF(), SaidaTeste, erro, &avisos))
        mensageiro().erro(erro, windowTitle());
    else if (!avisos.isEmpty())
        mensageiro().informacao(QStringLiteral("O layout foi impresso com estes ajustes:\n") + avisos.join(u'\n'), windowTitle());
}

frm_NFConfig *MostraConfiguracaoNF(QWidget *dono)
{
    // One window serves the whole run, and Abre runs only when it is first created. Later calls
    // just show it again and keep its first owner.
    static QPointer<frm_NFConfig> janela;
    if (!janela) {
        janela = new frm_NFConfig(dono);
        janela->Abre();
    }
    janela->show();
    janela->raise();
    janela->activateWindow();
    return janela;
}

} // namespace faturon
