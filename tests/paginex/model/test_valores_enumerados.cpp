// Enumerated values of a report form: a value out of range never reaches the model as it was
// read, and a section kind out of range, however it got there, is never used as an index.
#include "ambiente.h"

#include "paginex/tool/comandorun.h"
#include "paginex/engine/registrosgerados.h"
#include "paginex/model/formulario_arquivo.h"
#include "paginex/pages/qpgreader.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

using namespace pgx;

namespace {

// The example form that every case here starts from, edited in memory before each load.
const QString kExemplo = QStringLiteral(FATURON_SOURCE_ROOT "/examples/forms/listing.json");
// Negative and positive section kinds that the first two tests both expect to fall outside the
// accepted range.
const int kTiposForaDaFaixa[] = {9, 10, 12, 100, 200, -5, -1};

// Reads the example from disk on each call, so every case edits a fresh copy and no edit leaks
// into the next case.
QJsonObject exemplo()
{
    QFile f(kExemplo);
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The example with property `nome` of control `controle` set to `valor`.
QByteArray exemploCom(const QString &controle, const QString &nome, const QJsonValue &valor)
{
    // QJsonObject and QJsonArray values are copies, so the edited property, control and array are
    // each written back in turn; skipping any one of these insert or assignment steps would lose
    // the edit.
    QJsonObject raiz = exemplo();
    QJsonArray controles = raiz.value("Controls").toArray();
    // Every control with that name is changed; when none matches, the returned JSON is the
    // unchanged example.
    for (qsizetype i = 0; i < controles.size(); ++i) {
        QJsonObject c = controles[i].toObject();
        if (c.value("Name").toString() != controle)
            continue;
        QJsonObject propriedades = c.value("Properties").toObject();
        propriedades.insert(nome, valor);
        c.insert("Properties", propriedades);
        controles[i] = c;
    }
    raiz.insert("Controls", controles);
    return QJsonDocument(raiz).toJson();
}

// Gives 0 both for a file the reader refuses and for one with no pages, so a later check that the
// result is greater than 0 catches either case.
int paginasDe(const QString &qpg)
{
    QpgReader leitor;
    return leitor.abre(qpg) ? int(leitor.paginas()) : 0;
}

// `paginex run FORM --records N --out OUT`: the exit status, with the messages in `erros`.
int roda(const QString &formulario, const QString &saida, QString &erros, int registros = 40)
{
    // Standard output is captured and thrown away; only the error stream reaches the caller
    // through `erros`.
    QString texto;
    QTextStream out(&texto), err(&erros);
    return ComandoRun({formulario, "--records", QString::number(registros), "--out", saida}, out, err);
}

// The same run on a form already in memory.
void rodaNaMemoria(Formulario &f, const QString &saida)
{
    // ASSERT_NE returns from this helper when the form has no report, which skips the run but does
    // not stop the calling test.
    ReportMain *r = f.relatorio();
    ASSERT_NE(r, nullptr);
    RegistrosGerados host(f, CamposDosGrupos(f));
    // `host` lives on this stack frame, so it is attached only for the length of Ativar and
    // detached straight after, leaving the report with no pointer to it once this function
    // returns.
    r->setEventos(&host);
    r->setNumeroRegistros(40);
    r->setModoSilencioso(true);
    r->setVisualizar(false);
    r->setImprimir(false);
    r->setSalvar(true);
    r->setNomeArquivo(saida);
    r->Ativar();
    r->setEventos(nullptr);
    EXPECT_TRUE(host.erros().empty());
}

} // namespace

TEST_F(ModeloTeste, ASectionKindOutOfRangeReadsAsNoKindWithAWarningAndTheFormRuns)
{
    QTemporaryDir dir;
    for (const int tipo : kTiposForaDaFaixa) {
        SCOPED_TRACE(tipo);
        // The same JSON is both parsed here and, below, written to disk for the command-line run,
        // so both paths see the identical bad value.
        const QByteArray json = exemploCom("Rodape", "Tipo", tipo);
        FormularioCarregado lido = FormularioDeJson(json, true);
        ASSERT_TRUE(lido.formulario);
        // The warning must name the control, the bad value and the property; for example, with -5
        // the text must contain `Rodape: valor -5 fora da faixa em "Tipo"`.
        EXPECT_TRUE(lido.avisos.join('\n').contains(QStringLiteral("Rodape: valor %1 fora da faixa em \"Tipo\"").arg(tipo)))
            << lido.avisos.join('\n').toStdString();
        auto *rodape = qobject_cast<ReportSection *>(lido.formulario->controle("Rodape"));
        ASSERT_NE(rodape, nullptr);
        EXPECT_EQ(rodape->Tipo(), secNone);
        // The detail keeps its own controls: the footer did not become a second detail.
        EXPECT_EQ(qobject_cast<ReportSection *>(lido.formulario->controle("Detalhe"))->Tipo(), secDetalhe);

        // Each case rewrites the same file name, and Truncate drops the previous case's longer
        // contents.
        const QString formulario = dir.filePath("tipo.json");
        QFile f(formulario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
        f.close();
        QString erros;
        const QString saida = dir.filePath("tipo.qpg");
        // Exit status 0 means the command accepted the form despite the bad kind, and the page
        // count must then be positive.
        EXPECT_EQ(roda(formulario, saida, erros), 0) << erros.toStdString();
        EXPECT_GT(paginasDe(saida), 0);
    }
}

TEST_F(ModeloTeste, ASectionKindAssignedOutOfRangeIsLeftOutOfTheRunAndOfTheRestacking)
{
    QTemporaryDir dir;
    for (const int tipo : kTiposForaDaFaixa) {
        SCOPED_TRACE(tipo);
        FormularioCarregado projeto = CarregaFormulario(kExemplo, false);
        ASSERT_TRUE(projeto.formulario);
        auto *rodape = qobject_cast<ReportSection *>(projeto.formulario->controle("Rodape"));
        // setTipo does not pass through the reader, so the out-of-range kind reaches the section
        // unchanged, as the next assertion confirms.
        rodape->setTipo(TSecao(tipo));
        ASSERT_EQ(rodape->Tipo(), tipo);
        // Restacks the sections while holding the bad kind; this step passes as long as it
        // returns.
        projeto.formulario->relatorio()->MostraSecoes();

        // A second copy is loaded with the other flag value and given the same bad kind before
        // running in memory.
        FormularioCarregado execucao = CarregaFormulario(kExemplo, true);
        ASSERT_TRUE(execucao.formulario);
        qobject_cast<ReportSection *>(execucao.formulario->controle("Rodape"))->setTipo(TSecao(tipo));
        const QString saida = dir.filePath("memoria.qpg");
        rodaNaMemoria(*execucao.formulario, saida);
        EXPECT_GT(paginasDe(saida), 0);
    }
}

TEST_F(ModeloTeste, EnumeratedValuesOutOfRangeTakeTheDefaultWithAWarning)
{
    const struct {
        const char *controle, *propriedade;
        int valor;
    } casos[] = {
        {"fldValor", "TipoCampo", 9},      {"fldValor", "Borda", 16},         {"fldValor", "BordaEstilo", 3},
        {"fldValor", "Acumulador", 4},     {"fldValor", "AlinhamentoVertical", -1},
        {"fldValor", "Alignment", 7},      {"Relatorio", "TipoColunas", 2},   {"Relatorio", "Duplex", 4},
        {"Relatorio", "Cores", -1},        {"Relatorio", "Resolucao", -5},    {"Relatorio", "OrigemPapel", 0},
        {"Relatorio", "Orientacao", 3},    {"Relatorio", "Escala", 0},        {"Relatorio", "Pagina", -9},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.controle << "." << c.propriedade << " = " << c.valor);
        // Loaded with the flag left at its default, unlike the first test. Each case sets one
        // property to a value the test expects to be refused.
        FormularioCarregado lido = FormularioDeJson(exemploCom(c.controle, c.propriedade, c.valor));
        ASSERT_TRUE(lido.formulario);
        // The warning only has to name the property, not the value.
        EXPECT_TRUE(lido.avisos.join('\n').contains(QLatin1String(c.propriedade))) << lido.avisos.join('\n').toStdString();
        // Saves the loaded form back to JSON. The bad value must not appear under that control's
        // properties. A property that is missing from the saved JSON also passes, because a
        // missing key reads as an undefined value that differs from the number.
        const QJsonObject salvo = QJsonDocument::fromJson(FormularioParaJson(*lido.formulario)).object();
        for (const QJsonValue &v : salvo.value("Controls").toArray()) {
            if (v.toObject().value("Name").toString() == QLatin1String(c.controle)) {
                EXPECT_NE(v.toObject().value("Properties").toObject().value(c.propriedade), QJsonValue(c.valor));
            }
        }
    }
}

// Every input the form fuzzer kept: refused with a reason, or read and run.
TEST_F(ModeloTeste, EveryFormOfTheFuzzCorpusLoadsAndRunsOrIsRefused)
{
    const QDir corpus(QStringLiteral(FATURON_SOURCE_ROOT "/tests/paginex/model/fuzz/corpus"));
    const QStringList arquivos = corpus.entryList(QDir::Files);
    // An empty or missing corpus folder fails here instead of passing with nothing checked.
    ASSERT_FALSE(arquivos.isEmpty());
    QTemporaryDir dir;
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        QString erros;
        // Three records keep each corpus run short. Every file writes to the same output name.
        const int status = roda(corpus.filePath(nome), dir.filePath("corpus.qpg"), erros, 3);
        // Status 1 counts only when it comes with a message. Any other status, including 1 with no
        // message, fails.
        EXPECT_TRUE(status == 0 || (status == 1 && !erros.isEmpty())) << status << " " << erros.toStdString();
    }
}
