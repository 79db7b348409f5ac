// A Qt program that uses the installed report library: it loads a report form, runs it over a
// query of an SQLite file and shows the preview. With --save it writes the pages to a page file
// (or a PDF) instead, without a window.
// Usage: host FORM.json DB.sqlite "SELECT ..." [--save OUT.qpg]
#include <paginex/model/formulario_arquivo.h>
#include <paginex/model/reportmain.h>
#include <paginex/platform/fonteregistrossqlite.h>
#include <paginex/platform/printer_test.h>

#include <QApplication>

#include <cstdio>

// The host's side of the run: every field and the group of order 1 read the query's column of
// the same name; `=` fields are the report's own formulas.
class Valores : public pgx::EventosReportMain {
public:
    explicit Valores(pgx::FonteRegistros &fonte) : m_fonte(fonte) {}
    void FormulaCampo(const QString &campo, rt::Variant &valor) override
    {
        if (!campo.startsWith(QLatin1Char('=')))
            valor = le(campo);
    }
    void FormulaGrupo(std::uint8_t ordem, rt::Variant &valor) override
    {
        if (ordem == 1)
            valor = le(QStringLiteral("grupo"));
    }
    void Erro(std::int32_t numero) override { erro = numero; }
    std::int32_t erro = 0;

private:
    rt::Variant le(const QString &coluna)
    {
        try {
            return m_fonte.Eof() ? rt::Variant::null() : m_fonte.Valor(coluna);
        } catch (const rt::Error &) {   // a column the query lacks prints empty
            return rt::Variant::null();
        }
    }
    pgx::FonteRegistros &m_fonte;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool salvar = args.size() == 6 && args[4] == QLatin1String("--save");
    if (args.size() != 4 && !salvar) {
        std::fputs("usage: host FORM.json DB.sqlite \"SELECT ...\" [--save OUT.qpg]\n", stderr);
        return 2;
    }
    pgx::FormularioCarregado form = pgx::CarregaFormulario(args[1], true);
    pgx::ReportMain *relatorio = form.formulario ? form.formulario->relatorio() : nullptr;
    QString erro;
    std::shared_ptr<pgx::FonteRegistros> fonte = pgx::FonteRegistrosSQLite::Abre(args[2], args[3], {}, &erro);
    if (!relatorio || !fonte) {
        std::fprintf(stderr, "host: %s\n", qPrintable(relatorio ? erro : args[1] + QStringLiteral(": no report")));
        return 1;
    }
    if (pgx::printers().count() <= 0)   // no printer installed: lay out for a standard one
        pgx::setPrinters(std::make_unique<pgx::TestPrinters>());
    Valores valores(*fonte);
    relatorio->setEventos(&valores);
    relatorio->setRecordset(fonte);
    relatorio->setModoSilencioso(salvar);
    relatorio->setVisualizar(!salvar);
    relatorio->setImprimir(!salvar);
    relatorio->setSalvar(true);
    relatorio->setNomeArquivo(salvar ? args[5] : QString());
    relatorio->Ativar();
    relatorio->setEventos(nullptr);
    if (valores.erro != 0 || !relatorio->MensagemSaida().isEmpty()) {
        std::fprintf(stderr, "host: the report failed (%d) %s\n", valores.erro, qPrintable(relatorio->MensagemSaida()));
        return 1;
    }
    return 0;
}
