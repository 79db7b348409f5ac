// The report library as a host program sees it: this test links the shared library only, so it
// builds and runs through the exported interface alone.
#include "paginex/model/formulario_arquivo.h"
#include "paginex/model/reportmain.h"
#include "paginex/paginex.h"
#include "paginex/platform/printer_test.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

using namespace pgx;

namespace {

// A minimal form with one detail band and one field bound to column nome. The stored Pagina value
// is read back below through late binding as pagA4.
const char kFormulario[] = R"({"Format": "Paginex report form", "Version": 1, "Name": "rlt_Hospedeiro",
  "Width": 9000, "Controls": [
    {"Type": "ReportMain", "Name": "Relatorio", "Properties": {"UserPapelAtual": false, "Pagina": 9}},
    {"Type": "ReportSection", "Name": "Detalhe", "Top": 0, "Height": 300, "Properties": {"Tipo": 4}},
    {"Type": "ReportField", "Name": "fldNome", "Container": "Detalhe", "Left": 0, "Top": 0,
     "Width": 3000, "Height": 240, "Properties": {"Campo": "nome"}}]})";

// Event sink. FormulaCampo records each field name asked for and answers with the current record
// number. ImprimiuRegistro advances that number after each printed record, and Erro collects error
// numbers.
class Hospedeiro : public EventosReportMain {
public:
    void FormulaCampo(const QString &campo, rt::Variant &valor) override
    {
        campos << campo;
        valor = rt::Variant(QStringLiteral("linha %1").arg(registro));
    }
    void ImprimiuRegistro(bool &) override { ++registro; }
    void Erro(std::int32_t numero) override { erros << numero; }

    QStringList campos;
    QList<std::int32_t> erros;
    // Starts at 1, so the first record's field text is "linha 1".
    int registro = 1;
};

} // namespace

TEST(Hospedeiro, RunsAReportFormIntoAPageFile)
{
    // Test printers are installed before the form is read and run, and removed at the end of the
    // test.
    setPrinters(std::make_unique<TestPrinters>());
    FormularioCarregado lido = FormularioDeJson(QByteArray(kFormulario), true);
    ASSERT_TRUE(lido.formulario) << lido.erro.toStdString();
    EXPECT_TRUE(lido.avisos.isEmpty()) << lido.avisos.join(QLatin1Char('\n')).toStdString();
    ReportMain *r = lido.formulario->relatorio();
    ASSERT_NE(r, nullptr);
    Hospedeiro host;
    r->setEventos(&host);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("saida.qpg"));
    // Three records, no printing, output written to a page file.
    r->setNumeroRegistros(3);
    r->setImprimir(false);
    r->setNomeArquivo(arquivo);
    // Late binding, as a host that knows only the member names.
    ASSERT_TRUE(r->invoke(QStringLiteral("ModoSilencioso"), InvokeKind::PropertyPut, {rt::Variant(true)}).ok());
    EXPECT_EQ(r->invoke(QStringLiteral("Pagina"), InvokeKind::PropertyGet).value.toLong(), pagA4);

    r->Ativar();

    EXPECT_TRUE(host.erros.isEmpty());
    EXPECT_FALSE(host.campos.isEmpty());
    // Every FormulaCampo call was for the column nome.
    EXPECT_EQ(host.campos.count(QStringLiteral("nome")), host.campos.size());
    EXPECT_EQ(r->MensagemSaida(), QString());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("QPG002"));
    // The third record's text, as the page file keeps texts (UTF-16, little-endian).
    const QString texto = QStringLiteral("linha 3");
    // The counter advances after each record, so the third record shows "linha 3". It is searched
    // for as the raw bytes of its UTF-16 text.
    EXPECT_TRUE(bytes.contains(QByteArray(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2)));
    setPrinters(nullptr);
}

// What a host may link against is exported; the library's internals are not.
TEST(Hospedeiro, OnlyTheHostInterfaceIsExported)
{
    struct Caso {
        const char *simbolo;
        const char *nome;
        bool exportado;
    };
    const Caso casos[] = {
        {"_ZN3pgx6versaoEv", "pgx::versao()", true},
        {"_ZN3pgx10ReportMain6AtivarEv", "pgx::ReportMain::Ativar()", true},
        {"_ZN3pgx16FormularioDeJsonERK10QByteArrayb", "pgx::FormularioDeJson(QByteArray const&, bool)", true},
        {"_ZN3pgx9PgxEngineC1Ev", "pgx::PgxEngine::PgxEngine()", false},
        {"_ZN3pgx7PgxFileC1Ev", "pgx::PgxFile::PgxFile()", false},
        {"_ZN3pgx12NomeCompletoERK7QString", "pgx::NomeCompleto(QString const&)", false},
    };
    // With RTLD_DEFAULT, dlsym searches the global symbol scope, so a mangled name resolves only
    // if the linked library exports it. The readable names are used only in failure messages.
    for (const Caso &c : casos)
        EXPECT_EQ(dlsym(RTLD_DEFAULT, c.simbolo) != nullptr, c.exportado) << c.nome;
}
