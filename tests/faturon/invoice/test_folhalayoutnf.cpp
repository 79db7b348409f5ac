// The sheet view of the invoice layout (offscreen): the shipped layout drawn inside the sheet
// and compared with a golden image at 96 dpi, a click selecting a box, and stored values that
// cannot print as they are drawn where the printing puts them. With FATURON_CAPTURAS set, the
// view is saved as nf-folha.png (scripts/screenshots).
#include "faturon/invoice/dadosnf.h"
#include "faturon/invoice/folhalayoutnf.h"
#include "tests/support/ouro_teste.h"

#include "../controls/captura_teste.h"
#include "casos_layout.h"
#include "suite_notas.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace faturon;

namespace {

void clica(QWidget *w, QPointF ponto)
{
    QMouseEvent press(QEvent::MouseButtonPress, ponto, w->mapToGlobal(ponto), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, ponto, w->mapToGlobal(ponto), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

const CampoFolhaNF *campo(const FolhaNF &f, int codigo)
{
    for (const CampoFolhaNF &c : f.Campos)
        if (c.Codigo == codigo)
            return &c;
    return nullptr;
}

class FolhaLayout : public SuiteNotas {};

} // namespace

TEST_F(FolhaLayout, ShippedLayoutInsideTheSheet)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        << "the Liberation fonts (fonts-liberation2) are needed";
    FolhaLayoutNF folha;
    folha.MostraLayout(LeLayoutNF());
    const QRectF papel(0, 0, LarguraFolhaNF, AlturaFolhaNF);
    int visiveis = 0;
    for (const CampoFolhaNF &c : folha.Folha().Campos) {
        EXPECT_TRUE(papel.contains(c.Caixa)) << c.Numero;
        visiveis += c.Visivel;
    }
    EXPECT_GT(visiveis, 70);
    // Nothing in the shipped layout needs to be brought into range.
    EXPECT_TRUE(folha.Folha().Avisos.isEmpty()) << folha.Folha().Avisos.join(QLatin1Char('\n')).toStdString();
    ComparaComOuro(folha.Imagem(96), QStringLiteral(FIXTURES_DIR "/folha-padrao.png"));
}

// A click on a box selects it and reports its code; the window's selection highlights a field
// that does not print; a click off every box changes nothing.
TEST_F(FolhaLayout, ClickSelectsTheBox)
{
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Configuração da Nota Fiscal — folha"));
    auto *folha = new FolhaLayoutNF(&janela);
    (new QVBoxLayout(&janela))->addWidget(folha);
    janela.resize(560, 720);
    folha->MostraLayout(LeLayoutNF());
    janela.show();
    std::vector<int> clicados;
    QObject::connect(folha, &FolhaLayoutNF::CodigoClicado, [&](int codigo) { clicados.push_back(codigo); });

    for (int codigo : {7, 34, 52}) {
        const QRectF r = folha->Retangulo(codigo);
        ASSERT_FALSE(r.isEmpty()) << codigo;
        EXPECT_TRUE(QRectF(folha->rect()).contains(r)) << codigo;
        clica(folha, r.center());
        EXPECT_EQ(folha->CodigoSelecionado(), codigo);
    }
    EXPECT_EQ(clicados, (std::vector<int>{7, 34, 52}));
    clica(folha, QPointF(2, 2));
    EXPECT_EQ(folha->CodigoSelecionado(), 52);
    EXPECT_EQ(clicados.size(), 3u);

    EXPECT_TRUE(folha->Retangulo(25).isEmpty());   // reserved, not printed
    folha->SelecionaCodigo(25);
    EXPECT_FALSE(folha->Retangulo(25).isEmpty());
    folha->SelecionaCodigo(9999);
    EXPECT_EQ(folha->CodigoSelecionado(), 0);

    folha->SelecionaCodigo(7);
    captura(janela, {}, "nf-folha.png");
}

// Every case of the table lands where the printing puts it, with its reason, and draws.
TEST_F(FolhaLayout, OutOfRangeValuesDrawnOnTheSheet)
{
    const auto layout = LeLayoutNF();
    FolhaLayoutNF folha;
    folha.resize(300, 380);
    const QRectF papel(0, 0, LarguraFolhaNF, AlturaFolhaNF);
    for (const CasoLayoutRuim &c : CasosLayoutRuim()) {
        SCOPED_TRACE(testing::Message() << "record " << c.codigo << ": " << c.aviso);
        folha.MostraLayout(ComCaso(layout, c));
        folha.SelecionaCodigo(7);
        const CampoFolhaNF *nome = campo(folha.Folha(), 7);
        ASSERT_TRUE(nome);
        EXPECT_EQ(nome->Caixa, c.caixa);
        if (c.aviso) {
            EXPECT_TRUE(folha.Folha().Avisos.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.aviso)))
                << folha.Folha().Avisos.join(QLatin1Char('\n')).toStdString();
        }
        for (const CampoFolhaNF &f : folha.Folha().Campos)
            EXPECT_TRUE(papel.contains(f.Caixa)) << f.Numero;
        EXPECT_FALSE(folha.grab().isNull());
    }
}

// A record without a position or size is named and left out; the others still draw.
TEST_F(FolhaLayout, MissingValueLeavesOnlyThatField)
{
    auto layout = LeLayoutNF();
    for (RegistroLayoutNF &r : layout)
        if (r.Codigo == 7)
            r.Largura = rt::Variant::null();
    FolhaLayoutNF folha;
    folha.MostraLayout(layout);
    EXPECT_EQ(folha.Folha().Falta, QStringLiteral("o registro 7 do layout não tem largura"));
    EXPECT_FALSE(campo(folha.Folha(), 7));
    EXPECT_TRUE(campo(folha.Folha(), 8));
}
