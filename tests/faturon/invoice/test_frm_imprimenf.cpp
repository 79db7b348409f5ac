// The invoice window on a posted demo order (offscreen), driven by keys and clicks: tabs and
// pages, a tax row edited with the total following, the saved check-box choices, printing to
// the test printer through "&Imprimir" with the number written back, a number that belongs to
// another order refused before anything prints, and the closing's write-backs.
#include "faturon/comum/arquivoini.h"
#include "faturon/comum/bases.h"
#include "faturon/controls/ctk_grade_qt.h"
#include "faturon/invoice/dadosnf.h"
#include "faturon/invoice/frm_imprimenf.h"
#include "paginex/platform/printer_test.h"
#include "tests/support/suporte_teste.h"

#include "../controls/captura_teste.h"
#include "suite_notas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace faturon;

namespace {

void tecla(int key, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString &texto = {})
{
    QWidget *foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, mod, texto);
    QApplication::sendEvent(foco, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mod, texto);
    QApplication::sendEvent(foco, &release);
}

void digita(const QString &texto)
{
    for (QChar c : texto)
        tecla(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - u'A'), Qt::NoModifier, QString(c));
}

void clica(QWidget *w, QPoint ponto)
{
    QMouseEvent press(QEvent::MouseButtonPress, ponto, w->mapToGlobal(ponto), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, ponto, w->mapToGlobal(ponto), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void clica(QWidget *w) { clica(w, w->rect().center()); }

// The texts of a page file, through the report library's dump command.
QString textosDoArquivo(const QString &arquivo)
{
    QProcess dump;
    dump.start(QStringLiteral(PAGINEX_TOOL), {QStringLiteral("dump"), arquivo});
    EXPECT_TRUE(dump.waitForFinished(60000));
    QStringList textos;
    const QJsonObject json = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();
    for (const QJsonValue pagina : json.value(QStringLiteral("Pages")).toArray())
        for (const QJsonValue item : pagina.toObject().value(QStringLiteral("Items")).toArray())
            textos << item.toObject().value(QStringLiteral("Text")).toString();
    return textos.join(QLatin1Char('|'));
}

class JanelaNota : public SuiteNotas {
protected:
    void SetUp() override
    {
        SuiteNotas::SetUp();
        // The saved choices go to the test's own program folder.
        qputenv("FATURON_HOME", QFile::encodeName(pasta.filePath(QStringLiteral("programa"))));
        auto impressoras = std::make_unique<pgx::TestPrinters>();
        impressora = impressoras->printer(0);
        pgx::setPrinters(std::move(impressoras));
    }
    void TearDown() override
    {
        pgx::setPrinters(nullptr);
        qunsetenv("FATURON_HOME");
        SuiteNotas::TearDown();
    }

    std::int32_t codigo(const char *documento)
    {
        return CodigoPedidoGravado(QString::fromLatin1(documento), TipoPedido::Pedido).value_or(0);
    }
    QString coluna(const char *documento, const char *nome)
    {
        return ConsultaValor(dbEstoque, QStringLiteral("SELECT %1 FROM Estoque WHERE Documento='%2'")
                                            .arg(QLatin1String(nome), QLatin1String(documento)))
            .debugString();
    }
    static QString exibido(frm_ImprimeNF &janela, GradeNF g, const char *linha)
    {
        const auto &linhas = janela.Nota().Grades().Grade(g).Linhas();
        for (std::size_t i = 0; i < linhas.size(); ++i)
            if (linhas[i].Nome == QLatin1String(linha))
                return janela.Grade(g)->flx_Campos->item(int(i), 1)->text();
        return QStringLiteral("<no row>");
    }
    static int linhaDe(frm_ImprimeNF &janela, GradeNF g, const char *linha)
    {
        const auto &linhas = janela.Nota().Grades().Grade(g).Linhas();
        for (std::size_t i = 0; i < linhas.size(); ++i)
            if (linhas[i].Nome == QLatin1String(linha))
                return int(i);
        return -1;
    }
    // A click on a row of a grid, which puts the editor on it.
    static void clicaLinha(frm_ImprimeNF &janela, GradeNF g, const char *linha)
    {
        QTableWidget *t = janela.Grade(g)->flx_Campos;
        const int i = linhaDe(janela, g, linha);
        ASSERT_GE(i, 0) << linha;
        t->scrollToItem(t->item(i, 0));
        clica(t->viewport(), t->visualItemRect(t->item(i, 0)).center());
    }
    static void abre(frm_ImprimeNF &janela, std::int32_t pedido)
    {
        ASSERT_TRUE(janela.Pedido(pedido));
        janela.show();
        QApplication::setActiveWindow(&janela);
        QApplication::processEvents();
    }

    MensageiroTeste mensagens;
    pgx::TestPrinter *impressora = nullptr;
};

} // namespace

TEST_F(JanelaNota, TabsPagesAndATaxEditByKeys)
{
    dbEstoque.Execute(QStringLiteral("UPDATE NFDados SET NumeroItens=2"));
    frm_ImprimeNF janela;
    abre(janela, codigo("0000000100"));
    EXPECT_EQ(janela.lbl_Documento->text(), QStringLiteral("0000000100"));
    ASSERT_EQ(janela.cmb_Notas->count(), 2);
    EXPECT_EQ(janela.cmb_Notas->itemText(1), QStringLiteral("2ª Nota"));
    EXPECT_EQ(janela.dbgItens->model()->rowCount(), 2);
    EXPECT_EQ(janela.dbgItens->model()->index(0, 1).data().toString(), QStringLiteral("001001"));
    EXPECT_EQ(exibido(janela, GradeNF::Geral, "NF"), QStringLiteral("1"));
    captura(janela, {}, "nota_fiscal_geral.png");

    // The second page by keys: its one service line, the next number; the bill stays the first's.
    janela.cmb_Notas->setFocus();
    tecla(Qt::Key_Down);
    EXPECT_EQ(janela.Nota().Pagina(), 1);
    EXPECT_EQ(janela.dbgItens->model()->rowCount(), 1);
    EXPECT_EQ(janela.dbgItens->model()->index(0, 2).data().toString(), QStringLiteral("Montagem"));
    EXPECT_EQ(exibido(janela, GradeNF::Geral, "NF"), QStringLiteral("2"));
    EXPECT_EQ(exibido(janela, GradeNF::Fatura, "FDuplicata"), QStringLiteral("1/ABC"));
    tecla(Qt::Key_Up);
    ASSERT_EQ(janela.Nota().Pagina(), 0);

    // Ctrl+Tab through the tabs up to the taxes.
    janela.Grade(GradeNF::Geral)->Editor->txt_Edicao->setFocus();
    for (int i = 0; i < 3; ++i)
        tecla(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(janela.Pastas->currentIndex(), 3);
    EXPECT_EQ(janela.Pastas->tabText(3), QStringLiteral("Cálculo de Impostos"));
    ASSERT_TRUE(janela.Grade(GradeNF::Calculos)->isVisible());
    // A grid first shown on a tab turned to has room for its values.
    QTableWidget *calculos = janela.Grade(GradeNF::Calculos)->flx_Campos;
    EXPECT_GE(calculos->columnWidth(0) + calculos->columnWidth(1), calculos->viewport()->width() * 9 / 10);

    // The first page, by hand: lines 71,82 and 81,00 (27,00 of it service) after the 10 %
    // discount, IPI 7,18 + 8,10, retained 0,41 + 0,27 + 0,18 + 0,81 on the service: 169,77.
    // Freight typed into its row: the ICMS base, the ICMS (18 %) and the total follow.
    const QString total = exibido(janela, GradeNF::Calculos, "Total");
    const QString base = exibido(janela, GradeNF::Calculos, "BaseICMS");
    EXPECT_EQ(total, QStringLiteral("169,77"));
    EXPECT_EQ(base, QStringLiteral("125,82"));
    clicaLinha(janela, GradeNF::Calculos, "Frete");
    ASSERT_EQ(QApplication::focusWidget(), janela.Grade(GradeNF::Calculos)->Editor->txt_Edicao);
    digita(QStringLiteral("50"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(exibido(janela, GradeNF::Calculos, "Frete"), QStringLiteral("50,00"));
    EXPECT_EQ(exibido(janela, GradeNF::Calculos, "BaseICMS"), QStringLiteral("175,82"));
    EXPECT_EQ(exibido(janela, GradeNF::Calculos, "ICMS"), QStringLiteral("31,65"));
    EXPECT_EQ(exibido(janela, GradeNF::Calculos, "Total"), QStringLiteral("219,77"));
    captura(janela, {}, "nota_fiscal_impostos.png");

    // A check box is saved when clicked and reloads the page (the typed freight is gone).
    clica(janela.chk_ICMS);
    EXPECT_TRUE(janela.chk_ICMS->isChecked());
    EXPECT_EQ(LeIni(QStringLiteral("Faturon"), QStringLiteral("ICMS")), QStringLiteral("1"));
    EXPECT_EQ(exibido(janela, GradeNF::Calculos, "Frete"), QStringLiteral("0,00"));
    EXPECT_NE(exibido(janela, GradeNF::Calculos, "BaseICMS"), base);   // the IPI is in it now
    EXPECT_TRUE(mensagens.caixas.empty());
}

TEST_F(JanelaNota, PrintsThroughTheWindowAndKeepsNumbersApart)
{
    frm_ImprimeNF janela;
    abre(janela, codigo("0000000100"));
    ASSERT_TRUE(janela.chk_Visualizar->isChecked());   // the default: preview first
    clica(janela.chk_Visualizar);
    EXPECT_EQ(LeIni(QStringLiteral("Faturon"), QStringLiteral("VisualizarNota")), QStringLiteral("0"));

    clica(janela.cmd_Imprimir);
    ASSERT_TRUE(mensagens.caixas.empty()) << mensagens.caixas.front().texto.toStdString();
    ASSERT_TRUE(impressora->finished());
    EXPECT_EQ(impressora->pages().size(), 1u);
    // Written back when printed, not only on closing.
    EXPECT_EQ(coluna("0000000100", "NumeroNota"), QStringLiteral("1"));
    EXPECT_EQ(coluna("0000000100", "CFOP"), QStringLiteral("5.101"));

    // What was typed into the window is what prints; printing again keeps the order's number.
    clicaLinha(janela, GradeNF::Geral, "IES");
    digita(QStringLiteral("ISENTO"));
    janela.ArquivoSaida = pasta.filePath(QStringLiteral("nota.qpg"));
    clica(janela.cmd_Imprimir);
    ASSERT_TRUE(mensagens.caixas.empty()) << mensagens.caixas.front().texto.toStdString();
    const QString pagina = textosDoArquivo(janela.ArquivoSaida);
    for (const QString &texto : {QStringLiteral("ISENTO"), exibido(janela, GradeNF::Geral, "RazaoSocial"),
                                 exibido(janela, GradeNF::Calculos, "Total")})
        EXPECT_TRUE(pagina.contains(texto)) << texto.toStdString() << " in " << pagina.toStdString();
    EXPECT_EQ(coluna("0000000100", "NumeroNota"), QStringLiteral("1"));

    // A second order given the first one's number is refused before anything prints.
    posta("0000000101");
    frm_ImprimeNF outra;
    abre(outra, codigo("0000000101"));
    EXPECT_FALSE(outra.chk_Visualizar->isChecked());   // the saved choice
    EXPECT_EQ(exibido(outra, GradeNF::Geral, "NF"), QStringLiteral("2"));
    clicaLinha(outra, GradeNF::Geral, "NF");
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(exibido(outra, GradeNF::Fatura, "Fatura"), QStringLiteral("1"));
    clica(outra.cmd_Imprimir);
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].tipo, 'E');
    EXPECT_TRUE(mensagens.caixas[0].texto.contains(QStringLiteral("0000000100"))) << mensagens.caixas[0].texto.toStdString();
    EXPECT_EQ(impressora->pages().size(), 1u);   // still the first job's
    EXPECT_EQ(coluna("0000000101", "NumeroNota"), QStringLiteral("Null"));
}

TEST_F(JanelaNota, ClosingWritesBackAndSavesOutrosWhenAsked)
{
    dbEstoque.Execute(QStringLiteral("INSERT INTO NFConfig (Nota, Codigo, Numero, Descricao) VALUES (1, 101, 101, 'Pedido do cliente')"));
    frm_ImprimeNF janela;
    EXPECT_FALSE(janela.Pedido(9999));
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_TRUE(mensagens.caixas[0].texto.contains(QStringLiteral("não existe")));
    mensagens.caixas.clear();

    abre(janela, codigo("0000000100"));
    clica(janela.chk_SalvarOutros);
    EXPECT_EQ(LeIni(QStringLiteral("Faturon"), QStringLiteral("SalvarOutros")), QStringLiteral("1"));
    janela.Pastas->setCurrentIndex(5);
    clicaLinha(janela, GradeNF::Outros, "User1");
    digita(QStringLiteral("PC123"));   // pending in the editor when the window closes
    clica(janela.cmd_Cancelar);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_TRUE(mensagens.caixas.empty());
    EXPECT_EQ(coluna("0000000100", "NumeroNota"), QStringLiteral("1"));
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT Valor FROM NotasEstoque WHERE CodigoNF=101")).debugString(),
              QStringLiteral("PC123"));
}

TEST_F(JanelaNota, OneWindowServesTheOrdersOfItsOwner)
{
    posta("0000000101");
    QWidget dono;
    dono.show();
    frm_ImprimeNF *janela = MostraNotaFiscal(&dono, codigo("0000000100"));
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->isWindow());
    EXPECT_EQ(janela->parentWidget(), &dono);

    // The next order reuses the window; the one it showed is closed as by "Fechar" first.
    EXPECT_EQ(MostraNotaFiscal(&dono, codigo("0000000101")), janela);
    EXPECT_EQ(coluna("0000000100", "NumeroNota"), QStringLiteral("1"));
    EXPECT_EQ(exibido(*janela, GradeNF::Geral, "NF"), QStringLiteral("2"));
    EXPECT_EQ(janela->lbl_Documento->text(), QStringLiteral("0000000101"));

    // An order that cannot be read is told and changes nothing.
    EXPECT_EQ(MostraNotaFiscal(&dono, 9999), nullptr);
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(janela->CodigoPedido(), codigo("0000000101"));
    EXPECT_EQ(coluna("0000000101", "NumeroNota"), QStringLiteral("Null"));
}
