/*
 * Builds and runs the lookup popup. A table indexed by kind gives each lookup's title, database,
 * table and columns. Config turns these into the record list's columns, using the table's field
 * definitions for defaults, then places the popup through PosicaoListaPesquisa. It then blocks in
 * a local event loop until the popup hides. Enter or a double click stores the current row's
 * Codigo in ValorRetorno and hides; Esc and close only hide. Records come through the list's
 * Refresh callback: a recordset handed to DefineRecordset, else the kind's own query.
 */
#include "faturon/controls/frm_listapesquisa.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/comum/errostexto.h"
#include "faturon/dao/dao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace faturon {

namespace {

// Popup size in twips. The constructor divides it by TwipsPorPixel for the first pixel size, and
// Config passes it to the placement.
constexpr Tamanho Projeto{3750, 1860};

struct ColunaPesquisa {
    const char *nome;
    const char *descricao;      // nullptr: the column's name
    int largura = -1;           // -1: the type's default
    // A width or alignment of -1, or a null format, takes padraoDoTipo's choice for the field's
    // type.
    int alinhamento = -1;
    const char *formato = nullptr;
};

struct Pesquisa {
    const char *titulo;
    bool clientes;              // the customers' database, else the stock's
    const char *tabela;
    std::vector<ColunaPesquisa> colunas;
};

// Shared by the customers' and carriers' entries. Both read the Empresas table, and only the Tipo
// filter in consulta tells them apart.
const std::vector<ColunaPesquisa> &colunasEmpresas()
{
    static const std::vector<ColunaPesquisa> c = {
        {"RazaoSocial", "Razão Social"}, {"Codigo", "Código"}, {"CGC", "C.N.P.J."}, {"IE", "I.E."},
        {"IM", "Inscr. Municipal"}, {"NomeFantasia", "Nome Fantasia"}, {"Fone", "Telefone"}, {"Contato", nullptr},
        {"FoneContato", "Fone Contato"}, {"Estado", "Estado", 5, AlinhaCentro},
    };
    return c;
}

const Pesquisa &pesquisa(int tipo)
{
    // Ordered like TipoPesquisa's values 0 to 6, because pesquisa indexes it by the kind.
    static const Pesquisa p[] = {
        {"Lista de Clientes", true, "Empresas", colunasEmpresas()},
        {"Lista de Vendedores", false, "Vendedor",
         {{"Codigo", "Código"}, {"Nome", nullptr}, {"Telefone", nullptr}, {"Comissao", "Comissão", -1, AlinhaDireita, "0.00\\%"}}},
        {"Lista de Produtos", false, "Produtos",
         {{"Codigo", "Código", 13}, {"Descricao", "Descrição", 30}, {"QtdFisica", "Em Estoque", 8, AlinhaCentro},
          {"Unidade", nullptr, 8, AlinhaCentro}, {"Grupo", nullptr, 15}}},
        {"Lista de Condições de Pagamento", false, "Condicoes", {{"Codigo", "Código"}, {"Descricao", "Descrição"}}},
        {"Lista de Transportadoras", true, "Empresas", colunasEmpresas()},
        {"Lista de CFOPs", false, "CFOP", {{"Codigo", "Código", 5}, {"Descricao", "Descrição", 60}}},
        {"Lista de Centros de Custo", false, "CentroCusto",
         {{"Codigo", "Código", 5, -1, "!@@\\.@@@"}, {"Descricao", "Descrição", 25}}},
    };
    // Out-of-range kinds are clamped: -1 gives the customers' list and 9 the cost centres'.
    return p[qBound(0, tipo, 6)];
}

QString consulta(int tipo)
{
    switch (tipo) {
    case PesquisaClientes: return QStringLiteral("SELECT * FROM Empresas WHERE Tipo=0 ORDER BY Nome");
    case PesquisaVendedores:
        return QStringLiteral("SELECT * FROM Vendedor WHERE Empresa=%1 ORDER BY Codigo").arg(Ajustes.Empresa);
    case PesquisaProdutos: return QStringLiteral("SELECT * FROM Produtos ORDER BY Codigo");
    case PesquisaCondicoes: return QStringLiteral("SELECT * FROM Condicoes ORDER BY Codigo");
    case PesquisaTransportadoras: return QStringLiteral("SELECT * FROM Empresas WHERE Tipo=2 ORDER BY Nome");
    case PesquisaCfop: return QStringLiteral("SELECT * FROM CFOP ORDER BY Codigo");
    // Also reached by any unknown kind, matching the clamp in pesquisa. Only codes longer than two
    // characters are listed.
    default: return QStringLiteral("SELECT * FROM CentroCusto WHERE Len(Codigo) > 2 ORDER BY Codigo");
    }
}

// Width, alignment and format a column takes from its type.
void padraoDoTipo(int tipo, int tamanho, int *largura, int *alinhamento, QString *formato)
{
    *alinhamento = AlinhaDireita;
    formato->clear();
    switch (tipo) {
    case TipoInteger: *largura = 5; break;
    case TipoLong: *largura = 7; break;
    case TipoCurrency: *largura = 10; *formato = QStringLiteral("Standard"); break;
    case TipoDouble: *largura = 8; *formato = QStringLiteral("Fixed"); break;
    case TipoDate: *largura = 10; *alinhamento = AlinhaCentro; *formato = QStringLiteral("Short Date"); break;
    // Text columns get 80% of the field size, so a 50-character field gets width 40. Type 0, which
    // Config uses when the field definition cannot be read, falls to the default case.
    case TipoText: *largura = int(tamanho * 0.8); *alinhamento = AlinhaEsquerda; break;
    default: *largura = 0; *alinhamento = AlinhaEsquerda; break;
    }
}

} // namespace

// Worked example, with a design width of 3750 and the box's left edge at 10000 on an area ending
// at 12000. The room is 2000, and 10000 - 3750 > 0, so the popup starts at 8250 and ends at 12000.
// Vertically, with topo 9000, base 10000, design height 1860 and a 300-high box, g is 6840. The
// popup then spans 6840 to 8700, the box's top edge.
Retangulo PosicaoListaPesquisa(int esquerda, int topo, int alturaCaixa, Tamanho projeto, int direitaArea, int baseArea)
{
    Retangulo r;
    const int largura = direitaArea - esquerda, altura = baseArea - topo;
    if (largura < projeto.largura) {
        if (esquerda - projeto.largura <= 0) {
            r.esquerda = 0;
            r.largura = largura;
        } else {
            r.esquerda = esquerda - (projeto.largura - largura);
            r.largura = projeto.largura;
        }
    } else {
        r.esquerda = esquerda;
        r.largura = largura;
    }
    if (altura < projeto.altura) {
        const int g = topo - projeto.altura - alturaCaixa;
        if (g <= 0) {
            r.topo = 0;
            r.altura = altura;
        } else {
            r.topo = g;
            r.altura = projeto.altura;
        }
    } else {
        r.topo = topo;
        r.altura = altura;
    }
    return r;
}

FrmListaPesquisa::FrmListaPesquisa(QWidget *parent)
    : QWidget(parent, Qt::Popup), m_lista(new ListaRegistrosQt(TipoLista::ListaB, this))
{
    setObjectName(QStringLiteral("frm_ListaPesquisa"));
    setWindowTitle(QStringLiteral("Lista"));
    resize(Projeto.largura / TwipsPorPixel, Projeto.altura / TwipsPorPixel);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(m_lista);
    ListaRegistros &lista = m_lista->Lista();
    // Config of a ListaB list calls Refresh, so records load through abreConsultaPropria.
    lista.Refresh = [this] { abreConsultaPropria(); };
    lista.KeyPress = [this](int &tecla) {
        if (tecla == 13) {
            // Setting the key to 0 consumes it, so the list does nothing more with Enter or Esc.
            tecla = 0;
            escolhe();
        } else if (tecla == 27) {
            tecla = 0;
            hide();
        }
    };
    m_lista->DblClick = [this] { escolhe(); };
}

FrmListaPesquisa::~FrmListaPesquisa() = default;

FrmListaPesquisa &FrmListaPesquisa::Instancia()
{
    // QPointer turns null if the window is deleted, and the next call builds a fresh one.
    static QPointer<FrmListaPesquisa> janela;
    if (!janela)
        janela = new FrmListaPesquisa;
    return *janela;
}

// Kept only until Config has loaded the list; Config then empties it. So it must be called before
// each Config that should use it.
void FrmListaPesquisa::DefineRecordset(const dao::Recordset &rs) { m_dado = rs; }

void FrmListaPesquisa::abreConsultaPropria()
{
    ListaRegistros &lista = m_lista->Lista();
    try {
        // A handed recordset takes precedence over the kind's query.
        if (m_dado.IsValid()) {
            lista.DefineRecordset(m_dado);
            return;
        }
        dao::Database &db = pesquisa(m_tipo).clientes ? dbClientes : dbEstoque;
        lista.DefineRecordset(db.OpenRecordset(consulta(m_tipo), dao::dbOpenSnapshot));
    } catch (const dao::DaoError &e) {
        lista.DefineRecordset({});
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível abrir a lista de pesquisa!"));
    }
}

void FrmListaPesquisa::Config(QWidget *janela, int tipo, int alturaCaixa, int esquerda, int topo)
{
    Q_UNUSED(janela);
    // Cleared first, so hiding without a choice leaves it null, which AbreLista tests.
    ValorRetorno = rt::Variant::null();
    m_tipo = tipo;
    ListaRegistros &lista = m_lista->Lista();
    // Old records and columns are dropped before the new kind's columns are added.
    lista.DefineRecordset({});
    lista.Clear();
    const Pesquisa &p = pesquisa(tipo);
    setWindowTitle(QString::fromUtf8(p.titulo));
    dao::Database &db = p.clientes ? dbClientes : dbEstoque;
    for (const ColunaPesquisa &c : p.colunas) {
        const QString nome = QString::fromUtf8(c.nome);
        int tipoCampo = 0, tamanho = 0;
        try {
            // A missing table or field throws, leaving type and size at 0. The column then gets
            // padraoDoTipo's default unless the entry overrides it.
            const dao::Field f = db.TableDefs()[QString::fromUtf8(p.tabela)].Fields()[nome];
            tipoCampo = f.Type();
            tamanho = int(f.Size());
        } catch (const dao::DaoError &) {
        }
        int largura = 0, alinhamento = 0;
        QString formato;
        padraoDoTipo(tipoCampo, tamanho, &largura, &alinhamento, &formato);
        lista.Add(nome, c.descricao ? QString::fromUtf8(c.descricao) : nome, tipoCampo, tamanho,
                  c.largura >= 0 ? c.largura : largura, c.alinhamento >= 0 ? c.alinhamento : alinhamento,
                  c.formato ? QString::fromUtf8(c.formato) : formato);
    }
    lista.Config();
    m_dado = {};

    // Uses the screen under the box's point, in pixels, else the primary one. Its work area is
    // converted back to twips for the placement.
    const QRect area = (QGuiApplication::screenAt(QPoint(esquerda, topo) / TwipsPorPixel)
                            ? QGuiApplication::screenAt(QPoint(esquerda, topo) / TwipsPorPixel)
                            : QGuiApplication::primaryScreen())->availableGeometry();
    const Retangulo r = PosicaoListaPesquisa(esquerda, topo, alturaCaixa, Projeto, (area.x() + area.width()) * TwipsPorPixel,
                                             (area.y() + area.height()) * TwipsPorPixel);
    setGeometry(r.esquerda / TwipsPorPixel, r.topo / TwipsPorPixel, r.largura / TwipsPorPixel, r.altura / TwipsPorPixel);
    show();
    activateWindow();
    m_lista->TextoLocalizar()->setFocus();
    // The local loop makes Config block until hideEvent quits it. If the popup is already hidden
    // before m_laco is set, no quit would come, so exec is skipped.
    QEventLoop laco;
    m_laco = &laco;
    if (isVisible())
        laco.exec();
    // The loop is a local, so the pointer is cleared before it goes out of scope.
    m_laco = nullptr;
}

void FrmListaPesquisa::escolhe()
{
    // Without a current record, or when Codigo cannot be read, ValorRetorno stays null; the popup
    // hides either way.
    const dao::Recordset &rs = m_lista->Lista().RegRecordset();
    try {
        if (rs.IsValid() && !rs.Bof() && !rs.Eof())
            ValorRetorno = rs.Value(QStringLiteral("Codigo"));
    } catch (const dao::DaoError &) {
    }
    hide();
}

void FrmListaPesquisa::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    if (m_laco)
        m_laco->quit();
}

void FrmListaPesquisa::closeEvent(QCloseEvent *e)
{
    // Closing only hides, so Instancia reuses the window; the hide still ends Config's loop.
    e->ignore();
    hide();
}

void AbreLista(QLineEdit *caixa, int tipo, bool seleciona, const dao::Recordset &rs)
{
    // The point under the box's bottom-left corner, converted from pixels to twips.
    const QPoint p = caixa->mapToGlobal(QPoint(0, caixa->height())) * TwipsPorPixel;
    FrmListaPesquisa &f = FrmListaPesquisa::Instancia();
    f.DefineRecordset(rs);
    f.Config(caixa->window(), tipo, caixa->height() * TwipsPorPixel, p.x(), p.y());
    if (seleciona && !ValorRetorno.isNull()) {
        caixa->setFocus();
        caixa->setText(TextoDoValor(ValorRetorno));
        // A synthetic Tab makes the box move focus on as if the user had pressed Tab after typing.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(caixa, &tab);
    }
}

void SelecionaTexto(QWidget *controle)
{
    if (auto *t = qobject_cast<QLineEdit *>(controle))
        t->selectAll();
}

QPoint ParaTela(const QWidget *janela, QPoint ponto) { return janela->mapToGlobal(ponto); }

bool FormCarregado(const QWidget *janela)
{
    // A null window gives false; the cast is only for the container lookup.
    return janela && QApplication::topLevelWidgets().contains(const_cast<QWidget *>(janela));
}

} // namespace faturon
