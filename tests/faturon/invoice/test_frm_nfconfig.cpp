// The invoice layout window on a demo suite with the shipped layout (offscreen), driven only by
// keys and the mouse: a field's column changed and the next print of an invoice placing it
// there, an additional field added as 101, a standard field's delete refused, bad input at the
// grid, the edge cases of a save, the sheet view and the record following each other, the test
// print and the company data tab. With FATURON_CAPTURAS set, the record tab and the index are
// saved as nf-config-registro.png and catalogo-indice.png (scripts/screenshots).
#include "faturon/comum/bases.h"
#include "faturon/controls/botoes_qt.h"
#include "faturon/controls/ctk_grade_qt.h"
#include "faturon/controls/lista_qt.h"
#include "faturon/controls/registro_qt.h"
#include "faturon/invoice/dadosnf.h"
#include "faturon/invoice/folhalayoutnf.h"
#include "faturon/invoice/frm_nfconfig.h"
#include "paginex/platform/printer_test.h"
#include "tests/support/suporte_teste.h"

#include "../controls/captura_teste.h"
#include "suite_notas.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest/QTest>

using namespace faturon;

namespace {

int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

struct Mensagens : MensageiroTeste {
    Resposta escolha = Resposta::Cancela;
    QStringList escolhas;
    Resposta perguntaCancelavel(const QString &t, const QString &) override
    {
        escolhas << t;
        return escolha;
    }
    QStringList erros() const
    {
        QStringList r;
        for (const Caixa &c : caixas)
            if (c.tipo == 'E')
                r << c.texto;
        return r;
    }
};

// Rows of the record tab's grid.
enum LinhaGrade { LinhaDescricao, LinhaLinha, LinhaColuna, LinhaLargura, LinhaAltura, LinhaFonte, LinhaTamanho, LinhaTexto };

struct ItemImpresso {
    int x, y;
    QString texto;
};

class JanelaLayout : public SuiteNotas {
protected:
    void SetUp() override
    {
        SuiteNotas::SetUp();
        pgx::setPrinters(std::make_unique<pgx::TestPrinters>());
    }
    void TearDown() override
    {
        if (janela) {
            msg.resposta = true;
            msg.escolha = Mensageiro::Resposta::Nao;
            janela->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pgx::setPrinters(nullptr);
        SuiteNotas::TearDown();
    }
    void abre()
    {
        janela = new frm_NFConfig;
        janela->Abre();
        janela->show();
        QApplication::setActiveWindow(janela);
        QApplication::processEvents();
    }
    QWidget *foco() const { return janela->focusWidget() ? janela->focusWidget() : janela.data(); }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(foco(), k, m);
        QApplication::processEvents();
    }
    void ctrl(char letra) { tecla(Qt::Key(Qt::Key_A + (letra - 'A')), Qt::ControlModifier); }
    void digita(const QString &texto)
    {
        for (QChar c : texto)
            QTest::keyClick(foco(), c.toLatin1());
        QApplication::processEvents();
    }
    void clica(QWidget *w, QPoint ponto)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, ponto);
        QApplication::processEvents();
    }
    void clicaPasta(int pasta) { clica(janela->Pastas->tabBar(), janela->Pastas->tabBar()->tabRect(pasta - 1).center()); }
    // The layout record `codigo` chosen in the index, then the record tab.
    void vaiPara(int codigo)
    {
        if (janela->PastaAtual() != 1)
            clicaPasta(1);
        const auto layout = LeLayoutNF();
        int linha = 0;
        while (linha < int(layout.size()) && layout[size_t(linha)].Codigo != codigo)
            ++linha;
        ASSERT_LT(linha, int(layout.size())) << codigo;
        QTableView *v = janela->Lista->Grid();
        v->scrollTo(v->model()->index(linha, 1));
        clica(v->viewport(), v->visualRect(v->model()->index(linha, 1)).center());
        clicaPasta(2);
        ASSERT_EQ(janela->PastaAtual(), 2);
    }
    // Clicks a row of the record grid and types over its value (the editor selects it all).
    void editaLinha(int linha, const QString &texto)
    {
        QTableWidget *g = janela->VisaoGrade->flx_Campos;
        clica(g->viewport(), g->visualItemRect(g->item(linha, 1)).center());
        digita(texto);
    }
    QString valorGrade(int linha) const { return janela->Grade().TextoExibido(linha); }
    QString status() const { return janela->StatusRegistro->lbl_Msg->text(); }
    rt::Variant gravado(int codigo, const char *coluna)
    {
        dao::Recordset r = dbEstoque.OpenRecordset(
            QStringLiteral("SELECT %1 FROM NFConfig WHERE Nota=%2 AND Codigo=%3").arg(QLatin1String(coluna)).arg(Ajustes.Empresa).arg(codigo),
            dao::dbOpenSnapshot);
        return r.Eof() ? rt::Variant(QStringLiteral("<nenhum>")) : r.Value(0);
    }
    std::vector<ItemImpresso> imprime(ImpressaoNF &impressao, const NotaFiscal &nf)
    {
        const QString arquivo = pasta.filePath(QStringLiteral("nota.qpg"));
        QFile::remove(arquivo);
        QString erro;
        EXPECT_TRUE(impressao.Imprime(nf, LeLayoutNF(), {SaidaNF::Arquivo, arquivo}, erro)) << erro.toStdString();
        QProcess dump;
        dump.start(QStringLiteral(PAGINEX_TOOL), {QStringLiteral("dump"), arquivo});
        EXPECT_TRUE(dump.waitForFinished(60000));
        std::vector<ItemImpresso> itens;
        const QJsonObject json = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();
        for (const QJsonValue pagina : json.value(QStringLiteral("Pages")).toArray())
            for (const QJsonValue v : pagina.toObject().value(QStringLiteral("Items")).toArray()) {
                const QJsonObject i = v.toObject();
                if (i.contains(QStringLiteral("Text")))
                    itens.push_back({i.value(QStringLiteral("X")).toInt(), i.value(QStringLiteral("Y")).toInt(),
                                     i.value(QStringLiteral("Text")).toString()});
            }
        return itens;
    }

    Mensagens msg;
    QPointer<frm_NFConfig> janela;
};

} // namespace

// The acceptance: a field's column changed on the record tab is where the next print of an
// invoice puts it; a new field is 101; a standard field is not deleted, an additional one is.
TEST_F(JanelaLayout, ColumnNewFieldAndDelete)
{
    ImpressaoNF impressao;
    NotaFiscal nf(LeLayoutNF());
    {
        DadosNF d;
        QString erro;
        ASSERT_TRUE(LeDadosNF(CodigoPedidoGravado(QStringLiteral("0000000100"), TipoPedido::Pedido).value_or(0), d, erro));
        nf.Carrega(std::move(d), 1);
    }
    // Field 7, the recipient's name, at line 52, column 12 of the shipped layout.
    QString nome;
    for (const ItemImpresso &i : imprime(impressao, nf))
        if (i.x == twips(12) && i.y == twips(52))
            nome = i.texto;
    ASSERT_FALSE(nome.isEmpty());

    abre();
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Configuração da Nota Fiscal"));
    vaiPara(7);
    EXPECT_EQ(valorGrade(LinhaColuna), QStringLiteral("12,00"));
    editaLinha(LinhaColuna, QStringLiteral("30"));
    ctrl('G');
    EXPECT_EQ(gravado(7, "Coluna").toDouble(), 30.0);
    EXPECT_TRUE(msg.caixas.empty());
    int achados = 0;
    for (const ItemImpresso &i : imprime(impressao, nf))
        if (i.texto == nome) {
            EXPECT_EQ(i.x, twips(30));
            EXPECT_EQ(i.y, twips(52));
            ++achados;
        }
    EXPECT_EQ(achados, 1);

    // A new field: the description typed, the rest the table's defaults.
    ctrl('N');
    EXPECT_EQ(status(), QStringLiteral("Novo"));
    editaLinha(LinhaDescricao, QStringLiteral("Pedido do cliente"));
    ctrl('G');
    EXPECT_TRUE(msg.caixas.empty());
    EXPECT_EQ(gravado(101, "Descricao").toString(), QStringLiteral("Pedido do cliente"));
    EXPECT_EQ(gravado(101, "Numero").toLong(), 101);
    EXPECT_EQ(gravado(101, "NomeFonte").toString(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(status(), QStringLiteral("Edição"));

    // The first record is the origin offset: refused before any question.
    ctrl('P');
    EXPECT_EQ(janela->RecordSet().Value(QStringLiteral("Codigo")).toLong(), -20);
    ctrl('O');
    ctrl('O');   // field 1
    ctrl('E');
    EXPECT_EQ(msg.erros(), QStringList{QStringLiteral("Apenas os campos adicionais podem ser excluídos")});
    EXPECT_EQ(gravado(1, "Codigo").toLong(), 1);
    ctrl('U');
    msg.resposta = true;
    ctrl('E');
    EXPECT_EQ(gravado(101, "Codigo").toString(), QStringLiteral("<nenhum>"));
    EXPECT_EQ(msg.caixas.back().texto, QStringLiteral("Confirma a eliminação do registro?"));
}

// Values a clerk may type that would not print as typed: refused with the column named, the
// stored value kept; letters never reach a number; a font the system lacks is stored and drawn.
TEST_F(JanelaLayout, BadInputAtTheGrid)
{
    abre();
    vaiPara(7);
    struct Caso {
        int linha;
        const char *digitado;
        const char *mensagem;   // none: stored
        const char *coluna;
        rt::Variant gravado;
    };
    const Caso casos[] = {
        {LinhaColuna, "-5", "A coluna deve estar entre 0 e 239 mm.", "Coluna", 12.0},
        {LinhaColuna, "10000", "A coluna deve estar entre 0 e 239 mm.", "Coluna", 12.0},
        {LinhaLinha, "10000", "A linha deve estar entre 0 e 304 mm.", "Linha", 52.0},
        {LinhaLargura, "-5", "A largura deve estar entre 1 e 240 mm.", "Largura", 120.0},
        {LinhaTamanho, "0", "O tamanho da fonte deve estar entre 4 e 72 pontos.", "TamanhoFonte", 9.0},
        {LinhaLargura, "1a5x", nullptr, "Largura", 15.0},
        {LinhaFonte, "Fonte Inexistente", nullptr, "NomeFonte", "Fonte Inexistente"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        msg.caixas.clear();
        editaLinha(c.linha, QString::fromLatin1(c.digitado));
        // The sheet draws the value as typed, before it is saved.
        EXPECT_FALSE(janela->Folha->grab().isNull());
        ctrl('G');
        if (c.mensagem) {
            EXPECT_EQ(msg.erros(), QStringList{QString::fromUtf8(c.mensagem)});
            ctrl('X');
        } else {
            EXPECT_TRUE(msg.caixas.empty());
        }
        EXPECT_EQ(gravado(7, c.coluna).debugString().toStdString(), c.gravado.debugString().toStdString());
    }
    // The font the system lacks is drawn in another one, and the sheet says so.
    EXPECT_TRUE(janela->Folha->Folha().Avisos.join(u'\n').contains(QStringLiteral("\"Fonte Inexistente\" não existe")));
}

// The edge cases of a save, each on its record through the record tab.
TEST_F(JanelaLayout, SaveEdgeCases)
{
    abre();
    struct Caso {
        int codigo, linha;
        const char *digitado;
        const char *mensagem;       // none: saved
        const char *coluna;
        const char *gravado;        // the stored value's text
    };
    const Caso casos[] = {
        {70, LinhaTexto, "Obs", "Esse campo não permite o cadastramento de texto padrão", "Texto", "Null"},
        {72, LinhaTexto, "1", nullptr, "Texto", "1"},
        {34, LinhaLinha, "12", nullptr, "Linha", "0"},
        {-10, LinhaDescricao, "Outra", nullptr, "Descricao", "Cabeçalho e linha de item"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        msg.caixas.clear();
        vaiPara(c.codigo);
        editaLinha(c.linha, QString::fromLatin1(c.digitado));
        ctrl('G');
        if (c.mensagem) {
            EXPECT_EQ(msg.erros(), QStringList{QString::fromUtf8(c.mensagem)});
            ctrl('X');
        } else {
            EXPECT_TRUE(msg.caixas.empty());
        }
        EXPECT_EQ(gravado(c.codigo, c.coluna).debugString().toStdString(), c.gravado);
    }
    // The special record's visibility and alignment are not its to change.
    EXPECT_FALSE(janela->chk_Visivel->isEnabled());
    EXPECT_FALSE(janela->fraAlin->isEnabled());

    // An empty font name is stored as Times New Roman; the check box and an alignment option
    // are saved with the record.
    vaiPara(7);
    EXPECT_TRUE(janela->chk_Visivel->isEnabled());
    editaLinha(LinhaFonte, QString());
    tecla(Qt::Key_Delete);
    clica(janela->chk_Visivel, janela->chk_Visivel->rect().center());
    clica(janela->opt_Alin[2], janela->opt_Alin[2]->rect().center());
    ctrl('G');
    EXPECT_EQ(gravado(7, "NomeFonte").toString(), QStringLiteral("Times New Roman"));
    EXPECT_FALSE(gravado(7, "Visivel").toBool());
    EXPECT_EQ(gravado(7, "Alinhamento").toLong(), 2);
}

// A click on a box of the sheet moves to its record and a move selects the record's box; an
// edit moves its box before it is saved; leaving an edited record asks first.
TEST_F(JanelaLayout, SheetAndRecordFollowEachOther)
{
    abre();
    captura(*janela, {}, "catalogo-indice.png");
    vaiPara(7);
    FolhaLayoutNF *folha = janela->Folha;
    EXPECT_EQ(folha->CodigoSelecionado(), 7);
    clica(folha, folha->Retangulo(34).center().toPoint());
    EXPECT_EQ(janela->RecordSet().Value(QStringLiteral("Codigo")).toLong(), 34);
    EXPECT_EQ(valorGrade(LinhaDescricao), QStringLiteral("Quantidade"));
    EXPECT_EQ(folha->CodigoSelecionado(), 34);
    ctrl('O');
    EXPECT_EQ(folha->CodigoSelecionado(), 35);

    const QRectF antes = folha->Retangulo(35);
    editaLinha(LinhaColuna, QStringLiteral("20"));
    tecla(Qt::Key_Return);
    EXPECT_LT(folha->Retangulo(35).left(), antes.left());

    // Staying keeps the edit; dropping it goes to the clicked box's record.
    msg.escolha = Mensageiro::Resposta::Cancela;
    clica(folha, folha->Retangulo(7).center().toPoint());
    EXPECT_EQ(msg.escolhas.size(), 1);
    EXPECT_EQ(janela->RecordSet().Value(QStringLiteral("Codigo")).toLong(), 35);
    EXPECT_EQ(folha->CodigoSelecionado(), 35);
    msg.escolha = Mensageiro::Resposta::Nao;
    clica(folha, folha->Retangulo(7).center().toPoint());
    EXPECT_EQ(janela->RecordSet().Value(QStringLiteral("Codigo")).toLong(), 7);
    EXPECT_NE(gravado(35, "Coluna").toDouble(), 20.0);

    janela->resize(1100, 720);
    captura(*janela, {}, "nf-config-registro.png");
}

// "Imprimir Teste" prints the saved layout; the company data tab saves with save and cancel
// only, and leaving it with changes asks first.
TEST_F(JanelaLayout, TestPrintAndCompanyData)
{
    abre();
    const QString arquivo = pasta.filePath(QStringLiteral("teste.qpg"));
    janela->SaidaTeste = {SaidaNF::Arquivo, arquivo};
    vaiPara(7);
    clica(janela->cmd_ImprimeTeste, janela->cmd_ImprimeTeste->rect().center());
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_TRUE(msg.caixas.empty());

    clicaPasta(3);
    ASSERT_EQ(janela->PastaAtual(), 3);
    EXPECT_EQ(janela->Ferramentas->Barra().EstadoPintado().mid(1, 4), QStringLiteral("0101"));
    QTableWidget *g = janela->GradeConfig->flx_Campos;
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("Itens por Nota"));
    clica(g->viewport(), g->visualItemRect(g->item(1, 1)).center());
    digita(QStringLiteral("5"));
    ctrl('N');   // not on this tab
    EXPECT_EQ(janela->RegConfig.Status(), StatusEdicao);
    msg.escolha = Mensageiro::Resposta::Sim;
    clicaPasta(1);
    EXPECT_EQ(msg.escolhas.size(), 1);
    EXPECT_EQ(janela->PastaAtual(), 1);
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT NumeroItens FROM NFDados WHERE Codigo=%1").arg(Ajustes.Empresa)).toLong(), 5);
}
