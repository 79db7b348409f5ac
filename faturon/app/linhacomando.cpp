/*
 * Reads the program's arguments and runs one job without windows, or hands the arguments to the
 * `janelas` callback: the `order`, `nota` and `suite` subcommands and the options `--help`,
 * `--version`, `--check`, `--demo`, `--make-demo` and `--size`. Each order or invoice command
 * first checks its arguments, may point the run at the demo suite through FATURON_HOME, builds the
 * Qt application object it needs, and passes the start-up checks through `abreSuite`. Only then
 * does it do its work and close the databases with `FechaBases`. Exit status 2 comes from `erro`
 * (the command could not run), 1 from a refused or failed job, and 0 on success.
 */
#include "faturon/app/linhacomando.h"

#include "faturon/app/copiasuite.h"

#include "faturon/comum/arquivoini.h"
#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/startup/espera.h"
#include "faturon/comum/pastaprograma.h"
#include "faturon/startup/principal.h"
#include "faturon/comum/version.h"
#include "faturon/orders/catalogo_dao.h"
#include "faturon/orders/pedidogravado.h"
#include "faturon/orders/pedidojson.h"
#include "faturon/orders/rlt_pedido.h"
#include "faturon/invoice/dadosnf.h"
#include "faturon/invoice/rlt_faturon.h"

#include "paginex/platform/printer_test.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <optional>

namespace faturon {

namespace {

// Written unchanged to standard output by `--help`; the usage lines repeat the forms that
// `executaPedido`, `executaNota` and `copiaSuite` check for.
const char *const ajuda =
    "Usage: faturon [OPTION]...\n"
    "       faturon order post [--demo] FILE.json|-... [--yes]\n"
    "       faturon order show [--demo] DOCUMENT [--tipo S|F|O]\n"
    "       faturon order print [--demo] DOCUMENT [--tipo S|F|O] [--sem-impostos]\n"
    "                           (--out FILE.pdf|FILE.qpg | --printer NAME | --preview)\n"
    "       faturon nota print [--demo] DOCUMENT [--tipo S|F] [--pagina N]\n"
    "                          (--out FILE.pdf | --out FILE.qpg | --printer NAME | --preview)\n"
    "       faturon suite copy FROM TO\n"
    "Order entry and fiscal invoices for the Gestalix suite.\n"
    "Without options the program starts with its windows.\n"
    "\n"
    "  --check            check and upgrade without windows: read the settings, open the\n"
    "                     four databases, upgrade the customer and stock databases to\n"
    "                     this program's schema (this writes to them: back them up\n"
    "                     first), run the integrity checks; every problem line goes to\n"
    "                     standard output, errors to standard error; exit status 0 when\n"
    "                     the order window would open, 1 when it would not\n"
    "  --demo             make the demo suite once under $XDG_DATA_HOME/faturon-demo/\n"
    "                     (later runs use it as it is) and start the program on it;\n"
    "                     with --check, check it without windows instead\n"
    "  --make-demo DIR    write the four demo databases, a Faturon.INI with the shipped\n"
    "                     data files and the suite's store entries (when the store names\n"
    "                     no databases yet) into DIR, ready for FATURON_HOME=DIR; refuses\n"
    "                     when DIR already holds the databases, writes nothing on failure\n"
    "  --make-demo postgresql://HOST/DATABASE\n"
    "                     the four demo databases as schemas clientes, estoque, pagrec and\n"
    "                     financeiro of a server database (with ?schema=NAME in the URI:\n"
    "                     NAME_clientes, ...); prints the Faturon.INI lines\n"
    "  --size SIZE        with --make-demo: small, normal (default) or large\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "\n"
    "Orders from the command line work on the configured suite, or with --demo on the\n"
    "demo suite (made when missing); the suite is checked and upgraded first, as --check does.\n"
    "  order post FILE    post one order read from FILE (\"-\": standard input) and print\n"
    "                     {\"Codigo\", \"Documento\", \"Tipo\", \"Emissao\", \"Total\", \"Parcelas\"};\n"
    "                     a refused order prints why on standard error, exits 1 and\n"
    "                     writes nothing; an existing document is replaced only with --yes.\n"
    "                     Several files are posted in turn, one transaction and one line each;\n"
    "                     a refusal names its file and the status is 1 when any was refused.\n"
    "                     A document another workstation saved after this one checked the\n"
    "                     number is refused, not replaced.\n"
    "                     The object uses the stored column names: Tipo (S order, F invoice,\n"
    "                     O quotation), Documento, CodCli, Vendedor, CodTransp, Condicao,\n"
    "                     CentroCusto, CFOP, Observacao, Desconto, AliquotaISS, AliquotaICMS,\n"
    "                     AliquotaIPI, TabelaPreco (1-6), ImpostosServicosNoTotal (true/false),\n"
    "                     Itens [{Produto, Quantidade, Unitario, UnitServ, AliquotaICMS,\n"
    "                     AliquotaIPI, AliquotaISS}], Servicos [{Quantidade, Descricao,\n"
    "                     Unitario, AliquotaISS}], Parcelas [{Vencto, Valor, Historico}].\n"
    "                     What is left out is filled as the order window fills it. Numbers\n"
    "                     are JSON numbers or Brazilian texts (\"1.234,56\"); more than 4\n"
    "                     decimals or 15 digits are refused; unknown keys are refused.\n"
    "  order show DOC     print the stored order DOC (kind --tipo, default S) as JSON: its\n"
    "                     rows, the totals recomputed, its receivables and ledger entries\n"
    "  order print DOC    print the order document of the stored order DOC (kind --tipo,\n"
    "                     default S; O prints \"Orçamento\"): to a PDF or page file (--out,\n"
    "                     by its extension; an earlier file is replaced only by a whole\n"
    "                     new one), to a printer by name, or in the preview window, from\n"
    "                     which it can be printed or saved. The service taxes enter the\n"
    "                     totals as the setting ISSPedido says; --sem-impostos leaves them\n"
    "                     out. An unknown document or kind, or a file that cannot be\n"
    "                     written, prints why on standard error and exits 1\n"
    "  nota print DOC     print the nota fiscal of the stored order DOC (kind --tipo,\n"
    "                     default S) on the company's invoice layout, with the values the\n"
    "                     invoice window proposes and its saved check-box choices: page N\n"
    "                     (--pagina, default 1) of an order split by the company's items per\n"
    "                     invoice, into a PDF or page file (--out), on a printer (--printer;\n"
    "                     \"\" is the invoice printer of the settings, else the system's\n"
    "                     default) or through the preview window (--preview). The order's\n"
    "                     invoice number (the next free number when it has none) and CFOP\n"
    "                     are written back once the page is printed; a number that belongs\n"
    "                     to another order is refused before anything is printed.\n"
    "\n"
    "  suite copy FROM TO copy a whole suite, its four databases with their tables, rules,\n"
    "                     relations, automatic numbers and every row, from FROM to TO; each\n"
    "                     is a folder of the four database files (as --make-demo DIR writes)\n"
    "                     or a postgresql://HOST/DATABASE URI (schemas clientes, estoque,\n"
    "                     pagrec, financeiro, as --make-demo names them). One transaction on\n"
    "                     TO: a target that already holds any of the databases is refused and\n"
    "                     a failure leaves it as it was. Progress (table, rows) goes to\n"
    "                     standard error; the Faturon.INI lines for TO are printed; exit\n"
    "                     status 1 when nothing was copied\n"
    "\n"
    "Exit status 2: the command could not run (a wrong option, a demo not written).\n"
    "\n"
    "Files: Faturon.INI and the shipped data files live in the program folder: the\n"
    "folder FATURON_HOME names, else the executable's folder, else (when that cannot be\n"
    "written, or the program is installed) $XDG_DATA_HOME/faturon/. An installed program\n"
    "copies the shipped data files from ../share/faturon/ beside its bin/ folder. The\n"
    "suite's store of database paths is $XDG_CONFIG_HOME/Talvane/Talvane.ini.\n";

// The surface of the start-up pass without windows. It writes each line to a text stream and
// flushes at once, so every line is in the stream even if the pass stops partway.
class SuperficieTexto final : public Superficie {
public:
    explicit SuperficieTexto(QTextStream &saida) : m_saida(saida) {}
    void linha(const QString &texto) override { m_saida << texto << '\n'; m_saida.flush(); }

private:
    QTextStream &m_saida;
};

// The host for `PassagemInicio` when there are no windows. The settings and order-window hooks do
// nothing, so the pass reports only through its text surface.
class AnfitriaoTexto final : public AnfitriaoInicio {
public:
    explicit AnfitriaoTexto(QTextStream &saida) : m_superficie(saida) {}
    Superficie &superficie() override { return m_superficie; }
    void executaConfiguracao() override {}
    void abrePedido() override {}

private:
    SuperficieTexto m_superficie;
};

// Prints the message with the "faturon: " prefix to standard error in the local 8-bit encoding. It
// returns 2, the status for a command that could not run, so callers can `return erro(...)`
// directly.
int erro(const QString &texto)
{
    std::fprintf(stderr, "faturon: %s\n", texto.toLocal8Bit().constData());
    return 2;
}

// Makes the demo suite when it is missing (with the shipped data files) and makes its folder the
// program folder of this run; nothing is written beside the executable.
bool UsaSuiteDemo(QString &mensagem)
{
    const QString pasta = PastaDemo();
    if (!PreparaDemo(pasta, PastaDados(), mensagem))
        return false;
    // This is set in the process environment before the suite is opened, so that later
    // program-folder lookups in this run find the demo folder; `--demo` is handled before
    // `abreSuite` for that reason.
    qputenv("FATURON_HOME", QFile::encodeName(pasta));
    return true;
}

// A machine without printers still lays pages out for a file or the preview, on the report
// library's fixed printer.
void ImpressoraFixaSemImpressoras()
{
    // A printer list is installed only when the report library knows none, so a real printer list
    // is never replaced.
    if (pgx::printers().count() <= 0)
        pgx::setPrinters(std::make_unique<pgx::TestPrinters>());
}

// The suite's store gets the demo's paths only when it names no database yet: a real suite's
// settings are never replaced.
void registraNaLoja(const ConfiguracaoDemo &c)
{
    // Any one of the four database paths being non-empty counts as a suite already named, and the
    // store is then left as it is.
    const TAjustes atuais = LeConfiguracao(QString(), ArquivoLojaSuite());
    if (!(atuais.BaseClientes.isEmpty() && atuais.BaseEstoque.isEmpty() && atuais.BasePagRec.isEmpty()
          && atuais.BaseFinanceiro.isEmpty())) {
        QTextStream(stdout) << "The suite's store " << ArquivoLojaSuite() << " already names databases; left unchanged\n";
        return;
    }
    // A store that cannot be written is reported, but `fazDemo` still returns 0, because the demo
    // databases themselves were written.
    if (!GravaLojaSuiteDemo(c, ArquivoLojaSuite()))
        std::fprintf(stderr, "faturon: cannot write the suite's store %s\n", ArquivoLojaSuite().toLocal8Bit().constData());
}

// The Faturon.INI lines that name a suite's four databases.
void imprimeIni(QTextStream &out, const ConfiguracaoDemo &c)
{
    // Writes two lines per database. For example, a Clientes base at /x/Clientes.db gives
    // "[Clientes]" and then "Base de Dados=/x/Clientes.db".
    for (const auto &[secao, base] : {std::pair{"Clientes", c.baseClientes}, std::pair{"Estoque", c.baseEstoque},
                                      std::pair{"PagRec", c.basePagRec}, std::pair{"Financeiro", c.baseFinanceiro}})
        out << '[' << secao << "]\nBase de Dados=" << base << '\n';
}

// faturon suite copy FROM TO
int copiaSuite(const QStringList &args, int argc, char **argv)
{
    // `args[0]` is "suite". Exactly "suite copy FROM TO" is accepted, and a FROM or TO that starts
    // with "--" is refused so that an option is never taken for a folder or URI.
    if (args.size() != 4 || args[1] != QLatin1String("copy") || args[2].startsWith(QLatin1String("--"))
        || args[3].startsWith(QLatin1String("--")))
        return erro(QStringLiteral("usage: faturon suite copy FROM TO (each a folder of the four databases or a "
                                   "postgresql:// URI)"));
    // The application object is built only after the arguments pass, and before `CopiaSuite`,
    // which uses Qt's application and temporary-folder services.
    QCoreApplication app(argc, argv);
    QTextStream avisos(stderr);
    QString mensagem;
    if (!CopiaSuite(args[2], args[3], avisos, mensagem)) {
        std::fprintf(stderr, "faturon: %s\n", mensagem.toLocal8Bit().constData());
        // A copy that failed gives status 1, not 2: the command ran, and the message from
        // `CopiaSuite` says why nothing was written.
        return 1;
    }
    QTextStream out(stdout);
    out << "Suite copied. Faturon.INI:\n";
    // TO is resolved as `CopiaSuite` resolves it: a server URI as given, a folder made absolute.
    // The printed paths therefore still hold when the INI is read from another working directory.
    imprimeIni(out, ConfiguracaoSuiteDemo(dao::Engine::IsServer(args[3]) ? args[3] : QFileInfo(args[3]).absoluteFilePath()));
    return 0;
}

int fazDemo(const QString &pasta, TamanhoDemo tamanho)
{
    ConfiguracaoDemo c;
    QString mensagem;
    // A server target gets only the four schemas; no INI, data files or store entries are written,
    // only printed.
    if (dao::Engine::IsServer(pasta)) {
        // On a server only the four databases: the settings that name them are printed.
        if (!CriaSuiteDemo(pasta, OpcoesDemo::doTamanho(tamanho), c, mensagem))
            return erro(mensagem);
        QTextStream out(stdout);
        out << "Demo suite written to the server. Faturon.INI:\n";
        imprimeIni(out, c);
        return 0;
    }
    // A folder target gets the databases and its Faturon.INI. The shipped data files and the store
    // entries follow only after that write succeeded.
    if (!EscreveSuiteDemo(pasta, OpcoesDemo::doTamanho(tamanho), c, mensagem))
        return erro(mensagem);
    // The folder holds a Faturon.INI, so it serves as a program folder (FATURON_HOME): it gets
    // the invoice layout, the CFOP codes and the help the upgrade and the windows look for there.
    CopiaDadosEnviados(pasta, PastaDados());
    registraNaLoja(c);
    QTextStream(stdout) << "Demo suite written to " << QDir(pasta).absolutePath() << '\n';
    return 0;
}

} // namespace

namespace {

// The start-up pass without windows; the databases stay open when it succeeds.
bool abreSuite(QTextStream &saida)
{
    // A callback that ignores its argument is installed for the pass and cleared with an empty
    // function afterwards, so the setting does not outlive the pass.
    DefineEspera([](double) {});
    AnfitriaoTexto anfitriao(saida);
    Progresso progresso(anfitriao.superficie());
    // On success the databases stay open for the caller. Every caller calls `FechaBases` whether
    // the pass succeeded or not.
    const bool ok = PassagemInicio(anfitriao, progresso);
    saida.flush();
    DefineEspera({});
    return ok;
}

void escreveErro(QString texto)
{
    // "\r\n" is replaced before the lone "\r"; the other order would turn each "\r\n" into two
    // line breaks. Example: "a\r\nb\rc" becomes "a\nb\nc". The text then goes out as UTF-8, while
    // `erro` uses the local encoding.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
}

// Posts the order of one file; `nome` prefixes its messages when several files are posted.
bool postaArquivo(const QString &arquivo, bool substitui, CatalogoProdutos &catalogo, const QString &nome)
{
    // Prefixes the file's name only when one was given, that is, when several files are posted. It
    // always returns false so that each refusal can be returned in one line.
    const auto falha = [&](const QString &mensagem) {
        escreveErro(nome.isEmpty() ? mensagem : nome + QStringLiteral(": ") + mensagem);
        return false;
    };
    QFile f;
    // "-" reads standard input. Otherwise the comma expression sets the file name and then opens
    // the file, so `aberto` holds the result of the open.
    const bool aberto = arquivo == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly) : (f.setFileName(arquivo), f.open(QIODevice::ReadOnly));
    if (!aberto)
        return falha(QStringLiteral("faturon: cannot read %1: %2").arg(arquivo, f.errorString()));
    PedidoLido lido;
    QString erro;
    // The JSON is read and checked against the catalogue before any save starts; a refusal here
    // writes nothing.
    if (!LePedidoJson(f.readAll(), catalogo, lido, erro))
        return falha(QStringLiteral("faturon: ") + erro + QStringLiteral("; nothing was written"));
    GravacaoPedido gravacao;
    // The save goes ahead for a new document, or for an existing one only with `--yes`. The
    // Cancelado branch below reports an existing document without `--yes`.
    gravacao.Confirma = [substitui](const QString &, bool existe) { return !existe || substitui; };
    // Installments given in the JSON replace those the save proposes; without them the proposed
    // ones stay. Returning true lets the save continue.
    gravacao.Detalhes = [&](DadosLancamento &d) {
        if (lido.parcelas)
            d.Parcelas = *lido.parcelas;
        return true;
    };
    const ResultadoGravacao r = gravacao.Grava(lido.pedido);
    // Gravado prints the result JSON, one line per posted order, flushed at once. The other three
    // outcomes go to standard error through `falha`.
    switch (r.estado) {
    case ResultadoGravacao::Gravado:
        std::fprintf(stdout, "%s\n", ResultadoJson(r, lido.pedido).constData());
        std::fflush(stdout);
        return true;
    case ResultadoGravacao::Recusado:
        return falha(r.problema->Mensagem);
    case ResultadoGravacao::Cancelado:
        return falha(QStringLiteral("O Documento %1 já existe. --yes replaces it; nothing was written.").arg(lido.pedido.Documento.trimmed()));
    case ResultadoGravacao::Falhou:
        return falha(r.Mensagem);
    }
    // This is reached only for a state outside the four handled above, which counts as a failure.
    return false;
}

// Each file in turn, each order in its own transaction: 0 when every one was posted.
int postaPedidos(const QStringList &arquivos, bool substitui)
{
    // One catalogue over the stock database's Produtos table and the configured company, shared by
    // every file posted in this run.
    CatalogoProdutosDao catalogo(dbEstoque.OpenRecordset(QStringLiteral("Produtos"), dao::dbOpenTable), rt::Variant(Ajustes.Empresa));
    bool todos = true;
    for (const QString &a : arquivos)
        todos = postaArquivo(a, substitui, catalogo, arquivos.size() > 1 ? a : QString()) && todos;
    return todos ? 0 : 1;
}

int mostraPedido(const QString &documento, const QString &tipo)
{
    // The kind's position in "SFO" is the `TipoPedido` value: S is 0, F is 1 and O is 2.
    const QString tipos = QStringLiteral("SFO");
    if (tipo.size() != 1 || !tipos.contains(tipo))
        return erro(QStringLiteral("--tipo must be S, F or O"));
    QByteArray json;
    QString mensagem;
    if (!PedidoGravadoJson(documento, TipoPedido(tipos.indexOf(tipo)), json, mensagem)) {
        escreveErro(QStringLiteral("faturon: ") + mensagem);
        return 1;
    }
    std::fprintf(stdout, "%s\n", json.constData());
    return 0;
}

// The print options that `executaPedido` collects; `destinos` lets it refuse both no destination
// and more than one.
struct OpcoesImpressao {
    QString tipo = QStringLiteral("S");
    bool semImpostos = false;
    DestinoRelatorio destino;
    int destinos = 0;   // how many of --out, --printer, --preview were given
};

int imprimePedido(const QString &documento, const OpcoesImpressao &o)
{
    // `o.tipo` was checked to be S, F or O before the suite was opened, so `indexOf` never gives
    // -1 here.
    const TipoPedido tipo = TipoPedido(QStringLiteral("SFO").indexOf(o.tipo));
    const std::optional<std::int32_t> codigo = CodigoPedidoGravado(documento, tipo);
    if (!codigo) {
        escreveErro(QStringLiteral("faturon: no %1 \"%2\" of company %3; nothing was printed")
                        .arg(LegendaTipoPedido(tipo), documento)
                        .arg(Ajustes.Empresa));
        return 1;
    }
    // A named printer must exist before anything is laid out. File and preview output fall back to
    // the fixed printer when the machine has none.
    if (o.destino.tipo == DestinoRelatorio::Impressora) {
        if (pgx::printers().find(o.destino.caminho) < 0) {
            escreveErro(QStringLiteral("faturon: no printer named \"%1\"; nothing was printed").arg(o.destino.caminho));
            return 1;
        }
    } else {
        ImpressoraFixaSemImpressoras();
    }
    rlt_Pedido relatorio;
    relatorio.MostraErros = false;
    relatorio.Destino = o.destino;
    // Service taxes enter the totals only when ISSPedido reads "1" and `--sem-impostos` was not
    // given.
    const bool impostos = !o.semImpostos && LeIni(QStringLiteral("Faturon"), QStringLiteral("ISSPedido"), 1) == QLatin1String("1");
    // The second argument marks a quotation (kind O), which prints "Orçamento".
    if (!relatorio.Config(*codigo, tipo == TipoPedido::Orcamento, impostos)) {
        escreveErro(QStringLiteral("faturon: %1; nothing was printed").arg(relatorio.Erro()));
        return 1;
    }
    // The written file's absolute path goes to standard output, so a script learns where it
    // landed.
    if (o.destino.tipo == DestinoRelatorio::Arquivo)
        QTextStream(stdout) << QFileInfo(o.destino.caminho).absoluteFilePath() << '\n';
    return 0;
}

// Why the order document cannot go to `arquivo`, before anything runs; empty when it may.
QString ProblemaDoArquivo(const QString &arquivo)
{
    // The extension is compared in lower case, so "Out.PDF" is accepted. The parent folder must
    // already exist; it is not created.
    const QFileInfo alvo(arquivo);
    const QString extensao = alvo.suffix().toLower();
    if (extensao != QLatin1String("pdf") && extensao != QLatin1String("qpg"))
        return QStringLiteral("--out writes a PDF (.pdf) or a page file (.qpg), not \"%1\"").arg(alvo.fileName());
    // A folder named like "x.pdf" passes the extension test and is refused here.
    if (alvo.isDir())
        return QStringLiteral("%1 is a folder").arg(arquivo);
    if (!QFileInfo(alvo.absolutePath()).isDir())
        return QStringLiteral("the folder %1 does not exist").arg(alvo.absolutePath());
    return {};
}

// faturon order post|show|print ...
int executaPedido(const QStringList &args, int argc, char **argv)
{
    const QString sub = args.value(1);
    const bool imprime = sub == QLatin1String("print");
    bool demo = false, sim = false;
    QString alvo;
    QStringList alvos;
    OpcoesImpressao impressao;
    // Options start after the subcommand, at index 2. `--demo` is accepted only in that first
    // position; anywhere else it falls through to the error branch.
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool temValor = i + 1 < args.size();
        if (a == QLatin1String("--demo") && i == 2)
            demo = true;
        else if (a == QLatin1String("--yes") && sub == QLatin1String("post"))
            sim = true;
        else if (a == QLatin1String("--tipo") && (sub == QLatin1String("show") || imprime) && temValor)
            impressao.tipo = args[++i];
        else if (a == QLatin1String("--sem-impostos") && imprime)
            impressao.semImpostos = true;
        else if ((a == QLatin1String("--out") || a == QLatin1String("--printer")) && imprime && temValor) {
            // `--out` and `--printer` take the next argument. Each destination option counts in
            // `destinos` and overwrites the previous one, so a repeat is caught by the check below
            // rather than here.
            impressao.destino = {a == QLatin1String("--out") ? DestinoRelatorio::Arquivo : DestinoRelatorio::Impressora, args[++i]};
            ++impressao.destinos;
        } else if (a == QLatin1String("--preview") && imprime) {
            impressao.destino = {DestinoRelatorio::Visualizar, {}};
            ++impressao.destinos;
        } else if ((alvo.isNull() || sub == QLatin1String("post")) && (a == QLatin1String("-") || !a.startsWith(QLatin1String("--")))) {
            alvos << a;
            alvo = a;
        }
        else
            return erro(QStringLiteral("unknown or incomplete option '%1' (see --help)").arg(a));
    }
    // Refuses an unknown subcommand, a missing target, or a print that does not have exactly one
    // destination. For example, "--out a.pdf --preview" gives `destinos` 2 and the usage message.
    if ((sub != QLatin1String("post") && sub != QLatin1String("show") && !imprime) || alvo.isNull()
        || (imprime && impressao.destinos != 1))
        return erro(QStringLiteral("usage: faturon order post [--demo] FILE.json|-... [--yes] | "
                                   "faturon order show [--demo] DOCUMENT [--tipo S|F|O] | "
                                   "faturon order print [--demo] DOCUMENT [--tipo S|F|O] [--sem-impostos] "
                                   "(--out FILE.pdf|FILE.qpg | --printer NAME | --preview)"));
    // Bad input is refused before the suite is opened.
    if (imprime) {
        // Bad input is refused before the suite is opened: nothing is written for it.
        if (impressao.tipo.size() != 1 || !QStringLiteral("SFO").contains(impressao.tipo)) {
            escreveErro(QStringLiteral("faturon: --tipo must be S, F or O, not \"%1\"; nothing was printed").arg(impressao.tipo));
            return 1;
        }
        if (impressao.destino.tipo == DestinoRelatorio::Arquivo) {
            if (const QString problema = ProblemaDoArquivo(impressao.destino.caminho); !problema.isEmpty()) {
                escreveErro(QStringLiteral("faturon: %1; nothing was printed").arg(problema));
                return 1;
            }
        }
    }
    // This must run before `abreSuite`, because it sets the FATURON_HOME that the start-up pass
    // reads.
    if (demo) {
        QString mensagem;
        if (!UsaSuiteDemo(mensagem))
            return erro(mensagem);
    }
    // The order document lays out report controls: widgets, without a screen unless it shows
    // the preview.
    if (imprime && impressao.destino.tipo != DestinoRelatorio::Visualizar && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only printing needs the widget application; post and show run on the core application.
    std::unique_ptr<QCoreApplication> app(imprime ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    QString relato;
    QTextStream saida(&relato);
    // The start-up report is collected in `relato` and shown only when the pass fails; the status
    // is then 2.
    if (!abreSuite(saida)) {
        FechaBases();
        escreveErro(relato.trimmed());
        return erro(QStringLiteral("the suite did not pass the start-up checks (see faturon --check)"));
    }
    int status = 0;
    if (imprime)
        status = imprimePedido(alvo, impressao);
    else
        status = sub == QLatin1String("post") ? postaPedidos(alvos, sim) : mostraPedido(alvo, impressao.tipo);
    // The databases are closed on every path that reached the command itself, whatever its status.
    FechaBases();
    return status;
}

int imprimeNota(const QString &documento, const QString &tipo, int pagina, const SaidaNF &saida)
{
    // Found as order print finds it: "1" is the stored "0000000001".
    const auto codigo = CodigoPedidoGravado(documento, TipoPedido(QStringLiteral("SF").indexOf(tipo)));
    if (!codigo) {
        escreveErro(QStringLiteral("faturon: o documento %1 (%2) não existe; nothing was printed").arg(documento, tipo));
        return 1;
    }
    QString mensagem;
    // The message is filled only when reading the layout fails. An empty layout without a message
    // still refuses the print, just without the detail in brackets.
    const std::vector<RegistroLayoutNF> layout = LeLayoutNF(&mensagem);
    if (layout.empty()) {
        escreveErro(QStringLiteral("faturon: a empresa %1 não tem layout de nota fiscal%2; nothing was printed")
                        .arg(Ajustes.Empresa)
                        .arg(mensagem.isEmpty() ? QString() : QStringLiteral(" (") + mensagem + QLatin1Char(')')));
        return 1;
    }
    DadosNF dados;
    if (!LeDadosNF(*codigo, dados, mensagem)) {
        escreveErro(QStringLiteral("faturon: ") + mensagem);
        return 1;
    }
    NotaFiscal nota(layout);
    nota.NaturezaCFOP = NaturezaCFOPNF;
    nota.DefineOpcoes(LeEscolhasNF().Opcoes);
    // The items per invoice are read before `dados` is moved into `Carrega`, because reading them
    // after the move would use a moved-from object.
    const int porNota = dados.ItensPorNota;
    nota.Carrega(std::move(dados), ProximoNumeroNF(porNota));
    // `--pagina` counts from 1 and pages are indexed from 0: `--pagina 2` selects index 1.
    if (!nota.SelecionaPagina(pagina - 1)) {
        escreveErro(QStringLiteral("faturon: o documento %1 não tem a página %2 (tem %3); nothing was printed")
                        .arg(documento)
                        .arg(pagina)
                        .arg(nota.Paginas().size()));
        return 1;
    }
    // The invoice number is checked against other orders before printing, so nothing is printed
    // under a number that belongs to another order.
    if (!VerificaNumeroNF(nota, mensagem)) {
        escreveErro(QStringLiteral("faturon: ") + mensagem + QStringLiteral(" Nothing was printed."));
        return 1;
    }
    SaidaNF destino = saida;
    // `--printer ""` means the invoice printer from the settings. The library decides what an
    // empty name there then means.
    if (destino.tipo == SaidaNF::Impressora && destino.destino.isEmpty())
        destino.destino = Ajustes.ImpressoraNF;
    if (destino.tipo != SaidaNF::Impressora)
        ImpressoraFixaSemImpressoras();
    ImpressaoNF impressao;
    if (!impressao.Imprime(nota, layout, destino, mensagem)) {
        escreveErro(QStringLiteral("faturon: ") + mensagem);
        return 1;
    }
    // The number and CFOP are written only after the page printed. A failure here says the page is
    // already out.
    if (!GravaNumeroNF(nota, mensagem)) {
        escreveErro(QStringLiteral("faturon: printed, but ") + mensagem);
        return 1;
    }
    // The number shown is the base plus the page index. For example, base 100 on page index 1
    // prints as 101.
    const std::int32_t numero = nota.NumeroBase() + nota.Pagina();
    std::fprintf(stdout, "%s\n",
                 QStringLiteral("Nota fiscal %1 (%2) of document %3 printed").arg(numero).arg(nota.Paginas()[size_t(nota.Pagina())].Nome, documento).toUtf8().constData());
    return 0;
}

// faturon nota print ...
int executaNota(const QStringList &args, int argc, char **argv)
{
    // Handles "nota print" only; any other word after "nota" gets the usage message.
    const char *uso = "usage: faturon nota print [--demo] DOCUMENT [--tipo S|F] [--pagina N] "
                      "(--out FILE.pdf | --out FILE.qpg | --printer NAME | --preview)";
    if (args.value(1) != QLatin1String("print"))
        return erro(QString::fromLatin1(uso));
    bool demo = false;
    QString documento, tipo = QStringLiteral("S");
    int pagina = 1;
    std::optional<SaidaNF> saida;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool temValor = i + 1 < args.size();
        // As in `executaPedido`, `--demo` counts only right after "print".
        if (a == QLatin1String("--demo") && i == 2) {
            demo = true;
        } else if (a == QLatin1String("--tipo") && temValor) {
            tipo = args[++i];
            if (tipo != QLatin1String("S") && tipo != QLatin1String("F"))
                return erro(QStringLiteral("--tipo must be S or F"));
        } else if (a == QLatin1String("--pagina") && temValor) {
            bool ok = false;
            pagina = args[++i].toInt(&ok);
            if (!ok || pagina < 1)
                return erro(QStringLiteral("--pagina must be a page number from 1"));
        } else if (!saida && a == QLatin1String("--out") && temValor) {
            const QString arquivo = args[++i];
            const QString sufixo = QFileInfo(arquivo).suffix().toLower();
            if (sufixo != QLatin1String("pdf") && sufixo != QLatin1String("qpg"))
                return erro(QStringLiteral("--out must name a .pdf or .qpg file"));
            // The path is made absolute before the suite is opened.
            saida = SaidaNF{SaidaNF::Arquivo, QFileInfo(arquivo).absoluteFilePath()};
        } else if (!saida && a == QLatin1String("--printer") && temValor) {
            saida = SaidaNF{SaidaNF::Impressora, args[++i]};
        } else if (!saida && a == QLatin1String("--preview")) {
            saida = SaidaNF{SaidaNF::Visualizacao, {}};
        } else if (documento.isNull() && !a.startsWith(QLatin1String("--"))) {
            documento = a;
        } else {
            return erro(QStringLiteral("unknown, repeated or incomplete option '%1' (see --help)").arg(a));
        }
    }
    if (documento.isNull() || !saida)
        return erro(QString::fromLatin1(uso));
    if (demo) {
        QString mensagem;
        if (!UsaSuiteDemo(mensagem))
            return erro(mensagem);
    }
    // Printing needs the widgets of the report, not a screen, unless the preview is asked for.
    if (saida->tipo != SaidaNF::Visualizacao && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The invoice layout always needs the widget application, even when writing a file.
    QApplication app(argc, argv);
    QString relato;
    QTextStream saidaTexto(&relato);
    if (!abreSuite(saidaTexto)) {
        FechaBases();
        escreveErro(relato.trimmed());
        return erro(QStringLiteral("the suite did not pass the start-up checks (see faturon --check)"));
    }
    // The document is trimmed, so " 1 " and "1" find the same order.
    const int status = imprimeNota(documento.trimmed(), tipo, pagina, *saida);
    FechaBases();
    return status;
}

} // namespace

// Runs the start-up pass with its report on `saida` and closes the databases either way. It
// returns 0 when the order window would open, 1 when it would not.
int ExecutaVerificacao(QTextStream &saida)
{
    const bool ok = abreSuite(saida);
    FechaBases();
    return ok ? 0 : 1;
}

// The trailing slash is part of the returned folder path.
QString PastaDemo()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/faturon-demo/");
}

// The suite is written, at normal size, only when it is missing. The INI check and the copy of the
// data files then run on every call.
bool PreparaDemo(const QString &pasta, const QString &origem, QString &mensagem)
{
    if (!SuiteDemoExiste(pasta)) {
        ConfiguracaoDemo c;
        if (!EscreveSuiteDemo(pasta, OpcoesDemo::doTamanho(TamanhoDemo::Normal), c, mensagem))
            return false;
    }
    // A suite made but interrupted before its settings were written gets them now.
    const QString ini = QDir(pasta).filePath(QStringLiteral("Faturon.INI"));
    // Covers a suite whose databases exist but whose Faturon.INI is missing; the INI is rebuilt
    // from the folder's suite paths.
    if (!QFileInfo::exists(ini) && !GravaIniDemo(ConfiguracaoSuiteDemo(pasta), ini)) {
        mensagem = QStringLiteral("cannot write %1").arg(ini);
        return false;
    }
    CopiaDadosEnviados(pasta, origem);
    return true;
}

// Only `args[0]` selects a subcommand; `argv[0]`, the program name, is skipped. The arguments are
// decoded from the local 8-bit encoding.
int ExecutaLinhaComando(int argc, char **argv, const std::function<int(int, char **)> &janelas)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.value(0) == QLatin1String("order"))
        return executaPedido(args, argc, argv);
    if (args.value(0) == QLatin1String("nota"))
        return executaNota(args, argc, argv);
    if (args.value(0) == QLatin1String("suite"))
        return copiaSuite(args, argc, argv);

    bool verificar = false, demo = false;
    QString fazer, tamanho = QStringLiteral("normal");
    // Options are read in order, so `--help` and `--version` win only if no unknown option comes
    // before them: "--bogus --help" exits with status 2.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(ajuda, stdout);
            return 0;
        }
        if (a == QLatin1String("--version")) {
            QTextStream(stdout) << tituloPrograma() << ' ' << versaoPrograma() << '\n';
            return 0;
        }
        if (a == QLatin1String("--check"))
            verificar = true;
        else if (a == QLatin1String("--demo"))
            demo = true;
        else if ((a == QLatin1String("--make-demo") || a == QLatin1String("--size")) && i + 1 < args.size())
            (a == QLatin1String("--size") ? tamanho : fazer) = args[++i];
        else
            return erro(QStringLiteral("unknown or incomplete option '%1' (see --help)").arg(a));
    }

    // `--size` matters only with `--make-demo`; alone it is accepted and ignored.
    if (!fazer.isEmpty()) {
        if (verificar || demo)
            return erro(QStringLiteral("--make-demo cannot be combined with --check or --demo"));
        const std::array<std::pair<const char *, TamanhoDemo>, 3> tamanhos = {{
            {"small", TamanhoDemo::Pequeno}, {"normal", TamanhoDemo::Normal}, {"large", TamanhoDemo::Grande},
        }};
        for (const auto &[nome, t] : tamanhos)
            if (tamanho == QLatin1String(nome)) {
                // The application object is built only once the size is known, inside the matching
                // case.
                QCoreApplication app(argc, argv);
                return fazDemo(fazer, t);
            }
        return erro(QStringLiteral("unknown size '%1': small, normal or large").arg(tamanho));
    }

    // `--demo` is applied before `--check`, so "--demo --check" checks the demo suite, and
    // `--demo` alone opens the windows on it.
    if (demo) {
        QString mensagem;
        if (!UsaSuiteDemo(mensagem))
            return erro(mensagem);
    }
    if (verificar) {
        QCoreApplication app(argc, argv);
        QTextStream saida(stdout);
        return ExecutaVerificacao(saida);
    }
    // The window program gets the untouched `argc` and `argv`.
    return janelas(argc, argv);
}

} // namespace faturon
