// The order document of orders posted into a demo suite, saved as a page file and read back
// with `paginex dump`: the title, the customer block, the lines and the totals as printed.
#include "faturon/comum/bases.h"
#include "faturon/comum/comum.h"
#include "faturon/comum/configuracao.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/catalogo_dao.h"
#include "faturon/orders/gravacaopedido.h"
#include "faturon/orders/pedidojson.h"
#include "faturon/orders/rlt_pedido.h"

#include "paginex/platform/printer_test.h"

#include "suite_pedidos.h"

#include "tests/support/respondemodal.h"
#include "tests/support/suporte_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <set>

using namespace faturon;
using namespace faturon::dao;

namespace {

struct Texto {
    int x = 0, y = 0;
    QString texto;
};
using Pagina = std::vector<Texto>;

// The text items of every page of a page file.
std::vector<Pagina> LePaginas(const QString &qpg)
{
    QProcess p;
    p.start(QStringLiteral(PAGINEX_EXE), {QStringLiteral("dump"), qpg});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject dump = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    std::vector<Pagina> paginas;
    for (const QJsonValue &pg : dump[QStringLiteral("Pages")].toArray()) {
        Pagina pagina;
        for (const QJsonValue &i : pg[QStringLiteral("Items")].toArray())
            if (i[QStringLiteral("Kind")].toString() == QLatin1String("T"))
                pagina.push_back({i[QStringLiteral("X")].toInt(), i[QStringLiteral("Y")].toInt(), i[QStringLiteral("Text")].toString()});
        paginas.push_back(std::move(pagina));
    }
    return paginas;
}

// Every text item of a page with its place, for comparing whole pages.
QStringList Itens(const Pagina &p)
{
    QStringList t;
    for (const Texto &i : p)
        t << QStringLiteral("%1,%2 %3").arg(i.x).arg(i.y).arg(i.texto);
    return t;
}

// Whether two printed sheets show the same, drawn at a sixth of the printer's resolution. The
// shading of glyph edges may vary by a few levels between jobs; anything drawn or missing shows
// as a far greater difference.
bool MesmaFolha(QPicture a, QPicture b)
{
    const auto desenha = [](QPicture &folha) {
        QImage imagem(1000, 1400, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QPainter pintor(&imagem);
        pintor.scale(1.0 / 6, 1.0 / 6);
        folha.play(&pintor);
        return imagem;
    };
    const QImage x = desenha(a), y = desenha(b);
    for (int l = 0; l < x.height(); ++l) {
        const QRgb *px = reinterpret_cast<const QRgb *>(x.constScanLine(l));
        const QRgb *py = reinterpret_cast<const QRgb *>(y.constScanLine(l));
        for (int c = 0; c < x.width(); ++c)
            if (std::abs(qGray(px[c]) - qGray(py[c])) > 16)
                return false;
    }
    return true;
}

QStringList Textos(const Pagina &p)
{
    QStringList t;
    for (const Texto &i : p)
        t << i.texto;
    return t;
}

const Texto *Procura(const Pagina &p, const QString &texto)
{
    for (const Texto &i : p)
        if (i.texto == texto)
            return &i;
    return nullptr;
}

// The texts on the same row as `rotulo` and to its right, left to right.
QStringList ALado(const Pagina &p, const QString &rotulo)
{
    const Texto *r = Procura(p, rotulo);
    if (!r)
        return {QStringLiteral("<no %1>").arg(rotulo)};
    std::vector<const Texto *> achados;
    for (const Texto &i : p)
        if (&i != r && std::abs(i.y - r->y) < 60 && i.x > r->x)
            achados.push_back(&i);
    std::sort(achados.begin(), achados.end(), [](const Texto *a, const Texto *b) { return a->x < b->x; });
    QStringList t;
    for (const Texto *i : achados)
        t << i->texto;
    return t;
}

class DocumentoPedidoTeste : public SuitePedidos {
protected:
    void SetUp() override
    {
        SuitePedidos::SetUp();
        faturon::upgrade::RelatoMudo mudo;
        ASSERT_TRUE(faturon::upgrade::AtualizaClientes(*motor, dbClientes, mudo));
        // Pages laid out for the fixed printer of the report library, whatever this machine has.
        pgx::setPrinters(std::make_unique<pgx::TestPrinters>());
    }

    DocumentoPedido pedido(TipoPedido tipo, const char *documento, const char *desconto = nullptr)
    {
        DocumentoPedido p = pedidoDemo(tipo, documento);
        if (desconto)
            p.Desconto = rt::Variant(desconto);
        return p;
    }
    void servico(DocumentoPedido &p, const char *qtde, const char *descricao, const char *unitario)
    {
        const int r = p.Servicos.Rows();
        ASSERT_EQ(p.AlteraServico(r, ServicoQtde, rt::Variant(qtde)), ResultadoRegra::Aceito);
        ASSERT_EQ(p.AlteraServico(r, ServicoDescricao, rt::Variant(descricao)), ResultadoRegra::Aceito);
        ASSERT_EQ(p.AlteraServico(r, ServicoValorUnitario, rt::Variant(unitario)), ResultadoRegra::Aceito);
    }
    void item(DocumentoPedido &p, const QString &produto, const char *qtde)
    {
        const int r = p.Itens.Rows();
        ASSERT_EQ(p.AlteraItem(r, ItemCodigo, rt::Variant(produto)), ResultadoRegra::Aceito) << produto.toStdString();
        ASSERT_EQ(p.AlteraItem(r, ItemQtde, rt::Variant(qtde)), ResultadoRegra::Aceito);
    }
    QString primeiroProduto()
    {
        return TextoDoValor(ConsultaValor(dbEstoque, QStringLiteral("SELECT TOP 1 Codigo FROM Produtos WHERE Empresa=%1 "
                                                                    "AND Unitario1>0 ORDER BY Codigo")
                                                         .arg(Ajustes.Empresa)));
    }
    ResultadoGravacao grava(const DocumentoPedido &p)
    {
        GravacaoPedido g;
        g.Confirma = [](const QString &, bool) { return true; };
        ResultadoGravacao r = g.Grava(p);
        EXPECT_EQ(r.estado, ResultadoGravacao::Gravado) << r.Mensagem.toStdString()
                                                        << (r.problema ? r.problema->Mensagem.toStdString() : std::string());
        return r;
    }
    std::vector<Pagina> imprime(std::int32_t codigo, bool orcamento, bool impostos, rlt_Pedido *relatorio = nullptr)
    {
        rlt_Pedido proprio;
        rlt_Pedido &r = relatorio ? *relatorio : proprio;
        r.MostraErros = false;
        r.Destino = {DestinoRelatorio::Arquivo, pasta.filePath(QStringLiteral("pedido.qpg"))};
        QFile::remove(r.Destino.caminho);
        EXPECT_TRUE(r.Config(codigo, orcamento, impostos)) << r.Erro().toStdString();
        return LePaginas(r.Destino.caminho);
    }

    static void muda(Database &db, const QString &sql, const std::map<const char *, rt::Variant> &valores)
    {
        Recordset rs = db.OpenRecordset(sql, dbOpenDynaset);
        ASSERT_FALSE(rs.Eof());
        rs.Edit();
        for (const auto &[campo, valor] : valores)
            rs.SetValue(QString::fromLatin1(campo), valor);
        rs.Update();
        rs.Close();
    }

};

} // namespace

// The totals block adds up on paper and its net is the total posting stored, for the edge
// cases of discount, service taxes in and out of the total, and rounding of half cents.
TEST_F(DocumentoPedidoTeste, TotaisSomamNoPapelEIgualamAGravacao)
{
    struct Caso {
        const char *nome;
        TipoPedido tipo;
        const char *desconto;
        std::vector<std::array<const char *, 2>> servicos;   // quantity and price, ISS 5 %
        bool impostos;
        QStringList totais;   // Bruto, Desconto, IPI, Outros Impostos, Líquido
        QString qtde, percentual;
    };
    const std::vector<Caso> casos = {
        {"quotation with 10 % discount", TipoPedido::Orcamento, "10", {{"1", "100"}}, false,
         {"100,00", "10,00", "0,00", "0,00", "90,00"}, "1,00", "10,00"},
        {"ISS and retentions in the total", TipoPedido::Pedido, nullptr, {{"1", "1000"}}, true,
         {"1.000,00", "0,00", "0,00", "111,50", "1.111,50"}, "1,00", "0,00"},
        {"ISS and retentions left out", TipoPedido::Fatura, nullptr, {{"1", "1000"}}, false,
         {"1.000,00", "0,00", "0,00", "0,00", "1.000,00"}, "1,00", "0,00"},
        {"two half cents", TipoPedido::Orcamento, nullptr, {{"1", "0,005"}, {"1", "0,005"}}, false,
         {"0,02", "0,00", "0,00", "0,00", "0,02"}, "2,00", "0,00"},
        {"discount rounded per line", TipoPedido::Orcamento, "12,5", {{"3", "3,33"}, {"1", "0,05"}}, false,
         {"10,04", "1,26", "0,00", "0,00", "8,78"}, "4,00", "12,50"},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        DocumentoPedido p = pedido(c.tipo, QStringLiteral("T%1").arg(++n).toLatin1().constData(), c.desconto);
        p.ImpostosServicosNoTotal = c.impostos;
        for (const auto &[q, u] : c.servicos)
            servico(p, q, "Serviço", u);
        const ResultadoGravacao r = grava(p);
        const std::vector<Pagina> paginas = imprime(r.Codigo, c.tipo == TipoPedido::Orcamento, c.impostos);
        ASSERT_EQ(paginas.size(), 1u);
        const Pagina &pg = paginas[0];
        const QStringList textos = Textos(pg);
        EXPECT_TRUE(textos.contains(c.tipo == TipoPedido::Orcamento ? "Orçamento" : "Pedido"));
        EXPECT_FALSE(textos.contains(c.tipo == TipoPedido::Orcamento ? "Pedido" : "Orçamento"));
        EXPECT_TRUE(textos.contains(p.Documento));
        QStringList totais;
        for (const char *rotulo : {"Total Bruto:", "Desconto:", "Valor do IPI:", "Outros Impostos:", "Total Líquido:"})
            totais << ALado(pg, QString::fromUtf8(rotulo)).join(QLatin1Char('|'));
        EXPECT_EQ(totais, c.totais);
        EXPECT_EQ(c.totais.last(), TextoMoeda(r.Total));
        EXPECT_EQ(ALado(pg, QStringLiteral("Qtde Total:")).value(0), c.qtde);
        const Texto *percentual = Procura(pg, QStringLiteral("% Desconto Geral"));
        ASSERT_TRUE(percentual);
        const auto abaixo = std::find_if(pg.begin(), pg.end(), [&](const Texto &t) {
            return t.y > percentual->y && t.y - percentual->y < 300 && t.x >= percentual->x;
        });
        ASSERT_NE(abaixo, pg.end());
        EXPECT_EQ(abaixo->texto, c.percentual);
    }
}

// A product line shows its code, catalogue description, quantity and unit price; a service line
// leaves the product column empty and shows its unit price. IPI enters the totals.
TEST_F(DocumentoPedidoTeste, LinhasDeProdutoEServico)
{
    const QString produto = primeiroProduto();
    ASSERT_FALSE(produto.isEmpty());
    DocumentoPedido p = pedido(TipoPedido::Pedido, "L1");
    item(p, produto, "2");
    ASSERT_EQ(p.AlteraItem(0, ItemIPI, rt::Variant("10")), ResultadoRegra::Aceito);
    servico(p, "3", "Instalação", "12,5");
    p.ImpostosServicosNoTotal = false;
    const ResultadoGravacao r = grava(p);
    const Pagina pg = imprime(r.Codigo, false, false).at(0);

    const QString descricao = TextoDoValor(ConsultaValor(
        dbEstoque, QStringLiteral("SELECT Descricao FROM Produtos WHERE Empresa=%1 AND Codigo='%2'").arg(Ajustes.Empresa).arg(produto)));
    const rt::Currency unitario = SemNulo(p.Itens.Value(0, ItemValorUnitario), TipoCurrency).toCurrency();
    const rt::Currency total = ArredondaMoeda(unitario + unitario);
    EXPECT_EQ(ALado(pg, produto), QStringList({descricao, "2,00", TextoMoeda(unitario), TextoMoeda(total)}));
    const Texto *instalacao = Procura(pg, QStringLiteral("Instalação"));
    ASSERT_TRUE(instalacao);
    const Texto *codigo = Procura(pg, produto);
    ASSERT_TRUE(codigo);
    for (const Texto &t : pg)
        if (std::abs(t.y - instalacao->y) < 60 && t.x < instalacao->x) {
            EXPECT_EQ(t.texto, "") << "the product column of a service line";
        }
    EXPECT_EQ(ALado(pg, QStringLiteral("Instalação")), QStringList({"3,00", "12,50", "37,50"}));
    EXPECT_EQ(ALado(pg, QStringLiteral("Valor do IPI:")).value(0), TextoMoeda(ArredondaMoeda(rt::Currency::fromDouble(total.toDouble() / 10))));
    EXPECT_EQ(ALado(pg, QStringLiteral("Total Líquido:")).value(0), TextoMoeda(r.Total));
    EXPECT_EQ(ALado(pg, QStringLiteral("Qtde Total:")).value(0), "5,00");
}

// The customer block comes from the customer's row, found by code or, when the code is not on
// file, by the name the order keeps (any characters, bound as a value); with the customer
// database closed the block stays empty.
TEST_F(DocumentoPedidoTeste, BlocoDoCliente)
{
    DocumentoPedido p = pedido(TipoPedido::Pedido, "C1");
    servico(p, "1", "Visita", "10");
    const ResultadoGravacao r = grava(p);
    const QString nome = QStringLiteral("D'Ávila & Filhos \"Ltda\"");
    muda(dbClientes, QStringLiteral("SELECT * FROM Empresas WHERE Tipo=0 AND Codigo=1"),
         {{"RazaoSocial", nome}, {"CEP", QStringLiteral("01310100")}, {"IM", QStringLiteral("12345")}});
    const auto cliente = [](const char *c) {
        return TextoDoValor(ConsultaValor(dbClientes, QStringLiteral("SELECT %1 FROM Empresas WHERE Tipo=0 AND Codigo=1").arg(QLatin1String(c))));
    };
    const QString transportadora =
        TextoDoValor(ConsultaValor(dbClientes, QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE Tipo=2 AND Codigo=1")));
    const QStringList esperado = {nome, cliente("NomeFantasia"), cliente("Endereco"), cliente("Cidade"), "01310-100",
                                  "12345", transportadora};

    struct Caso {
        const char *nome;
        bool porNome;
        bool bloco;
    };
    const std::vector<Caso> casos = {
        {"by code", false, true},
        {"by name", true, true},
        {"customer database closed", true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.porNome)
            muda(dbEstoque, QStringLiteral("SELECT * FROM Estoque WHERE Codigo=%1").arg(r.Codigo),
                 {{"CodCli", rt::Variant(999)}, {"NomeCliFor", nome}});
        if (!c.bloco)
            dbClientes.Close();
        const QStringList textos = Textos(imprime(r.Codigo, false, false).at(0));
        for (const QString &t : esperado)
            EXPECT_EQ(textos.contains(t), c.bloco) << t.toStdString();
        EXPECT_TRUE(textos.contains(p.Documento));
        EXPECT_TRUE(textos.contains("Visita"));
    }
}

// Many lines run over several pages, each with its number; the totals print once, after the
// last line. An order without lines prints its header, customer and zero totals.
TEST_F(DocumentoPedidoTeste, PaginasETotaisUmaVez)
{
    DocumentoPedido p = pedido(TipoPedido::Orcamento, "M1");
    for (int i = 1; i <= 300; ++i)
        servico(p, "1", QStringLiteral("Linha %1").arg(i).toUtf8().constData(), "1");
    const ResultadoGravacao r = grava(p);
    rlt_Pedido relatorio;
    const std::vector<Pagina> paginas = imprime(r.Codigo, true, false, &relatorio);
    ASSERT_GT(paginas.size(), 3u);
    int totais = 0;
    for (size_t i = 0; i < paginas.size(); ++i) {
        EXPECT_EQ(ALado(paginas[i], QStringLiteral("Página:")), QStringList({QString::number(i + 1)}));
        totais += Procura(paginas[i], QStringLiteral("Total Líquido:")) ? 1 : 0;
    }
    EXPECT_EQ(totais, 1);
    const Pagina &ultima = paginas.back();
    ASSERT_TRUE(Procura(ultima, QStringLiteral("Linha 300")));
    EXPECT_GT(Procura(ultima, QStringLiteral("Total Líquido:"))->y, Procura(ultima, QStringLiteral("Linha 300"))->y);
    EXPECT_EQ(ALado(ultima, QStringLiteral("Total Líquido:")), QStringList({"300,00"}));
    EXPECT_TRUE(Procura(paginas.front(), QStringLiteral("Linha 1")));

    // The same object runs again from the first line with the same totals.
    const std::vector<Pagina> outra = imprime(r.Codigo, true, false, &relatorio);
    ASSERT_EQ(outra.size(), paginas.size());
    EXPECT_EQ(Textos(outra.front()), Textos(paginas.front()));
    EXPECT_EQ(Textos(outra.back()), Textos(ultima));

    dbEstoque.Execute(QStringLiteral("DELETE FROM ItensServicos WHERE Estoque=%1").arg(r.Codigo));
    const std::vector<Pagina> vazio = imprime(r.Codigo, true, false);
    ASSERT_EQ(vazio.size(), 1u);
    const QStringList textos = Textos(vazio[0]);
    EXPECT_TRUE(textos.contains("Orçamento"));
    EXPECT_TRUE(textos.contains("M1"));
    EXPECT_TRUE(textos.contains("Razão Social / Nome"));
    EXPECT_FALSE(textos.contains("Linha 1"));
    EXPECT_EQ(ALado(vazio[0], QStringLiteral("Total Líquido:")), QStringList({"0,00"}));
    EXPECT_EQ(ALado(vazio[0], QStringLiteral("Total Bruto:")), QStringList({"0,00"}));
}

// An order that is not stored prints nothing and says so.
TEST_F(DocumentoPedidoTeste, PedidoInexistente)
{
    rlt_Pedido r;
    r.MostraErros = false;
    r.Destino = {DestinoRelatorio::Arquivo, pasta.filePath(QStringLiteral("nada.pdf"))};
    EXPECT_FALSE(r.Config(424242, false, false));
    EXPECT_TRUE(r.Erro().contains("424242")) << r.Erro().toStdString();
    EXPECT_FALSE(QFile::exists(r.Destino.caminho));
}

// The print offer after posting shows the order document in the preview window and returns when
// the user closes it. With FATURON_CAPTURAS set to a folder, page 1 at fit is saved there as a
// picture (scripts/screenshots). An order document that cannot start says why.
TEST_F(DocumentoPedidoTeste, OfertaAposGravarMostraAVisualizacao)
{
    const QString produto = primeiroProduto();
    DocumentoPedido p = pedido(TipoPedido::Pedido, "V1", "5");
    item(p, produto, "3");
    servico(p, "2", "Instalação e treinamento", "180");
    p.Observacoes = QStringLiteral("Entrega em até 5 dias úteis.");
    const ResultadoGravacao r = grava(p);

    QStringList vistos;
    int passos = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget *janela = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("frm_Visualizar"))
                janela = w;
        if (!janela)
            return;
        ++passos;
        if (passos == 2)
            janela->resize(1024, 720);
        if (passos == 5) {
            if (auto *zoom = janela->findChild<QComboBox *>(QStringLiteral("cmb_Zoom"))) {
                const int ajuste = zoom->count() - 1;   // the last entry: the whole page
                zoom->setCurrentIndex(ajuste);
                emit zoom->activated(ajuste);
            }
        }
        if (passos == 10) {
            vistos << janela->windowTitle();
            if (const QString pasta = qEnvironmentVariable("FATURON_CAPTURAS"); !pasta.isEmpty())
                janela->grab().save(QDir(pasta).filePath(QStringLiteral("pedido-visualizar.png")));
            janela->close();
        }
    });
    vigia.start(100);
    ImpressaoDocumentos impressao;
    impressao.Pedido(r.Codigo, false, true);
    vigia.stop();
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_TRUE(vistos[0].contains("Pedido")) << vistos[0].toStdString();

    try {
        impressao.Pedido(424242, false, true);
        ADD_FAILURE() << "no error for an order that is not stored";
    } catch (const rt::Error &e) {
        EXPECT_TRUE(e.description().contains("424242")) << e.description().toStdString();
    }
}

// Printing again from the preview starts the lines and the totals over: Print pressed while the
// run lays out the pages, a paper change that lays the report out again (printed while it runs),
// and a change back to A4 printed after its run. Each layout is also saved through the preview's
// Save; the last printout and its pages are the same as the first.
TEST_F(DocumentoPedidoTeste, ImprimirDeNovoDaVisualizacaoRecomecaLinhasETotais)
{
    const QString produto = primeiroProduto();
    DocumentoPedido p = pedido(TipoPedido::Pedido, "R1", "10");
    item(p, produto, "2");
    p.ImpostosServicosNoTotal = false;
    constexpr int servicos = 300;
    for (int i = 1; i <= servicos; ++i)
        servico(p, "1", QStringLiteral("Linha %1").arg(i).toUtf8().constData(), "3");
    const ResultadoGravacao r = grava(p);

    // The preview keeps its window open after printing, with its preferences kept apart.
    QTemporaryDir config;
    const QByteArray configAnterior = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QSettings(config.filePath(QStringLiteral("paginex/paginex.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("preview/autoclose"), QStringLiteral("0"));
    auto impressoras = std::make_unique<pgx::TestPrinters>();
    pgx::TestPrinter *impressora = impressoras->printer(0);
    pgx::setPrinters(std::move(impressoras));

    const auto botao = [](QWidget *janela, const char *nome) { return janela->findChild<QToolButton *>(QLatin1String(nome)); };
    const auto salva = [&](QWidget *janela, const QString &nome) {
        quandoAbrir<QFileDialog>([nome](QFileDialog &d) {
            d.selectFile(nome);
            QMetaObject::invokeMethod(&d, "accept");
        });
        botao(janela, "cmd_Salvar")->click();
    };
    // Print setup with another paper (by its code) and Ok.
    const auto papel = [&](QWidget *janela, int codigo) {
        quandoAbrir<QDialog>([codigo](QDialog &d) {
            QComboBox *papeis = d.findChildren<QComboBox *>(Qt::FindDirectChildrenOnly).value(1);
            ASSERT_TRUE(papeis);
            papeis->setCurrentIndex(papeis->findData(codigo));
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == QLatin1String("Ok"))
                    b->click();
        });
        botao(janela, "cmd_PropImp")->click();
    };

    // Steps, each taken once the window is in the state it waits for: the run going on (Save
    // still off) or the run and any printing over (Save on, printing panel hidden).
    std::vector<std::vector<QPicture>> impressos;
    QStringList salvos;
    int fase = 0;
    std::set<int> jobDuranteExecucao;   // the steps that saw the print job open while the run went on
    bool ocupado = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget *janela = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("frm_Visualizar"))
                janela = w;
        if (!janela || ocupado)
            return;
        const bool executando = !botao(janela, "cmd_Salvar")->isEnabled();
        const bool pronta = !executando && !janela->findChild<QFrame *>(QStringLiteral("pic_Impressao"))->isVisible();
        // The sheets just printed, and the pages saved through Save under `nome`.
        const auto guardaSaidas = [&](const QString &nome) {
            impressos.push_back(impressora->pages());
            salvos << pasta.filePath(nome);
            salva(janela, salvos.last());
        };
        // Pressed while the run goes on, printing starts before the run is over.
        if (executando && impressora->printing())
            jobDuranteExecucao.insert(fase);
        ocupado = true;
        if (fase == 0 && executando && botao(janela, "cmd_Imprimir")->isEnabled()) {
            botao(janela, "cmd_Imprimir")->click();
            ++fase;
        } else if (fase == 1 && pronta) {
            guardaSaidas(QStringLiteral("a4.qpg"));
            papel(janela, 1);   // Letter
            ++fase;
        } else if (fase == 2 && executando && botao(janela, "cmd_Imprimir")->isEnabled()) {
            botao(janela, "cmd_Imprimir")->click();
            ++fase;
        } else if (fase == 3 && pronta) {
            guardaSaidas(QStringLiteral("carta.qpg"));
            papel(janela, 9);   // back to A4
            ++fase;
        } else if (fase == 4 && executando) {
            ++fase;
        } else if (fase == 5 && pronta) {
            botao(janela, "cmd_Imprimir")->click();
            guardaSaidas(QStringLiteral("a4-de-novo.qpg"));
            janela->findChild<QPushButton *>(QStringLiteral("cmd_Cancela"))->click();
            ++fase;
        }
        ocupado = false;
    });
    vigia.start(5);
    rlt_Pedido relatorio;
    relatorio.MostraErros = false;
    relatorio.Destino = {DestinoRelatorio::Visualizar, QString()};
    EXPECT_TRUE(relatorio.Config(r.Codigo, false, false)) << relatorio.Erro().toStdString();
    vigia.stop();
    qputenv("XDG_CONFIG_HOME", configAnterior);
    ASSERT_EQ(fase, 6);
    EXPECT_EQ(jobDuranteExecucao, std::set<int>({1, 3}));

    const QString liquido = TextoMoeda(r.Total);
    std::vector<std::vector<Pagina>> leituras;
    for (const QString &arquivo : salvos) {
        SCOPED_TRACE(arquivo.toStdString());
        leituras.push_back(LePaginas(arquivo));
        const std::vector<Pagina> &paginas = leituras.back();
        ASSERT_GT(paginas.size(), 1u);
        EXPECT_EQ(impressos[leituras.size() - 1].size(), paginas.size()) << "one printed sheet a page";
        QStringList linhas, totais;
        for (size_t i = 0; i < paginas.size(); ++i) {
            EXPECT_EQ(ALado(paginas[i], QStringLiteral("Página:")), QStringList({QString::number(i + 1)}));
            for (const Texto &t : paginas[i]) {
                if (t.texto.startsWith(QLatin1String("Linha ")) || t.texto == produto)
                    linhas << t.texto;
            }
            if (Procura(paginas[i], QStringLiteral("Total Líquido:")))
                totais << ALado(paginas[i], QStringLiteral("Total Líquido:"));
        }
        QStringList esperadas = {produto};
        for (int i = 1; i <= servicos; ++i)
            esperadas << QStringLiteral("Linha %1").arg(i);
        EXPECT_EQ(linhas, esperadas);
        EXPECT_EQ(totais, QStringList({liquido}));
        EXPECT_EQ(ALado(paginas.back(), QStringLiteral("Qtde Total:")).value(0), QStringLiteral("302,00"));
    }
    ASSERT_EQ(leituras.size(), 3u);
    ASSERT_EQ(leituras[2].size(), leituras[0].size());
    for (size_t i = 0; i < leituras[0].size(); ++i)
        EXPECT_EQ(Itens(leituras[2][i]), Itens(leituras[0][i])) << "page " << i + 1;
    EXPECT_NE(Itens(leituras[1].back()), Itens(leituras[0].back())) << "the Letter paper laid the pages out anew";
    ASSERT_EQ(impressos[2].size(), impressos[0].size());
    for (size_t i = 0; i < impressos[0].size(); ++i)
        EXPECT_TRUE(MesmaFolha(impressos[2][i], impressos[0][i])) << "printed sheet " << i + 1;
}
