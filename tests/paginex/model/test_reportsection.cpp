/*
 * Tests the report band: the defaults of a new band, which kinds may appear only once, and how
 * Tipo constrains Ordem and the break, grow and repeat flags. It also checks how a band finds its
 * report and names and colours itself. Bands are added to the fixture's form, and several tests
 * delete a band after use so its kind is free again for the next case.
 */
#include "ambiente.h"

using namespace pgx;

TEST_F(ModeloTeste, SectionDefaultsOfANewBand)
{
    relatorio();
    // Added without a kind, the band starts as secNone with Ordem 0.
    ReportSection *s = form->adiciona<ReportSection>("Secao");
    EXPECT_EQ(s->Tipo(), secNone);
    EXPECT_TRUE(s->Mostrar());
    EXPECT_EQ(s->Ordem(), 0);
    EXPECT_FALSE(s->QuebraAntes());
    EXPECT_FALSE(s->QuebraDepois());
    EXPECT_FALSE(s->AutoExpandir());
    EXPECT_FALSE(s->AutoEncolher());
    EXPECT_FALSE(s->RepetirSecao());
    EXPECT_EQ(s->BackColor(), 0x00FFFFFFu);
    EXPECT_EQ(s->Align(), 1);
    EXPECT_DOUBLE_EQ(s->Height(), 560);
    // A new band spans the full form width in twips.
    EXPECT_DOUBLE_EQ(s->Width(), form->larguraTwips());
    EXPECT_EQ(s->relMain(), form->relatorio());
    // The persisted default of Tipo is the detail, unlike a new band's 0.
    EXPECT_EQ(ReportSection::tabela().byName("Tipo")->defaultValue(*s).toLong(), 4);
}

TEST_F(ModeloTeste, SectionKindsThatMustBeUnique)
{
    relatorio();
    // For each unique kind, a second band is created as a group footer and then asked to take the
    // kind already in use; the change is refused, and the band keeps secRodapeGrupo.
    for (TSecao tipo : {secTitulo, secCabecalho, secDetalhe, secTotal, secRodape, secSumario}) {
        ReportSection *primeira = secao(QStringLiteral("A%1").arg(tipo), tipo);
        ASSERT_EQ(primeira->Tipo(), tipo);
        ReportSection *segunda = secao(QStringLiteral("B%1").arg(tipo), secRodapeGrupo);
        segunda->setTipo(tipo);
        EXPECT_EQ(segunda->Tipo(), secRodapeGrupo) << tipo;
    }
    // Group bands repeat freely.
    ReportSection *g1 = secao("G1", secCabecalhoGrupo);
    ReportSection *g2 = secao("G2", secCabecalhoGrupo);
    EXPECT_EQ(g1->Tipo(), secCabecalhoGrupo);
    EXPECT_EQ(g2->Tipo(), secCabecalhoGrupo);
}

TEST_F(ModeloTeste, SectionAssignmentRules)
{
    relatorio();
    ReportSection *s = secao("S", secNone);
    s->setOrdem(2);
    // Becoming a group header sets Ordem to 1; a group footer raises an Ordem of 0 to 1, and a
    // detail band keeps Ordem at 0 whatever is set.
    s->setTipo(secCabecalhoGrupo);
    EXPECT_EQ(s->Ordem(), 1);   // Tipo 3 sets Ordem to 1 even when it was 2
    s->setTipo(secRodapeGrupo);
    s->setOrdem(0);
    EXPECT_EQ(s->Ordem(), 1);
    ReportSection *d = secao("D", secDetalhe);
    d->setOrdem(5);
    EXPECT_EQ(d->Ordem(), 0);
    // Deleting the detail band lets a later band in the loop take secDetalhe.
    delete d;

    // QuebraAntes True only for kinds 3..6 or outside 1..8; QuebraDepois True refused for 2, 6, 7, 8.
    struct Caso {
        TSecao tipo;
        bool antes;
        bool depois;
        bool auto_;
        bool repetir;
    };
    const Caso casos[] = {
        {secTitulo, false, true, false, false},        {secCabecalho, false, false, true, false},
        {secCabecalhoGrupo, true, true, true, true},   {secDetalhe, true, true, true, false},
        {secRodapeGrupo, true, true, true, false},     {secTotal, true, false, true, false},
        {secRodape, false, false, false, false},       {secSumario, false, false, false, false},
        {secNone, true, true, true, true},
    };
    // Each flag is asked to turn on after Tipo is set, and whether it sticks depends on the kind;
    // AutoExpandir and AutoEncolher share one expected value, and turning QuebraAntes off works
    // for every kind listed.
    for (const Caso &c : casos) {
        ReportSection *x = form->adiciona<ReportSection>("X");
        x->setTipo(c.tipo);
        ASSERT_EQ(x->Tipo(), c.tipo);
        x->setQuebraAntes(true);
        x->setQuebraDepois(true);
        x->setAutoExpandir(true);
        x->setAutoEncolher(true);
        x->setRepetirSecao(true);
        EXPECT_EQ(x->QuebraAntes(), c.antes) << c.tipo;
        EXPECT_EQ(x->QuebraDepois(), c.depois) << c.tipo;
        EXPECT_EQ(x->AutoExpandir(), c.auto_) << c.tipo;
        EXPECT_EQ(x->AutoEncolher(), c.auto_) << c.tipo;
        EXPECT_EQ(x->RepetirSecao(), c.repetir) << c.tipo;
        x->setQuebraAntes(false);
        EXPECT_FALSE(x->QuebraAntes());
        delete x;
    }
}

TEST_F(ModeloTeste, SettingTipoClearsBreaksThatDoNotApply)
{
    relatorio();
    struct Caso {
        TSecao tipo;
        bool antes;
        bool depois;
    };
    const Caso casos[] = {{secTitulo, false, true}, {secCabecalho, false, false}, {secTotal, true, false},
                          {secRodape, false, false}, {secSumario, false, false}, {secDetalhe, true, true}};
    for (const Caso &c : casos) {
        ReportSection *x = form->adiciona<ReportSection>("X");
        // Both breaks are switched on while the band has no kind, then setTipo clears the ones its
        // new kind does not allow; a detail band keeps both.
        x->setQuebraAntes(true);
        x->setQuebraDepois(true);
        x->setTipo(c.tipo);
        EXPECT_EQ(x->QuebraAntes(), c.antes) << c.tipo;
        EXPECT_EQ(x->QuebraDepois(), c.depois) << c.tipo;
        delete x;
    }
}

TEST_F(ModeloTeste, SectionLinksToTheReportAndNamesItsBand)
{
    // A band created before the report has no link; Refresh finds the report that now exists.
    ReportSection *semRelatorio = secao("S", secDetalhe);
    EXPECT_EQ(semRelatorio->relMain(), nullptr);
    ReportMain *r = relatorio();
    semRelatorio->Refresh();
    EXPECT_EQ(semRelatorio->relMain(), r);
    // Passing a band rather than a report clears the link.
    semRelatorio->setRelMain(semRelatorio);   // not a report: clears the link
    EXPECT_EQ(semRelatorio->relMain(), nullptr);

    const struct {
        TSecao tipo;
        const char *nome;
        Cor cor;
    } casos[] = {{secTitulo, "Título", 0x00FFE0FF},          {secCabecalho, "Cabeçalho", 0x00E0FFFF},
                 {secCabecalhoGrupo, "1 Cabeçalho do Grupo", 0x00FFE0E0}, {secDetalhe, "Detalhe", 0x00E0FFE0},
                 {secRodapeGrupo, "1 Rodapé do Grupo", 0x00FFE0E0}, {secTotal, "Total Geral", 0x00E0E0FF},
                 {secRodape, "Rodapé", 0x00E0FFFF},            {secSumario, "Sumário", 0x00FFE0FF},
                 {secNone, "Indefinido", 0x00E0E0E0}};
    // Band "S" is still the detail, so the secDetalhe case is refused and skipped.
    for (const auto &c : casos) {
        ReportSection *x = form->adiciona<ReportSection>("X");
        x->setTipo(c.tipo);
        if (x->Tipo() != c.tipo)
            continue;   // detail taken by the first band
        // Group band names start with their Ordem, which setTipo has set to 1.
        EXPECT_EQ(x->nomeDaFaixa(), QString::fromUtf8(c.nome));
        EXPECT_EQ(x->corDaFaixa(), c.cor);
        // A hidden band takes the same colour as a band of no kind, whatever its Tipo.
        x->setMostrar(false);
        EXPECT_EQ(x->corDaFaixa(), 0x00E0E0E0u);
        delete x;
    }
}
