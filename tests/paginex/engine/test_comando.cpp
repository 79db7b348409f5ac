// The `paginex run` command: the pages it writes, the outputs it refuses, its warnings, and a
// run stopped with Ctrl+C in a child process.
#include "paginex/tool/comandorun.h"
#include "paginex/pages/qpgreader.h"
#include "paginex/platform/printer_test.h"
#include "tests/support/armazem_teste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace {

const QString kListagem = QStringLiteral(FATURON_SOURCE_ROOT "/examples/forms/listing.json");

QString criaBanco(const QTemporaryDir &dir)
{
    const QString nome = dir.filePath(QStringLiteral("dados.sqlite"));
    sqlite3 *db = nullptr;
    sqlite3_open(nome.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE p(codigo INT, descricao TEXT, quantidade INT, valor REAL, grupo TEXT);"
                 "INSERT INTO p VALUES (1,'Um',2,1234.5,'A'),(2,'Dois',1,10,'A'),(3,'Tres',5,0.25,'B');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return nome;
}

int roda(const QStringList &args, QString &saida, QString &erros)
{
    saida.clear();
    erros.clear();
    QTextStream out(&saida), err(&erros);
    return pgx::ComandoRun(args, out, err);
}

// The texts of each saved page, in file order.
std::vector<QStringList> textosDasPaginas(const QString &qpg)
{
    pgx::QpgReader leitor;
    EXPECT_TRUE(leitor.abre(qpg)) << leitor.erro().toStdString();
    std::vector<QStringList> paginas;
    for (qint32 p = 0; p < leitor.paginas(); ++p) {
        std::vector<pgx::QpgItem> itens;
        EXPECT_TRUE(leitor.lePagina(p, itens)) << leitor.erro().toStdString();
        QStringList textos;
        for (const pgx::QpgItem &i : itens) {
            if (!i.Text.isEmpty())
                textos << i.Text;
        }
        paginas.push_back(textos);
    }
    return paginas;
}

QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ComandoRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        pgx::setPrinters(std::make_unique<pgx::TestPrinters>());
        ASSERT_TRUE(dir.isValid());
        banco = criaBanco(dir);
    }
    QString caminho(const char *nome) const { return dir.filePath(QString::fromUtf8(nome)); }

    QTemporaryDir dir;
    QString banco;
    QString out, err;
};

TEST_F(ComandoRun, PagesHoldEveryRowAndTheGrandTotalEndsTheLastPageOfRows)
{
    const QString qpg = caminho("saida.qpg");
    ASSERT_EQ(roda({kListagem, "--db", banco, "--sql", "SELECT * FROM p ORDER BY grupo", "--out", qpg}, out, err), 0)
        << err.toStdString();
    EXPECT_EQ(out, "paginex run: " + qpg + "\n");
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    const std::vector<QStringList> paginas = textosDasPaginas(qpg);
    ASSERT_EQ(paginas.size(), 1u);
    for (const char *texto : {"Listagem de Produtos", "A", "B", "Um", "Dois", "Tres", "Total do grupo", "Total geral"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(texto))) << texto << ": " << paginas[0].join('|').toStdString();
    EXPECT_LT(paginas[0].indexOf("Tres"), paginas[0].indexOf("Total geral"));

    // Many pages: the grand total sits under the last rows, with the page's header and footer.
    const QString gerado = caminho("gerado.qpg");
    ASSERT_EQ(roda({kListagem, "--records", "500", "--out", gerado}, out, err), 0) << err.toStdString();
    const std::vector<QStringList> muitas = textosDasPaginas(gerado);
    ASSERT_GT(muitas.size(), 5u);
    int linhas = 0;
    for (const QStringList &p : muitas)
        linhas += int(p.filter(QStringLiteral("de demonstração")).size());
    EXPECT_EQ(linhas, 500);
    const QStringList &ultima = muitas.back();
    EXPECT_TRUE(ultima.contains("Total geral"));
    EXPECT_TRUE(ultima.contains("Descrição"));
    EXPECT_FALSE(ultima.filter(QStringLiteral("de demonstração")).isEmpty()) << ultima.join('|').toStdString();

    // A PDF document is the other kind it writes.
    const QString pdf = caminho("saida.pdf");
    ASSERT_EQ(roda({kListagem, "--db", banco, "--sql", "SELECT * FROM p", "--out", pdf}, out, err), 0)
        << err.toStdString();
    EXPECT_TRUE(conteudo(pdf).startsWith("%PDF-"));
}

TEST_F(ComandoRun, ErrorsSayWhyAndWriteNothing)
{
    const QString qpg = caminho("saida.qpg");
    const struct {
        QStringList args;
        int status;
        const char *mensagem;
    } casos[] = {
        {{"--db", banco, "--sql", "SELECT * FROM nada", "--out", qpg}, 1, "a consulta falhou: no such table: nada"},
        {{"--db", banco, "--sql", "SELECT * FROM p WHERE 0", "--out", qpg}, 1, "a consulta não devolveu registros"},
        {{"--db", caminho("falta.sqlite"), "--sql", "SELECT 1", "--out", qpg}, 1, "banco de dados não encontrado"},
        {{"--out", qpg}, 2, "uso: paginex run"},
        {{"--records", "0", "--out", qpg}, 2, "--records pede"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(roda(QStringList{kListagem} + c.args, out, err), c.status) << c.mensagem;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.mensagem))) << err.toStdString();
        EXPECT_TRUE(out.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(qpg));
    }
}

// The same listing over a table on the test server, in the schema the URI names. The query
// runs in a read-only transaction, as one statement; a schema name is a value, never SQL.
TEST_F(ComandoRun, RunsOverAQueryOnTheServerReadOnly)
{
    const QString servidor = faturon::teste::servidorDeTeste();
    ASSERT_FALSE(servidor.isEmpty());
    const QString esquema = QStringLiteral("px%1").arg(QRandomGenerator::global()->generate64() % 0xffffffffffULL, 0, 36);
    std::unique_ptr<PGconn, decltype(&PQfinish)> con(PQconnectdb(servidor.toUtf8().constData()), PQfinish);
    ASSERT_EQ(PQstatus(con.get()), CONNECTION_OK) << PQerrorMessage(con.get());
    const auto sql = [&](const QString &texto) {
        PGresult *r = PQexec(con.get(), texto.toUtf8().constData());
        const QString valor = PQntuples(r) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        EXPECT_LE(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        PQclear(r);
        return valor;
    };
    sql(QStringLiteral("CREATE SCHEMA %1; CREATE TABLE %1.p(codigo int, descricao text, quantidade int, valor float8, grupo text);"
                       "INSERT INTO %1.p VALUES (1,'Um',2,1234.5,'A'),(2,'Dois',1,10,'A'),(3,'Tres',5,0.25,'B')")
            .arg(esquema));
    const QString uri = servidor + (servidor.contains(u'?') ? u'&' : u'?') + QStringLiteral("schema=") + esquema;

    const QString qpg = caminho("servidor.qpg");
    ASSERT_EQ(roda({kListagem, "--db", uri, "--sql", "SELECT * FROM p ORDER BY grupo", "--out", qpg}, out, err), 0)
        << err.toStdString();
    const std::vector<QStringList> paginas = textosDasPaginas(qpg);
    ASSERT_EQ(paginas.size(), 1u);
    for (const char *texto : {"A", "B", "Um", "Dois", "Tres", "Total do grupo", "Total geral"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(texto))) << texto << ": " << paginas[0].join('|').toStdString();
    ASSERT_TRUE(QFile::remove(qpg));

    const QString injetado = servidor + (servidor.contains(u'?') ? u'&' : u'?')
        + QStringLiteral("schema=") + QString::fromLatin1(QUrl::toPercentEncoding(esquema + QStringLiteral("\", public; DROP TABLE p; --")));
    const struct {
        QString db, sql;
        const char *mensagem;
    } casos[] = {
        {uri, QStringLiteral("DELETE FROM p RETURNING *"), "read-only transaction"},
        {uri, QStringLiteral("SELECT * FROM p; DELETE FROM p"), "multiple commands"},
        {uri, QStringLiteral("SELECT * FROM nada"), "a consulta falhou"},
        {uri, QStringLiteral("SELECT * FROM p WHERE false"), "a consulta não devolveu registros"},
        {injetado, QStringLiteral("SELECT * FROM p"), "does not exist"},
        {QStringLiteral("postgresql://faturon:segredo@localhost/faturon"), QStringLiteral("SELECT 1"), "~/.pgpass"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(roda({kListagem, "--db", c.db, "--sql", c.sql, "--out", qpg}, out, err), 1) << c.mensagem;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.mensagem))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("segredo"))) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(qpg));
    }
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM %1.p").arg(esquema)), QStringLiteral("3"));
    sql(QStringLiteral("SET client_min_messages = warning; DROP SCHEMA %1 CASCADE").arg(esquema));
}

struct SaidaRecusada {
    QString saida;
    int status;
    QString mensagem;
};

TEST_F(ComandoRun, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRun)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta"));
    const SaidaRecusada casos[] = {
        {caminho("pasta"), 1, caminho("pasta") + " é uma pasta"},
        {caminho("falta/saida.qpg"), 1, "a pasta " + caminho("falta") + " não existe"},
        {caminho("saida.txt"), 2, "não grava arquivos \".txt\"; grava páginas (.qpg), PDF (.pdf), HTML (.html, .htm), planilhas (.xlsx, .xls) e imagens JPEG (.jpg, .jpeg)"},
    };
    for (const SaidaRecusada &c : casos) {
        EXPECT_EQ(roda({kListagem, "--records", "40", "--out", c.saida}, out, err), c.status) << c.saida.toStdString();
        EXPECT_TRUE(err.contains(c.mensagem)) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
    EXPECT_TRUE(QDir(caminho("pasta")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(caminho("saida.txt")));
    EXPECT_FALSE(QFileInfo::exists(caminho("saida.txt.qpg")));
}

// The save's own result decides: a file or folder the user may not write fails after the run.
TEST_F(ComandoRun, ASaveTheUserMayNotMakeIsAFailureAndTheOldFileStays)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which may write any file";
    const QString antigo = caminho("antigo.qpg");
    const QByteArray relatorioAntigo("relatório antigo");
    {
        QFile f(antigo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(relatorioAntigo);
    }
    const QString fechada = caminho("fechada");
    ASSERT_TRUE(QDir(dir.path()).mkdir("fechada"));
    ASSERT_EQ(::chmod(QFile::encodeName(antigo).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(fechada).constData(), 0555), 0);
    const SaidaRecusada casos[] = {
        {antigo, 1, "nenhuma página foi gravada em " + antigo + ": sem permissão para gravar " + antigo},
        {fechada + "/saida.qpg", 1, "sem permissão para gravar na pasta " + fechada},
    };
    for (const SaidaRecusada &c : casos) {
        EXPECT_EQ(roda({kListagem, "--records", "40", "--out", c.saida}, out, err), c.status) << c.saida.toStdString();
        EXPECT_TRUE(err.contains(c.mensagem)) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
    EXPECT_EQ(conteudo(antigo), relatorioAntigo);
    EXPECT_TRUE(QDir(fechada).isEmpty());
    ::chmod(QFile::encodeName(fechada).constData(), 0755);
}

TEST_F(ComandoRun, WarnsOfEachProblemOfTheFormAndOfEachMissingColumnAndStillRuns)
{
    QJsonObject raiz = QJsonDocument::fromJson(conteudo(kListagem)).object();
    raiz["Version"] = 2;
    QJsonArray controles = raiz["Controls"].toArray();
    controles.append(QJsonObject{{"Type", "Relogio"}, {"Name", "relogio"}});
    controles.append(QJsonObject{{"Type", "Label"}, {"Name", "lblCodigo"}, {"Container", "Cabecalho"}});
    raiz["Controls"] = controles;
    const QString form = caminho("form.json");
    {
        QFile f(form);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(raiz).toJson());
    }
    const QString qpg = caminho("saida.qpg");
    ASSERT_EQ(roda({form, "--db", banco, "--sql", "SELECT codigo, descricao, grupo FROM p", "--group", "1=familia",
                    "--out", qpg},
                   out, err),
              0)
        << err.toStdString();
    for (const char *aviso : {"versão 2 do formato", "tipo de controle desconhecido \"Relogio\"",
                              "lblCodigo: nome repetido",
                              "a coluna \"quantidade\" (fldQuantidade)",
                              "a coluna \"valor\" (fldValor, fldTotalGrupo, fldTotalGeral)",
                              "a coluna \"familia\" (--group 1)"})
        EXPECT_TRUE(err.contains(QString::fromUtf8(aviso))) << aviso << "\n" << err.toStdString();
    EXPECT_EQ(err.count("paginex run: aviso: "), 6) << err.toStdString();
    EXPECT_TRUE(textosDasPaginas(qpg).front().contains("Dois"));
}

// ---- A child `paginex run` stopped with Ctrl+C ----

// Whether process `pid` has a handler for SIGINT.
bool capturaSigint(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &linha : status.readAll().split('\n')) {
        if (linha.startsWith("SigCgt:"))
            return (linha.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGINT - 1)) & 1;
    }
    return false;
}

bool espera(const std::function<bool()> &condicao)
{
    for (int i = 0; i < 600 && !condicao(); ++i)
        QThread::msleep(50);
    return condicao();
}

qint64 processoTerminado()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST_F(ComandoRun, CtrlCStopsAnEndlessQueryCleanlyAndScratchOfDeadRunsIsCleared)
{
    const QString tmp = caminho("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    // Left by runs that were killed: a dead process's folder goes, a live one's and others stay.
    const QString morta = QStringLiteral("paginex-%1-AbC123").arg(processoTerminado());
    const QString viva = QStringLiteral("paginex-%1-XyZ789").arg(QCoreApplication::applicationPid());
    // Another user's folder stays too; only root can make one here.
    const QString alheia = QStringLiteral("paginex-%1-Outr01").arg(processoTerminado());
    const bool root = ::geteuid() == 0;
    for (const QString &p : {morta, viva, QStringLiteral("paginex-outra"), alheia}) {
        ASSERT_TRUE(QDir(tmp).mkpath(p + "/sub"));
        QFile f(tmp + '/' + p + "/sub/pgd1.tmp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    if (root)
        ASSERT_EQ(::chown(QFile::encodeName(tmp + '/' + alheia).constData(), 65534, 65534), 0);
    else
        std::printf("not checked: a folder of another user (needs root to make one)\n");

    const QString infinita = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ");
    const struct {
        const char *caso;
        QString sql;
        bool rascunho;   // the run gets as far as laying out pages
    } casos[] = {
        {"endless rows", infinita + "SELECT i AS codigo, 'x' AS descricao, 1 AS quantidade, 1.0 AS valor, 'A' AS grupo FROM n", true},
        {"no first row", infinita + "SELECT max(i) AS codigo FROM n", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QString qpg = caminho("interrompido.qpg");
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("TMPDIR", tmp);
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        filho.setProcessEnvironment(ambiente);
        filho.start(QStringLiteral(PAGINEX_TOOL), {"run", kListagem, "--db", banco, "--sql", c.sql, "--out", qpg});
        ASSERT_TRUE(filho.waitForStarted());
        const qint64 pid = filho.processId();
        const QString prefixo = QStringLiteral("paginex-%1-").arg(pid);
        const auto rascunhos = [&] { return QDir(tmp).entryList({prefixo + '*'}, QDir::Dirs); };
        EXPECT_TRUE(espera([&] { return capturaSigint(pid); }));
        if (c.rascunho) {
            EXPECT_TRUE(espera([&] {
                const QStringList r = rascunhos();
                return !r.isEmpty() && !QDir(tmp + '/' + r.first()).isEmpty();
            }));
        }
        ::kill(pid_t(pid), SIGINT);
        ASSERT_TRUE(filho.waitForFinished(60000));
        EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(filho.exitCode(), 128 + SIGINT);
        EXPECT_TRUE(filho.readAllStandardError().contains("paginex run: interrompido"));
        EXPECT_FALSE(QFileInfo::exists(qpg));
        EXPECT_TRUE(rascunhos().isEmpty()) << rascunhos().join(' ').toStdString();
    }
    QStringList restantes = QDir(tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QRegularExpression("^paginex-"));
    restantes.sort();
    QStringList esperadas{QStringLiteral("paginex-outra"), viva};
    if (root)
        esperadas << alheia;
    esperadas.sort();
    EXPECT_EQ(restantes, esperadas);
}

} // namespace

// The export kinds by extension, whatever its case: the run writes them like a page file.
TEST_F(ComandoRun, TheExportKindsAreWrittenByExtension)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const struct {
        const char *saida, *escrito;
    } casos[] = {{"lista.HTML", "lista_cab.HTML"}, {"lista.xlsx", "lista.xlsx"}, {"lista.xls", "lista.xlsx"},
                 {"lista.Jpg", "lista_2.Jpg"}};
    for (const auto &c : casos) {
        EXPECT_EQ(roda({kListagem, "--records", "120", "--out", caminho(c.saida)}, out, err), 0) << err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(caminho(c.escrito))) << c.escrito;
    }
}
