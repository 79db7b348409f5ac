/*
 * Tests the JSON form file. FormularioDeJson and CarregaFormulario turn bytes or a file into a
 * FormularioCarregado, which holds the form, a refusal message in erro and non-fatal warnings in
 * avisos. FormularioParaJson and SalvaFormulario write a form back. The tests check that the
 * example listing loads without warnings and round-trips byte for byte, that defaults are left
 * out, and that the keys UserPapelAtual and BordaLagura plus the persisted units survive a round
 * trip. They also check that bad values fall back to defaults with a warning naming them, that
 * non-form text is refused, and how Formulario looks controls up by name.
 */
#include "ambiente.h"

#include "paginex/model/controlesdesenho.h"
#include "paginex/model/formulario_arquivo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace pgx;

namespace {

const QString kExemplo = QStringLiteral(FATURON_SOURCE_ROOT "/examples/forms/listing.json");

// Returns the first entry of the top-level Controls array whose Name matches exactly. If there is
// none, or the JSON does not parse, it returns an empty object, so the callers' contains checks
// fail instead of crashing.
QJsonObject controleNoJson(const QByteArray &json, const QString &nome)
{
    for (const QJsonValue &v : QJsonDocument::fromJson(json).object().value("Controls").toArray()) {
        if (v.toObject().value("Name").toString() == nome)
            return v.toObject();
    }
    return {};
}

// Wraps the given controls in a form header. %1 is pasted in as raw text, so the caller passes
// JSON array items, deliberately bad ones included.
QByteArray formularioMinimo(const QString &controles)
{
    return QStringLiteral(R"({"Format": "Paginex report form", "Version": 1, "Name": "f", "Width": 12000,
                              "Controls": [%1]})").arg(controles).toUtf8();
}

} // namespace

TEST_F(ModeloTeste, ListingExampleLoadsCleanlyAndRoundTrips)
{
    FormularioCarregado lido = CarregaFormulario(kExemplo);
    ASSERT_TRUE(lido.formulario) << lido.erro.toStdString();
    EXPECT_TRUE(lido.avisos.isEmpty()) << lido.avisos.join('\n').toStdString();
    Formulario &f = *lido.formulario;
    ReportMain *r = f.relatorio();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->UsarPapelAtual());
    EXPECT_EQ(r->Pagina(), pagA4);
    EXPECT_NEAR(r->MargemEsquerda(), 10, 1e-4);
    EXPECT_EQ(f.escala(), scmMilimetros);
    QList<TSecao> tipos;
    for (ReportSection *s : r->secoes())
        tipos.append(s->Tipo());
    // Sections come back in report order, from title down to page footer.
    EXPECT_EQ(tipos, (QList<TSecao>{secTitulo, secCabecalho, secCabecalhoGrupo, secDetalhe, secRodapeGrupo, secTotal,
                                    secRodape}));
    auto *valor = qobject_cast<ReportField *>(f.controle("fldValor"));
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->Campo(), "valor");
    EXPECT_EQ(valor->Formato(), "Standard");
    EXPECT_EQ(valor->Container()->objectName(), "Detalhe");
    auto *total = qobject_cast<ReportField *>(f.controle("fldTotalGrupo"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->Acumulador(), tacAutomatico);
    EXPECT_TRUE(total->Font().bold());
    auto *linha = qobject_cast<Linha *>(f.controle("linCabecalho"));
    ASSERT_NE(linha, nullptr);
    EXPECT_DOUBLE_EQ(linha->X2(), 9400);

    // Writing, reading and writing again must give identical bytes, so the writer's key order and
    // number formatting must be deterministic.
    const QByteArray json = FormularioParaJson(f);
    FormularioCarregado relido = FormularioDeJson(json);
    ASSERT_TRUE(relido.formulario);
    EXPECT_TRUE(relido.avisos.isEmpty()) << relido.avisos.join('\n').toStdString();
    EXPECT_EQ(FormularioParaJson(*relido.formulario), json);
}

TEST_F(ModeloTeste, DefaultsAreNotWritten)
{
    ReportMain *r = relatorio();
    ReportSection *s = secao("Detalhe", secDetalhe);
    form->adiciona<ReportField>("fldNome", s);
    const QByteArray json = FormularioParaJson(*form);
    const QJsonObject rel = controleNoJson(json, "Relatorio").value("Properties").toObject();
    // A new report differs from the persisted defaults only in Titulo ("" against its name)
    // and Pagina (the printer's A4 against 1).
    EXPECT_EQ(rel.keys(), (QStringList{"Pagina", "Titulo"}));
    EXPECT_FALSE(controleNoJson(json, "Detalhe").contains("Properties"));   // Tipo 4 is not written
    EXPECT_FALSE(controleNoJson(json, "fldNome").contains("Properties"));   // Caption = own name
    (void)r;

    // Reading the sparse output back must restore the omitted values. Tipo is secDetalhe again,
    // Caption falls back to the control's name, and the field is placed back in Detalhe.
    FormularioCarregado lido = FormularioDeJson(json);
    ASSERT_TRUE(lido.formulario);
    auto *detalhe = qobject_cast<ReportSection *>(lido.formulario->controle("Detalhe"));
    ASSERT_NE(detalhe, nullptr);
    EXPECT_EQ(detalhe->Tipo(), secDetalhe);
    auto *lidoCampo = qobject_cast<ReportField *>(lido.formulario->controle("fldNome"));
    EXPECT_EQ(lidoCampo->Caption(), "fldNome");
    EXPECT_EQ(lidoCampo->Container(), detalhe);
}

TEST_F(ModeloTeste, BothSpellingsAndUnitsArePersisted)
{
    ReportMain *r = relatorio();
    // With Escala set to scmTwips, the margin 1440 and the division 567 are twip values. They are
    // written as those same numbers, and Escala itself is written as 1.
    r->setUsarPapelAtual(false);
    r->setPaginaReal(true);
    r->setEscala(scmTwips);
    r->setMargemEsquerda(1440);
    r->setDivisao(567);
    ReportSection *s = secao("Detalhe", secDetalhe);
    ReportField *campo = form->adiciona<ReportField>("fld", s);
    campo->setBordaLargura(3);
    // An empty Caption differs from the default (the control's name), so it is written out as an
    // empty string.
    campo->setCaption("");
    const QByteArray json = FormularioParaJson(*form);
    const QJsonObject rel = controleNoJson(json, "Relatorio").value("Properties").toObject();
    // The flag is stored under the key UserPapelAtual and the border width under BordaLagura. The
    // property names themselves must not appear as keys.
    EXPECT_EQ(rel.value("UserPapelAtual"), QJsonValue(false));
    EXPECT_FALSE(rel.contains("UsarPapelAtual"));
    EXPECT_EQ(rel.value("Escala").toInt(), 1);
    EXPECT_EQ(rel.value("MargemEsquerda").toDouble(), 1440);   // in the persisted unit
    EXPECT_EQ(rel.value("Divisao").toDouble(), 567);
    const QJsonObject fld = controleNoJson(json, "fld").value("Properties").toObject();
    EXPECT_EQ(fld.value("BordaLagura").toInt(), 3);
    EXPECT_FALSE(fld.contains("BordaLargura"));
    EXPECT_EQ(fld.value("Caption").toString(), "");

    FormularioCarregado lido = FormularioDeJson(json);
    ASSERT_TRUE(lido.formulario);
    EXPECT_TRUE(lido.avisos.isEmpty()) << lido.avisos.join('\n').toStdString();
    ReportMain *r2 = lido.formulario->relatorio();
    EXPECT_FALSE(r2->UsarPapelAtual());
    EXPECT_EQ(r2->Escala(), scmTwips);
    EXPECT_EQ(lido.formulario->escala(), scmTwips);
    EXPECT_DOUBLE_EQ(r2->margemEsquerdaTwips(), 1440);
    EXPECT_DOUBLE_EQ(r2->divisaoTwips(), 567);
    EXPECT_EQ(qobject_cast<ReportField *>(lido.formulario->controle("fld"))->BordaLargura(), 3);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath("f.json");
    QString erro;
    // SalvaFormulario returns true on success. It returns false and fills erro when it cannot
    // write, for example into a directory that does not exist.
    ASSERT_TRUE(SalvaFormulario(*form, arquivo, &erro)) << erro.toStdString();
    EXPECT_TRUE(CarregaFormulario(arquivo).formulario);
    EXPECT_FALSE(SalvaFormulario(*form, dir.filePath("missing/f.json"), &erro));
    EXPECT_FALSE(erro.isEmpty());
}

TEST_F(ModeloTeste, BadInputLoadsWithDefaultsAndWarnings)
{
    const QByteArray json = formularioMinimo(R"(
        {"Type": "ReportMain", "Name": "Relatorio", "Properties": {"Copias": "abc", "Escala": 12, "Divisao": 1e300,
         "NaoExiste": 1, "PaginaInicial": -4}},
        {"Type": "Gadget", "Name": "x"},
        {"Type": "ReportSection", "Name": "Detalhe", "Height": -50, "Properties": {"Ordem": 300, "Mostrar": "sim"}},
        {"Type": "ReportSection", "Name": "Detalhe", "Height": 1e12},
        {"Type": "ReportField", "Name": "fld", "Container": "Sumiu", "Width": "largo", "Left": 100,
         "Properties": {"Linhas": -1, "Rotacao": 45, "Font": {"Name": 7, "Size": -3}, "ForeColor": "azul",
                        "BordaLagura": 70000}},
        {"Type": "ReportField", "Name": "g", "Properties": 5},
        {"Type": "Label", "Name": "lbl", "Visible": "no", "Tag": 3, "Index": -2},
        {"Type": "Image", "Name": "img", "Properties": {"Picture": "data:image/png;base64,@@@"}},
        7
    )");
    // The reader still builds a form. Each bad item adds a warning containing the key, type or
    // name involved, and the second control named Detalhe brings a warning containing "renomeado".
    FormularioCarregado lido = FormularioDeJson(json);
    ASSERT_TRUE(lido.formulario);
    const QString avisos = lido.avisos.join('\n');
    for (const char *esperado : {"Copias", "Escala", "Divisao", "NaoExiste", "Gadget", "Ordem", "Mostrar", "Height",
                                 "Sumiu", "Width", "Linhas", "Rotacao", "Font", "ForeColor", "BordaLagura",
                                 "Properties", "Visible", "Tag", "Picture", "PaginaInicial", "renomeado"})
        EXPECT_TRUE(avisos.contains(QLatin1String(esperado))) << esperado << "\n" << avisos.toStdString();

    Formulario &f = *lido.formulario;
    ReportMain *r = f.relatorio();
    // Each rejected value leaves the default. Copias "abc" keeps 1, Escala 12 keeps millimetres,
    // Divisao 1e300 keeps 20, and PaginaInicial -4 gives 0.
    EXPECT_EQ(r->Copias(), 1);
    EXPECT_EQ(r->Escala(), scmMilimetros);
    EXPECT_FLOAT_EQ(r->Divisao(), 20);
    EXPECT_EQ(r->PaginaInicial(), 0);
    auto *detalhe = qobject_cast<ReportSection *>(f.controle("Detalhe"));
    // Height -50 falls back to kAlturaNova, Ordem 300 gives 0, and Mostrar "sim" leaves true.
    EXPECT_DOUBLE_EQ(detalhe->Height(), ReportSection::kAlturaNova);
    EXPECT_EQ(detalhe->Ordem(), 0);
    EXPECT_TRUE(detalhe->Mostrar());
    auto *fld = qobject_cast<ReportField *>(f.controle("fld"));
    // The unknown container Sumiu leaves fld directly on the form. The bad Width becomes 480 while
    // the valid Left 100 is kept. Linhas -1 gives 1, Rotacao 45 gives 0, BordaLagura 70000 gives
    // 1, and the bad Font leaves the form's font family.
    EXPECT_EQ(fld->Container(), &f);
    EXPECT_DOUBLE_EQ(fld->Left(), 100);
    EXPECT_DOUBLE_EQ(fld->Width(), 480);
    EXPECT_EQ(fld->Linhas(), 1);
    EXPECT_EQ(fld->Rotacao(), 0);
    EXPECT_EQ(fld->BordaLargura(), 1);
    EXPECT_EQ(fld->Font().family(), f.font().family());
    // Visible "no" is not a boolean, so the label stays visible.
    EXPECT_TRUE(f.controle("lbl")->Visible());
}

TEST_F(ModeloTeste, TextThatIsNotAFormIsRefused)
{
    // Empty text, broken JSON, a top-level array, a wrong Format value and invalid bytes each give
    // no form and a non-empty erro. A missing file below is refused the same way.
    for (const char *texto : {"", "{", "[1,2]", R"({"Format": "other"})", "\xff\xfe garbage"}) {
        FormularioCarregado lido = FormularioDeJson(QByteArray(texto));
        EXPECT_FALSE(lido.formulario) << texto;
        EXPECT_FALSE(lido.erro.isEmpty()) << texto;
    }
    EXPECT_FALSE(CarregaFormulario("/nonexistent/form.json").formulario);
}

TEST_F(ModeloTeste, DamagedCopiesOfTheExampleNeverCrash)
{
    QFile arquivo(kExemplo);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray original = arquivo.readAll();
    // The fixed seed makes the 300 damaged copies identical on every run, so a crash can be
    // reproduced.
    QRandomGenerator aleatorio(20261213);
    for (int i = 0; i < 300; ++i) {
        QByteArray copia = original;
        // Each copy gets 1 to 6 edits. An edit overwrites one byte with a value from 0 to 255,
        // removes 0 to 19 bytes, or inserts "-9e99".
        const int mudancas = 1 + aleatorio.bounded(6);
        for (int k = 0; k < mudancas; ++k) {
            const int pos = aleatorio.bounded(int(copia.size()));
            switch (aleatorio.bounded(3)) {
            case 0: copia[pos] = char(aleatorio.bounded(256)); break;
            case 1: copia.remove(pos, aleatorio.bounded(20)); break;
            default: copia.insert(pos, "-9e99"); break;
            }
        }
        // Only the absence of a crash is checked. A copy that still loads is also written back, so
        // the writer sees the odd values as well.
        FormularioCarregado lido = FormularioDeJson(copia);
        if (lido.formulario)
            FormularioParaJson(*lido.formulario);
    }
}

TEST_F(ModeloTeste, ControlsAreFoundByNameWhateverTheCaseAndNamesStayUnique)
{
    Formulario f;
    auto *total = f.adiciona<Rotulo>(QStringLiteral("Total"));
    auto *repetido = f.adiciona<Rotulo>(QStringLiteral("TOTAL"));
    // A name already in use, compared without case, gets a number appended, so TOTAL becomes
    // TOTAL1.
    EXPECT_EQ(repetido->Name(), QStringLiteral("TOTAL1"));
    EXPECT_EQ(f.controle(QStringLiteral("total")), total);
    EXPECT_EQ(f.controle(QStringLiteral("Total1")), repetido);
    // A control array: one name, told apart by index.
    auto *a0 = f.adiciona<Rotulo>(QStringLiteral("lbl"), nullptr, 0);
    auto *a1 = f.adiciona<Rotulo>(QStringLiteral("lbl"), nullptr, 1);
    EXPECT_EQ(f.controle(QStringLiteral("LBL"), 0), a0);
    EXPECT_EQ(f.controle(QStringLiteral("lbl"), 1), a1);
    // Members of a control array share one name and are found only with their index. Without an
    // index the lookup returns null.
    EXPECT_EQ(f.controle(QStringLiteral("lbl")), nullptr);
    // Deleting a control takes it out of lookup and frees its name, so the next "Total" is not
    // renamed.
    delete total;
    EXPECT_EQ(f.controle(QStringLiteral("Total")), nullptr);
    EXPECT_EQ(f.adiciona<Rotulo>(QStringLiteral("Total"))->Name(), QStringLiteral("Total"));
}
