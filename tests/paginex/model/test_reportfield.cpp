/*
 * Exercises a report field placed in a detail band: the defaults of a new field, the format, wrap
 * and alignment presets each TipoCampo brings, the clamping its setters do, how its height snaps
 * to whole text lines, and when its Change event fires. The fixture builds the report, then the
 * detail band, then the field, so every test starts from a field that already has a container.
 */
#include "ambiente.h"

using namespace pgx;

class CampoTeste : public ModeloTeste {
protected:
    void SetUp() override
    {
        ModeloTeste::SetUp();
        // The report control is made before the band, because a band links to the report it finds
        // on the form.
        relatorio();
        detalhe = secao("Detalhe", secDetalhe);
        // The field's name also becomes its initial Caption, which DefaultsOfANewField checks.
        campo = form->adiciona<ReportField>("fldValor", detalhe);
    }
    ReportSection *detalhe = nullptr;
    ReportField *campo = nullptr;
};

TEST_F(CampoTeste, DefaultsOfANewField)
{
    EXPECT_TRUE(campo->Mostrar());
    EXPECT_TRUE(campo->UltimoValor().isNull());
    EXPECT_TRUE(campo->MostrarSeRepetir());
    EXPECT_FALSE(campo->Formula());
    EXPECT_FALSE(campo->WordWrap());
    EXPECT_EQ(campo->Alignment(), 0);
    EXPECT_EQ(campo->TipoCampo(), tipoTexto);
    EXPECT_EQ(campo->Formato(), "");
    EXPECT_EQ(campo->Campo(), "");
    EXPECT_EQ(campo->Linhas(), 1);
    EXPECT_EQ(campo->Font(), form->font());
    EXPECT_EQ(campo->ForeColor(), 0u);
    EXPECT_EQ(campo->BackColor(), 0x00FFFFFFu);
    EXPECT_EQ(campo->BordaCor(), 0u);
    EXPECT_FALSE(campo->TamanhoAuto());
    EXPECT_EQ(campo->TextoRepetir(), "");
    EXPECT_TRUE(campo->Imprimir());
    EXPECT_EQ(campo->Rotacao(), 0);
    EXPECT_DOUBLE_EQ(campo->ValorAcumulado(), 0);
    EXPECT_EQ(campo->AlinhamentoVertical(), alvTopo);
    EXPECT_FALSE(campo->AlturaLivre());
    EXPECT_EQ(campo->BordaLargura(), 1);
    EXPECT_EQ(campo->BordaEstilo(), esbSolido);
    EXPECT_FALSE(campo->Justificar());
    EXPECT_EQ(campo->Borda(), brdNenhuma);
    EXPECT_EQ(campo->Acumulador(), tacDesligado);
    EXPECT_DOUBLE_EQ(campo->Width(), 480);
    // Height is not a fixed default but the fitted height of one line in the form's font, so it is
    // compared against alturaAjustada(1) rather than a constant.
    EXPECT_DOUBLE_EQ(campo->Height(), campo->alturaAjustada(1));
    EXPECT_EQ(campo->Container(), detalhe);
    EXPECT_EQ(campo->Caption(), "fldValor");
    const auto *caption = ReportField::tabela().byName("Caption");
    // The table's Caption default is computed from the field itself, so it reads back the field's
    // own name.
    EXPECT_EQ(caption->defaultValue(*campo).toString(), "fldValor");
    EXPECT_EQ(ReportField::tabela().byName("BordaLargura")->persisted, "BordaLagura");
}

TEST_F(CampoTeste, TipoCampoPresets)
{
    const struct {
        TTipoCampo tipo;
        const char *formato;
        bool wordWrap;
        int alignment;
    } casos[] = {
        {tipoMoeda, "Standard", false, 1},  {tipoData, "Short Date", false, 2}, {tipoHora, "hh:nn", false, 2},
        {tipoNatural, "0;0", false, 1},     {tipoInteiro, "0", false, 1},       {tipoDecimal, "Fixed", false, 1},
        {tipoMemo, "", true, 0},            {tipoBooleano, "\"Sim\";\"Sim\";\"Não\";", false, 2},
        {tipoTexto, "", false, 0},
    };
    for (const auto &c : casos) {
        // Alignment and WordWrap are first set to values the preset has to overwrite, so each case
        // proves the preset was applied rather than left over from the previous case; for
        // tipoMemo, for example, WordWrap starts false and must end true.
        campo->setAlignment(1);
        campo->setWordWrap(!c.wordWrap);
        campo->setTipoCampo(c.tipo);
        EXPECT_EQ(campo->TipoCampo(), c.tipo);
        EXPECT_EQ(campo->Formato(), QString::fromUtf8(c.formato)) << c.tipo;
        EXPECT_EQ(campo->WordWrap(), c.wordWrap) << c.tipo;
        EXPECT_EQ(campo->Alignment(), c.alignment) << c.tipo;
    }
    // Outside 0..8 the value is stored without a preset.
    campo->setFormato("0.00");
    campo->setTipoCampo(TTipoCampo(12));
    EXPECT_EQ(campo->TipoCampo(), 12);
    EXPECT_EQ(campo->Formato(), "0.00");
}

TEST_F(CampoTeste, AssignmentRules)
{
    // Only some angles are accepted: 45 falls back to 0, while 270 is kept.
    campo->setRotacao(45);
    EXPECT_EQ(campo->Rotacao(), 0);
    campo->setRotacao(270);
    EXPECT_EQ(campo->Rotacao(), 270);
    // A negative border width is raised to 0, and a line count of 0 is raised to 1.
    campo->setBordaLargura(-2);
    EXPECT_EQ(campo->BordaLargura(), 0);
    campo->setLinhas(0);
    EXPECT_EQ(campo->Linhas(), 1);
    // TamanhoAuto and a fixed line count exclude each other: setting 3 lines turns TamanhoAuto off
    // and refits the height to 3 lines, and turning TamanhoAuto back on resets Linhas to 1.
    campo->setTamanhoAuto(true);
    campo->setLinhas(3);
    EXPECT_FALSE(campo->TamanhoAuto());
    EXPECT_DOUBLE_EQ(campo->Height(), campo->alturaAjustada(3));
    campo->setTamanhoAuto(true);
    EXPECT_EQ(campo->Linhas(), 1);
    // The accumulator adds signed amounts: 0 + 2.5 - 1 = 1.5.
    campo->IncrementaAcumulador(2.5);
    campo->IncrementaAcumulador(-1);
    EXPECT_DOUBLE_EQ(campo->ValorAcumulado(), 1.5);
    // A width of 10 is raised to 30.
    campo->setWidth(10);
    EXPECT_DOUBLE_EQ(campo->Width(), 30);
}

TEST_F(CampoTeste, HeightIsAWholeNumberOfLines)
{
    const double linha = campo->alturaAjustada(1);
    EXPECT_GT(linha, 0);
    // Borders on top and bottom add their width in pixels.
    campo->setBordaLargura(2);
    campo->setBorda(brdRetangulo);
    EXPECT_DOUBLE_EQ(campo->Height(), linha + 4 * 15);
    campo->setBorda(brdNenhuma);
    // A designer's resize becomes whole lines (at least 1, at most 255).
    campo->setHeight(linha * 3.7);
    EXPECT_EQ(campo->Linhas(), 3);
    EXPECT_DOUBLE_EQ(campo->Height(), linha * 3);
    // 5 twips is less than one line, so the height becomes the minimum of 1 line.
    campo->setHeight(5);
    EXPECT_EQ(campo->Linhas(), 1);
    campo->setHeight(linha * 1000);
    EXPECT_EQ(campo->Linhas(), 255);
    // A bigger font re-fits the height.
    campo->setHeight(linha);
    // At 20 points one line is taller than two lines of the default font, so with Linhas still 1
    // the height is refitted upward.
    QFont grande = campo->Font();
    grande.setPointSize(20);
    campo->setFonte(grande);
    EXPECT_GT(campo->Height(), linha * 2);
    // A free height is kept as given.
    campo->setAlturaLivre(true);
    // Linhas stays at 1 rather than being derived from 1234.
    campo->setHeight(1234);
    EXPECT_DOUBLE_EQ(campo->Height(), 1234);
    EXPECT_EQ(campo->Linhas(), 1);
}

namespace {
// Counts Change notifications so the test can tell design-time edits from run-time ones.
struct Mudancas : EventosCampo {
    int vezes = 0;
    void Change(QObject *) override { ++vezes; }
};
} // namespace

TEST_F(CampoTeste, ChangeIsRaisedAtRunTimeOnly)
{
    Mudancas ev;
    campo->setEventos(&ev);
    // At design time, setting Campo raises nothing.
    campo->setCampo("valor");
    EXPECT_EQ(ev.vezes, 0);
    form->setModoExecucao(true);
    campo->setCampo("total");
    EXPECT_EQ(ev.vezes, 1);
    campo->setCaption("x");   // Campo is set: no Change
    EXPECT_EQ(ev.vezes, 1);
    // At run time, clearing Campo raises Change, and once Campo is empty a Caption change raises
    // it too, which takes the count from 1 to 3.
    campo->setCampo("");
    campo->setCaption("y");
    EXPECT_EQ(ev.vezes, 3);
}
