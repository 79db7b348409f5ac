/*
 * Checks the late-binding layer of ReportMain, ReportSection and ReportField. Each class's member
 * table must map fixed names to fixed dispatch identifiers, and lookups must ignore case. invoke
 * must reach the same values that the typed getters, setters and Qt meta-object expose. Puts go
 * through invoke and are read back through the typed getters, so the coercion and clamping done by
 * each setter show up here. A separate test pins the error code invoke returns for each kind of
 * failed call. The tests use the ModeloTeste fixture's form, relatorio and secao helpers.
 */
#include "ambiente.h"

#include "paginex/model/controlesdesenho.h"

#include <QMetaProperty>

using namespace pgx;

namespace {

// Looks up each expected name in C::tabela() and compares the entry's dispid. The ASSERT returns
// from this helper on a missing name, so m is never dereferenced as null. The upper-cased lookup
// must return the very same entry pointer, so a case-insensitive lookup has to land on the same
// table row.
template <class C>
void identificadores(const std::vector<std::pair<const char *, std::int64_t>> &esperados)
{
    for (const auto &[nome, id] : esperados) {
        const auto *m = C::tabela().byName(QString::fromLatin1(nome));
        ASSERT_NE(m, nullptr) << nome;
        EXPECT_EQ(m->dispid, std::int32_t(id)) << nome;
        EXPECT_EQ(C::tabela().byName(QString::fromLatin1(nome).toUpper()), m) << "names ignore case";
    }
}

// Every property that has a Q_PROPERTY reads the same through late binding.
template <class C>
void mesmosValores(C &c)
{
    const QMetaObject *mo = c.metaObject();
    int comparados = 0;
    // Only readable properties that also have a Q_PROPERTY of the same name are compared. The
    // meta-object read is the typed reference and invoke's PropertyGet result is the late-bound
    // value. Write-only members and names without a Q_PROPERTY are skipped.
    for (const auto &m : C::tabela().members()) {
        if (m.kind != MemberKind::Property || !(m.access & AccessRead))
            continue;
        const int i = mo->indexOfProperty(m.name.toLatin1().constData());
        if (i < 0)
            continue;
        const QVariant tipado = mo->property(i).read(&c);
        const InvokeResult r = c.invoke(m.dispid, InvokeKind::PropertyGet, {});
        ASSERT_TRUE(r.ok()) << m.name.toStdString();
        // Strings and bools are compared as such. Every other type is compared as a double, so
        // integer, enumerated and float properties share one branch.
        if (tipado.typeId() == QMetaType::QString)
            EXPECT_EQ(r.value.toString(), tipado.toString()) << m.name.toStdString();
        else if (tipado.typeId() == QMetaType::Bool)
            EXPECT_EQ(r.value.toBool(), tipado.toBool()) << m.name.toStdString();
        else
            EXPECT_DOUBLE_EQ(r.value.toDouble(), tipado.toDouble()) << m.name.toStdString();
        ++comparados;
    }
    // At least six properties must be compared. If the table names stop matching the Q_PROPERTY
    // names, the test fails here instead of passing with nothing checked.
    EXPECT_GT(comparados, 5);
}

} // namespace

// Pins each listed member's dispatch identifier, so changing a value in a member table fails this
// test. The small identifiers 1 to 10 belong to names such as Erro, which invoke refuses to call
// as a method (see DispatchErrors).
TEST(Identificadores, FixedMemberIdentifiers)
{
    identificadores<ReportMain>({
        {"EmAndamento", 0x68030000}, {"PaginaAtual", 0x68030001}, {"AlturaUtil", 0x68030002},
        {"LarguraUtil", 0x68030003}, {"Recordset", 0x68030004}, {"AlturaPapel", 0x68030005},
        {"LarguraPapel", 0x68030006}, {"UsarPapelAtual", 0x68030007}, {"Copias", 0x68030008},
        {"Titulo", 0x68030009}, {"MargemInferior", 0x6803000A}, {"MargemSuperior", 0x6803000B},
        {"MargemDireita", 0x6803000C}, {"MargemEsquerda", 0x6803000D}, {"Orientacao", 0x6803000E},
        {"Escala", 0x6803000F}, {"Regua", 0x68030010}, {"Divisao", 0x68030011}, {"Pagina", 0x68030012},
        {"TipoColunas", 0x68030022}, {"NumeroColunas", 0x68030023}, {"NomeImpressora", 0x68030024},
        {"PaginaReal", 0x68030025}, {"NumeroRegistros", 0x68030021}, {"PaginaFinal", 0x6803002E},
        {"PaginaInicial", 0x6803002F}, {"Visualizar", 0x68030030}, {"Salvar", 0x68030031},
        {"Imprimir", 0x68030032}, {"HTMLUnico", 0x68030033}, {"Resolucao", 0x68030034},
        {"OrigemPapel", 0x68030035}, {"Cores", 0x68030036}, {"Duplex", 0x68030037},
        {"SelecionarImpressora", 0x68030038}, {"ModoSilencioso", 0x68030039}, {"LimiteCopias", 0x6803003A},
        {"NomeArquivo", 0x6803002D}, {"Ativar", 0x60030020}, {"MostraSecoes", 0x6003002C},
        {"IniciarRelatorio", 1}, {"Continua", 2}, {"ImprimiuRegistro", 3}, {"FormulaGrupo", 4},
        {"FormulaCampo", 5}, {"IniciarGrupo", 6}, {"ValidarRegistro", 7}, {"Erro", 8},
        {"FormatarControle", 9}, {"IniciarSecao", 10},
    });
    // Each class has its own table, so a name shared between classes can carry different
    // identifiers. For example, Refresh is 0x60030010 on a section but -550 on a field.
    identificadores<ReportSection>({
        {"Controls", 0x68030000}, {"RelMain", 0x68030001}, {"Ordem", 0x68030002}, {"QuebraDepois", 0x68030003},
        {"QuebraAntes", 0x68030004}, {"Mostrar", 0x68030005}, {"Tipo", 0x68030006}, {"AutoExpandir", 0x68030011},
        {"AutoEncolher", 0x68030012}, {"RepetirSecao", 0x68030013}, {"BackColor", -501}, {"Refresh", 0x60030010},
    });
    identificadores<ReportField>({
        {"Mostrar", 0x68030000}, {"UltimoValor", 0x68030001}, {"MostrarSeRepetir", 0x68030002},
        {"Formula", 0x68030003}, {"WordWrap", 0x68030004}, {"Alignment", 0x68030005}, {"TipoCampo", 0x68030006},
        {"Formato", 0x68030007}, {"Campo", 0x68030008}, {"Linhas", 0x68030009}, {"Font", -512},
        {"ForeColor", -513}, {"Caption", -518}, {"BackColor", -501}, {"BordaCor", -503}, {"Refresh", -550},
        {"TamanhoAuto", 0x6803FE01}, {"TextoRepetir", 0x6803FE02}, {"Imprimir", 0x6803FE03},
        {"Rotacao", 0x6803FE04}, {"ValorAcumulado", 0x6803FE05}, {"AlinhamentoVertical", 0x6803FE06},
        {"AlturaLivre", 0x6803FE07}, {"BordaLargura", 0x6803FE08}, {"BordaEstilo", 0x6803FE09},
        {"Justificar", 0x6803FE0A}, {"Borda", 0x6803FE0B}, {"Acumulador", 0x6803FE0C},
        {"IncrementaAcumulador", 0x6003FE1B}, {"Change", 1},
    });
}

TEST_F(ModeloTeste, DispatchReachesTheTypedValues)
{
    ReportMain *r = relatorio();
    ReportSection *s = secao("Detalhe", secDetalhe);
    ReportField *f = form->adiciona<ReportField>("fld", s);

    // Each case puts one value by identifier, then checks through the typed getter what the setter
    // kept, which may differ from what was put. Copias -2 keeps 1, and Escala 9 leaves
    // scmPolegadas. PaginaFinal 2 gives 4 because PaginaInicial was set to 4 by an earlier case.
    // Ordem 3 gives 0 on the only section, Rotacao 45 gives 0 while 90 is kept, and BordaLargura
    // -2 gives 0. The string "12,5" is read with a comma decimal separator as 12.5.
    const struct {
        Controle *c;
        std::int32_t id;
        rt::Variant valor;
        // The cases run in array order on the same r, s and f, so a later check can depend on an
        // earlier put. Putting TipoCampo 1 also changes Formato and Alignment.
        std::function<bool()> confere;
    } casos[] = {
        {r, ReportMain::DispCopias, 3, [&] { return r->Copias() == 3; }},
        {r, ReportMain::DispCopias, -2, [&] { return r->Copias() == 1; }},
        {r, ReportMain::DispTitulo, "Vendas", [&] { return r->Titulo() == "Vendas"; }},
        {r, ReportMain::DispMargemEsquerda, "12,5", [&] { return std::abs(r->MargemEsquerda() - 12.5) < 1e-4; }},
        {r, ReportMain::DispPaginaReal, true, [&] { return r->PaginaReal(); }},
        {r, ReportMain::DispEscala, 5, [&] { return r->Escala() == scmPolegadas; }},
        {r, ReportMain::DispEscala, 9, [&] { return r->Escala() == scmPolegadas; }},
        {r, ReportMain::DispDivisao, 0.5, [&] { return r->Divisao() == 0.5f; }},
        {r, ReportMain::DispNumeroColunas, 3, [&] { return r->NumeroColunas() == 3; }},
        {r, ReportMain::DispPaginaInicial, 4, [&] { return r->PaginaInicial() == 4; }},
        {r, ReportMain::DispPaginaFinal, 2, [&] { return r->PaginaFinal() == 4; }},
        {s, ReportSection::DispQuebraAntes, true, [&] { return s->QuebraAntes(); }},
        {s, ReportSection::DispOrdem, 3, [&] { return s->Ordem() == 0; }},
        {s, ReportSection::DispBackColor, 0x00C0FFC0, [&] { return s->BackColor() == 0x00C0FFC0u; }},
        {f, ReportField::DispTipoCampo, 1, [&] { return f->Formato() == "Standard" && f->Alignment() == 1; }},
        {f, ReportField::DispRotacao, 45, [&] { return f->Rotacao() == 0; }},
        {f, ReportField::DispRotacao, 90, [&] { return f->Rotacao() == 90; }},
        {f, ReportField::DispBordaLargura, -2, [&] { return f->BordaLargura() == 0; }},
        {f, ReportField::DispCampo, "valor", [&] { return f->Campo() == "valor"; }},
        {f, ReportField::DispUltimoValor, rt::Variant::null(), [&] { return f->UltimoValor().isNull(); }},
    };
    for (const auto &c : casos) {
        const InvokeResult res = c.c->invoke(c.id, InvokeKind::PropertyPut, {c.valor});
        // An adjusted value still counts as a successful put. Only the calls in DispatchErrors
        // return an error.
        EXPECT_TRUE(res.ok()) << std::hex << c.id << " error " << std::dec << res.error;
        EXPECT_TRUE(c.confere()) << std::hex << c.id << " " << c.valor.debugString().toStdString();
    }
    // The late-bound reads are compared after all the puts above, so they are checked on changed,
    // non-default state.
    mesmosValores(*r);
    mesmosValores(*s);
    mesmosValores(*f);

    // Methods.
    EXPECT_TRUE(f->invoke(ReportField::DispIncrementaAcumulador, InvokeKind::Method, {2.5}).ok());
    // Methods can be called by identifier or by name. The argument "1,5" is converted to 1.5, so
    // the accumulator holds 2.5 + 1.5 = 4.0.
    EXPECT_TRUE(f->invoke("IncrementaAcumulador", InvokeKind::Method, {"1,5"}).ok());
    EXPECT_DOUBLE_EQ(f->ValorAcumulado(), 4.0);
    EXPECT_TRUE(r->invoke(ReportMain::DispAtivar, InvokeKind::Method, {}).ok());
}

// Each line provokes one failure: an unknown identifier, an unknown name, an event name called as
// a method, a put on read-only EmAndamento, a get on write-only RelMain, too few or too many
// arguments, an unconvertible string, and 100000 for Copias.
TEST_F(ModeloTeste, DispatchErrors)
{
    ReportMain *r = relatorio();
    ReportSection *s = secao("S", secDetalhe);
    EXPECT_EQ(r->invoke(0x68039999, InvokeKind::PropertyGet, {}).error, ErrNoSuchMember);
    EXPECT_EQ(r->invoke("NaoExiste", InvokeKind::PropertyGet, {}).error, ErrNoSuchMember);
    EXPECT_EQ(r->invoke("Erro", InvokeKind::Method, {1}).error, ErrNoSuchMember);   // events are not called
    EXPECT_EQ(r->invoke(ReportMain::DispEmAndamento, InvokeKind::PropertyPut, {true}).error, ErrReadOnly);
    EXPECT_EQ(s->invoke(ReportSection::DispRelMain, InvokeKind::PropertyGet, {}).error, ErrWriteOnly);
    EXPECT_EQ(r->invoke(ReportMain::DispCopias, InvokeKind::PropertyPut, {}).error, ErrArgumentCount);
    EXPECT_EQ(r->invoke(ReportMain::DispAtivar, InvokeKind::Method, {1}).error, ErrArgumentCount);
    EXPECT_EQ(r->invoke(ReportMain::DispCopias, InvokeKind::PropertyPut, {"abc"}).error, ErrTypeMismatch);
    EXPECT_EQ(r->invoke(ReportMain::DispCopias, InvokeKind::PropertyPut, {100000}).error, ErrOverflow);
    // None of the failed puts changed Copias, which still holds its default of 1.
    EXPECT_EQ(r->Copias(), 1);
}

TEST_F(ModeloTeste, ExtenderAndFontThroughLateBinding)
{
    ReportMain *r = relatorio();
    ReportSection *s = secao("Detalhe", secDetalhe);
    ReportField *f = form->adiciona<ReportField>("fld", s);
    // A band on the form is measured in the form's unit (millimetres); a field inside it in twips.
    EXPECT_TRUE(s->invoke("Height", InvokeKind::PropertyPut, {20}).ok());
    // The 20 put on the band is taken as millimetres and stored in twips, so Height() is 20 *
    // kTwipsPorMm. The late-bound get converts back to 20, and the lower-case name "height"
    // resolves as well.
    EXPECT_NEAR(s->Height(), 20 * kTwipsPorMm, 1e-6);
    EXPECT_NEAR(s->invoke("height", InvokeKind::PropertyGet).value.toDouble(), 20, 1e-4);
    // A field inside a band is put and stored in twips, so 90 stays 90.
    EXPECT_TRUE(f->invoke("Left", InvokeKind::PropertyPut, {90}).ok());
    EXPECT_DOUBLE_EQ(f->Left(), 90);
    EXPECT_TRUE(f->invoke("Visible", InvokeKind::PropertyPut, {false}).ok());
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(f->invoke("Name", InvokeKind::PropertyGet).value.toString(), "fld");
    EXPECT_EQ(f->invoke("Name", InvokeKind::PropertyPut, {"x"}).error, ErrReadOnly);
    ReportSection *outra = secao("Cabecalho", secCabecalho);
    // Container accepts another section through PutRef. Passing the field itself is refused with
    // ErrTypeMismatch.
    EXPECT_TRUE(f->invoke("Container", InvokeKind::PropertyPutRef, {rt::Variant(static_cast<QObject *>(outra))}).ok());
    EXPECT_EQ(f->Container(), outra);
    EXPECT_EQ(f->invoke("Container", InvokeKind::PropertyPutRef, {rt::Variant(static_cast<QObject *>(f))}).error,
              ErrTypeMismatch);

    // The Font get returns a live object. Setting its Name and Size changes the field's QFont, and
    // the field's height grows with the larger size.
    const InvokeResult fonte = f->invoke(ReportField::DispFont, InvokeKind::PropertyGet, {});
    ASSERT_TRUE(fonte.ok());
    QObject *objeto = fonte.value.toObject();
    ASSERT_NE(objeto, nullptr);
    const double altura = f->Height();
    objeto->setProperty("Name", "Courier New");
    objeto->setProperty("Size", 16.0);
    EXPECT_EQ(f->Font().family(), "Courier New");
    EXPECT_DOUBLE_EQ(f->Font().pointSizeF(), 16);
    EXPECT_GT(f->Height(), altura);
    // Assigning a font object copies it.
    ReportField *g = form->adiciona<ReportField>("g", s);
    EXPECT_TRUE(g->invoke(ReportField::DispFont, InvokeKind::PropertyPutRef, {fonte.value}).ok());
    EXPECT_EQ(g->Font().family(), "Courier New");
    // A null object is not accepted as a font.
    EXPECT_EQ(g->invoke(ReportField::DispFont, InvokeKind::PropertyPutRef, {rt::Variant(static_cast<QObject *>(nullptr))}).error,
              ErrTypeMismatch);
    (void)r;
}
