/*
 * Runs a report form from the command line, over an SQLite query or over a given number of records
 * that `RegistrosGerados` answers. After parsing and checking the arguments it loads the form,
 * opens the query, gives the form's ReportMain a host for its events, a data mode and output
 * settings, then calls `Ativar`. The outcome is read back from the first error the host collected
 * and, for --out, from whether the output file exists. Returns 0 on success, 1 when the form,
 * database or run fails and 2 for bad arguments.
 */
#include "paginex/engine/comandorun.h"

#include "paginex/engine/registrosgerados.h"
#include "paginex/model/formulario_arquivo.h"
#include "paginex/model/reportmain.h"
#include "paginex/platform/fonteregistrossqlite.h"
#include "paginex/platform/printer_test.h"

#include "runtime/rterror.h"

#include <QFileInfo>

namespace pgx {

const char *const kUsoRun =
    "run FORM (--db FILE.sqlite --sql \"SELECT ...\" | --records N) (--out OUT.qpg | --preview) [--group N=FIELD]...";

namespace {

// The host of a run over a query: group values and formula fields come from the current row.
class HostConsulta : public EventosReportMain {
public:
    HostConsulta(FonteRegistros &fonte, QStringList grupos) : m_fonte(fonte), m_grupos(std::move(grupos)) {}

    void FormulaGrupo(std::uint8_t Ordem, rt::Variant &Valor) override
    {
        // An Ordem beyond the list or with no field named leaves Valor as the engine passed it.
        if (Ordem < m_grupos.size() && !m_grupos[Ordem].isEmpty())
            Valor = le(m_grupos[Ordem]);
    }
    void FormulaCampo(const QString &Campo, rt::Variant &Valor) override
    {
        // A Campo starting with '=' is left untouched; any other is read as a column of the
        // current row.
        if (!Campo.startsWith(QLatin1Char('=')))
            Valor = le(Campo);
    }
    // Errors are only collected; `ComandoRun` reports the first after the run.
    void Erro(std::int32_t Numero) override { erros.push_back(Numero); }

    std::vector<std::int32_t> erros;

private:
    rt::Variant le(const QString &campo)
    {
        // At the end of the rows, or when the column cannot be read, the value is null instead of
        // an error.
        try {
            return m_fonte.Eof() ? rt::Variant::null() : m_fonte.Valor(campo);
        } catch (const rt::Error &) {
            return rt::Variant::null();
        }
    }
    FonteRegistros &m_fonte;
    QStringList m_grupos;
};

QString textoDoErro(std::int32_t numero)
{
    switch (numero) {
    case ErroSemImpressora: return QStringLiteral("no printer is installed");
    case ErroSemRegistros: return QStringLiteral("the query returned no records");
    case ErroSemDetalhe: return QStringLiteral("the report form has no detail section");
    case ErroGrupos: return QStringLiteral("the group header and group footer sections do not pair up (one footer per header, each Ordem once)");
    case ErroSomenteAvanco: return QStringLiteral("the record source can only move forward");
    case ErroAlturaPagina: return QStringLiteral("the page has not enough room for the fixed sections or for one detail");
    case ErroEmAndamento: return QStringLiteral("a report is already running");
    // Other numbers fall back to the runtime's standard message.
    default: return rt::standardErrorText(numero);
    }
}

} // namespace

int ComandoRun(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString form, db, sql, saida;
    qint64 registros = -1;
    QStringList grupos;
    bool visualizar = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An option needing a value but last on the line falls through to the final branch as
        // unexpected.
        const bool temValor = i + 1 < args.size();
        if (a == QLatin1String("--db") && temValor) {
            db = args[++i];
        } else if (a == QLatin1String("--sql") && temValor) {
            sql = args[++i];
        } else if (a == QLatin1String("--out") && temValor) {
            saida = args[++i];
        } else if (a == QLatin1String("--preview")) {
            visualizar = true;
        } else if (a == QLatin1String("--records") && temValor) {
            bool ok = false;
            // Read as 64-bit so that a count past INT32_MAX is rejected rather than wrapped.
            registros = args[++i].toLongLong(&ok);
            if (!ok || registros <= 0 || registros > INT32_MAX) {
                err << "paginex run: --records needs a whole number from 1 to " << INT32_MAX << "\n";
                return 2;
            }
        } else if (a == QLatin1String("--group") && temValor) {
            const QString g = args[++i];
            const int igual = int(g.indexOf(QLatin1Char('=')));
            bool ok = false;
            const int ordem = g.left(igual).toInt(&ok);
            // '1=grupo' gives igual 1, ordem 1 and field 'grupo'; a missing '=', an empty field or
            // an Ordem outside 1..255 is rejected.
            if (igual < 1 || !ok || ordem < 1 || ordem > 255 || igual + 1 >= g.size()) {
                err << "paginex run: --group needs ORDEM=FIELD, e.g. --group 1=grupo\n";
                return 2;
            }
            // The list grows to reach index ordem; a repeated Ordem keeps the last field.
            while (grupos.size() <= ordem)
                grupos.append(QString());
            grupos[ordem] = g.mid(igual + 1);
        } else if (form.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            form = a;
        } else {
            err << "paginex run: unexpected argument '" << a << "'\nusage: paginex " << kUsoRun << "\n";
            return 2;
        }
    }
    const bool consulta = !db.isEmpty() || !sql.isEmpty();
    // Requires exactly one of --out and --preview, exactly one of a query and --records, and both
    // --db and --sql for a query: --db alone is a usage error.
    if (form.isEmpty() || saida.isEmpty() == !visualizar || consulta == (registros > 0)
        || (consulta && (db.isEmpty() || sql.isEmpty()))) {
        err << "usage: paginex " << kUsoRun << "\n";
        return 2;
    }

    FormularioCarregado carregado = CarregaFormulario(form, true);
    if (!carregado.formulario) {
        err << "paginex run: " << form << ": " << carregado.erro << "\n";
        return 1;
    }
    Formulario &f = *carregado.formulario;
    ReportMain *relatorio = f.relatorio();
    if (!relatorio) {
        err << "paginex run: " << form << ": the form has no report control (ReportMain)\n";
        return 1;
    }
    std::shared_ptr<FonteRegistros> fonte;
    if (consulta) {
        // A missing database path is reported on its own before the query is tried.
        if (!QFileInfo::exists(db)) {
            err << "paginex run: " << db << ": no such database file\n";
            return 1;
        }
        QString erro;
        fonte = FonteRegistrosSQLite::Abre(db, sql, {}, &erro);
        if (!fonte) {
            err << "paginex run: the query failed: " << erro << "\n";
            return 1;
        }
    }
    // Headless machines often have no printer: lay the pages out for the fixed test printer.
    if (printers().count() <= 0)
        setPrinters(std::make_unique<TestPrinters>());

    const QStringList camposGrupos = [&] {
        // Starts from the form's own group fields and replaces each entry that --group named;
        // entries left empty keep the form's field.
        QStringList c = CamposDosGrupos(f);
        for (int i = 0; i < grupos.size(); ++i) {
            while (c.size() <= i)
                c.append(QString());
            if (!grupos[i].isEmpty())
                c[i] = grupos[i];
        }
        return c;
    }();
    std::unique_ptr<HostConsulta> hostConsulta;
    std::unique_ptr<RegistrosGerados> hostGerado;
    const std::vector<std::int32_t> *erros = nullptr;
    if (consulta) {
        hostConsulta = std::make_unique<HostConsulta>(*fonte, camposGrupos);
        relatorio->setEventos(hostConsulta.get());
        relatorio->setRecordset(fonte);
        // A count of 0 makes the engine walk the query's rows rather than count records.
        relatorio->setNumeroRegistros(0);
        erros = &hostConsulta->erros;
    } else {
        hostGerado = std::make_unique<RegistrosGerados>(f, camposGrupos);
        relatorio->setEventos(hostGerado.get());
        // A positive count makes the engine count records and ask the host for every field.
        relatorio->setNumeroRegistros(std::int32_t(registros));
        erros = &hostGerado->erros();
    }
    if (visualizar) {
        // The run in the preview window, where the user prints or saves it.
        relatorio->setModoSilencioso(false);
        relatorio->setVisualizar(true);
        relatorio->setImprimir(true);
        relatorio->setSalvar(true);
        relatorio->setNomeArquivo(QString());
    } else {
        relatorio->setModoSilencioso(true);
        relatorio->setVisualizar(false);
        relatorio->setImprimir(false);
        relatorio->setSalvar(true);
        relatorio->setNomeArquivo(QFileInfo(saida).absoluteFilePath());
    }
    relatorio->Ativar();
    // Detached before the hosts are destroyed at return, so the report keeps no pointer to them.
    relatorio->setEventos(nullptr);

    // Only the first collected error is shown.
    if (!erros->empty()) {
        err << "paginex run: " << textoDoErro(erros->front()) << " (error " << erros->front() << ")\n";
        return 1;
    }
    if (visualizar)
        return 0;
    // Success for --out needs the file to exist after the run.
    if (!QFileInfo::exists(relatorio->NomeArquivo())) {
        err << "paginex run: no pages were written to " << saida << "\n";
        return 1;
    }
    out << "paginex run: " << QFileInfo(relatorio->NomeArquivo()).filePath() << "\n";
    return 0;
}

} // namespace pgx
