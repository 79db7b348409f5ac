// The faturon command line, run as a child process in a private home: the demo suite, the
// headless start-up check and their errors.
#include "faturon/comum/arquivoini.h"
#include "faturon/dao/dao.h"
#include "faturon/demo/demo.h"
#include "runtime/cp1252.h"

#include "processo_teste.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList linhas(const QString &saida)
{
    return saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(LinhaComando, AjudaEOpcaoDesconhecida)
{
    const Resultado ajuda = executa({QStringLiteral("--help")});
    EXPECT_EQ(ajuda.status, 0);
    for (const char *opcao : {"--check", "--demo", "--make-demo DIR", "--size", "--version", "check and upgrade",
                              "back them up", "FATURON_HOME", "Talvane.ini", "order post", "order show", "--yes"})
        EXPECT_TRUE(ajuda.saida.contains(QLatin1String(opcao))) << opcao;
    const Resultado errada = executa({QStringLiteral("--nada")});
    EXPECT_NE(errada.status, 0);
    EXPECT_TRUE(errada.saida.isEmpty());
    EXPECT_TRUE(errada.erros.contains(QStringLiteral("--nada")));
}

TEST_F(LinhaComando, MakeDemoEDepoisCheckPassaEUmAjusteEstragadoFalha)
{
    const QString pasta = casa.filePath(QStringLiteral("suite"));
    const Resultado feito = executa({QStringLiteral("--make-demo"), pasta, QStringLiteral("--size"), QStringLiteral("small")});
    ASSERT_EQ(feito.status, 0) << feito.erros.toStdString();
    for (const QString &a : faturon::ArquivosSuiteDemo(pasta))
        EXPECT_TRUE(QFileInfo::exists(a)) << a.toStdString();
    // It is a program folder too: the layout the upgrade imports is there.
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("NFConfig.txt"))));
    // The suite's store names the databases too.
    const QString loja = casa.filePath(QStringLiteral("config/Talvane/Talvane.ini"));
    EXPECT_EQ(faturon::LeIni(QStringLiteral("DBPaths"), QStringLiteral("Estoque"), {}, loja, 4096),
              faturon::ArquivosSuiteDemo(QDir(pasta).absolutePath())[1]);

    const Resultado denovo = executa({QStringLiteral("--make-demo"), pasta});
    EXPECT_NE(denovo.status, 0);
    EXPECT_TRUE(denovo.erros.contains(QStringLiteral("already holds"))) << denovo.erros.toStdString();

    // The first check upgrades the suite and prints each upgrade line once, on standard output.
    const Resultado ok = executa({QStringLiteral("--check")}, pasta);
    EXPECT_EQ(ok.status, 0) << ok.saida.toStdString() << ok.erros.toStdString();
    EXPECT_FALSE(ok.saida.contains(QStringLiteral("Faturon -> "))) << ok.saida.toStdString();
    const QStringList upgrade = linhas(ok.saida);
    EXPECT_TRUE(upgrade.contains(QStringLiteral("Estoque: Criando campos adicionais em Produtos.")));
    EXPECT_TRUE(upgrade.contains(QStringLiteral("Estoque: Criando campos adicionais de alíquotas em Estoque.")));
    EXPECT_TRUE(upgrade.contains(QStringLiteral("Estoque: Adicionando novos registro na tabela do CFOP.")));
    EXPECT_EQ(QSet<QString>(upgrade.begin(), upgrade.end()).size(), upgrade.size()) << ok.saida.toStdString();
    EXPECT_TRUE(ok.erros.isEmpty()) << ok.erros.toStdString();

    ASSERT_TRUE(faturon::GravaIni(QStringLiteral("Estoque"), QStringLiteral("Vendedor"), QStringLiteral("999"),
                                  QDir(pasta).filePath(QStringLiteral("Faturon.INI"))));
    const Resultado falha = executa({QStringLiteral("--check")}, pasta);
    EXPECT_EQ(falha.status, 1);
    EXPECT_TRUE(falha.saida.split(QLatin1Char('\n')).contains(QStringLiteral("Faturon -> Estoque: Vendedor não encontrado.")))
        << falha.saida.toStdString();
}

TEST_F(LinhaComando, DemoCheckFazASuiteUmaVezEReusa)
{
    const Resultado primeira = executa({QStringLiteral("--demo"), QStringLiteral("--check")});
    EXPECT_EQ(primeira.status, 0) << primeira.saida.toStdString() << primeira.erros.toStdString();
    const QString pasta = casa.filePath(QStringLiteral("data/faturon-demo"));
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("Estoque.mdb"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("Faturon.INI"))));
    // What the user changes stays: a broken setting is not repaired by the next run.
    ASSERT_TRUE(faturon::GravaIni(QStringLiteral("PagRec"), QStringLiteral("Historico"), QString(),
                                  QDir(pasta).filePath(QStringLiteral("Faturon.INI"))));
    const Resultado segunda = executa({QStringLiteral("--demo"), QStringLiteral("--check")});
    EXPECT_EQ(segunda.status, 1);
    EXPECT_TRUE(segunda.saida.contains(QStringLiteral("Faturon -> Pagar/Receber: Histórico não foi definido.")));
}

TEST_F(LinhaComando, CheckComCaminhosRuinsFalhaEDizQualBase)
{
    const QString programa = casa.filePath(QStringLiteral("programa"));
    QDir().mkpath(programa);
    const QString ini = QDir(programa).filePath(QStringLiteral("Faturon.INI"));
    const QString texto = casa.filePath(QStringLiteral("texto.mdb"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x01'));
    }
    ASSERT_TRUE(faturon::GravaIni(QStringLiteral("Clientes"), QStringLiteral("Base de Dados"), programa, ini));
    ASSERT_TRUE(faturon::GravaIni(QStringLiteral("Estoque"), QStringLiteral("Base de Dados"), texto, ini));
    const Resultado r = executa({QStringLiteral("--check")}, programa);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Faturon -> Clientes: Base de Dados não pôde ser aberta: ") + programa));
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Faturon -> Estoque: Base de Dados não pôde ser aberta: ") + texto));
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Faturon -> Pagar/Receber: Base de Dados não configurada.")));
}

// A demo that cannot be finished writes nothing, so the same command works once the cause is
// gone; what can be known beforehand is said before the databases are written.
TEST_F(LinhaComando, MakeDemoQueNaoPodeTerminarNaoDeixaNada)
{
    // Windows-1252, the encoding of a new Faturon.INI, has no "Ł".
    const QString polonesa = casa.filePath(QStringLiteral("Łódź"));
    const Resultado semCodigo = executa({QStringLiteral("--make-demo"), polonesa, QStringLiteral("--size"), QStringLiteral("small")});
    EXPECT_EQ(semCodigo.status, 2);
    EXPECT_TRUE(semCodigo.erros.contains(QStringLiteral("Windows-1252"))) << semCodigo.erros.toStdString();
    EXPECT_FALSE(QFileInfo::exists(polonesa));

    const QString pasta = casa.filePath(QStringLiteral("suite"));
    ASSERT_TRUE(QDir().mkpath(QDir(pasta).filePath(QStringLiteral("Faturon.INI"))));
    const Resultado bloqueada = executa({QStringLiteral("--make-demo"), pasta, QStringLiteral("--size"), QStringLiteral("small")});
    EXPECT_EQ(bloqueada.status, 2);
    EXPECT_TRUE(bloqueada.erros.contains(QStringLiteral("Faturon.INI"))) << bloqueada.erros.toStdString();
    EXPECT_FALSE(faturon::SuiteDemoExiste(pasta));
    ASSERT_TRUE(QDir(pasta).rmdir(QStringLiteral("Faturon.INI")));
    fazDemo(pasta);
}

// A Faturon.INI that an editor re-saved as UTF-8 keeps its paths.
TEST_F(LinhaComando, IniRegravadoEmUtf8)
{
    const QString pasta = casa.filePath(QStringLiteral("Pedidos São João"));
    fazDemo(pasta);
    QFile ini(QDir(pasta).filePath(QStringLiteral("Faturon.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray cp1252 = ini.readAll();
    ini.close();
    ASSERT_TRUE(cp1252.contains("S\xe3o Jo\xe3o"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(rt::fromCp1252(cp1252).toUtf8());
    ini.close();
    const Resultado r = executa({QStringLiteral("--check")}, pasta);
    EXPECT_EQ(r.status, 0) << r.saida.toStdString() << r.erros.toStdString();
}

// FATURON_HOME that cannot be written: the program runs from another folder and says so,
// naming both.
TEST_F(LinhaComando, FaturonHomeSemGravacaoEhDito)
{
    const QString arquivo = casa.filePath(QStringLiteral("arquivo"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Under a regular file no folder can be made, whoever runs the test.
    const QString pedida = arquivo + QStringLiteral("/faturon");
    const Resultado r = executa({QStringLiteral("--check")}, pedida);
    EXPECT_EQ(r.status, 1);
    const QString usada = casa.filePath(QStringLiteral("data/faturon/"));
    EXPECT_TRUE(linhas(r.saida).contains(QStringLiteral("Faturon -> Pasta do programa: a pasta de FATURON_HOME (%1) "
                                                        "não pode ser gravada; usando %2 em seu lugar.")
                                             .arg(pedida, usada)))
        << r.saida.toStdString();
}

// When the stock upgrade fails, the databases after it were never opened: nothing is said of them.
TEST_F(LinhaComando, CheckDizSoOQueAconteceu)
{
    const QString pasta = casa.filePath(QStringLiteral("suite"));
    fazDemo(pasta);
    {
        faturon::dao::Engine motor(casa.filePath(QStringLiteral("workspace.db")));
        faturon::dao::Database db = motor.OpenDatabase(faturon::ArquivosSuiteDemo(pasta)[1]);
        db.TableDefs().Delete(QStringLiteral("Estados"));
        db.Close();
    }
    const Resultado r = executa({QStringLiteral("--check")}, pasta);
    EXPECT_EQ(r.status, 1);
    const QStringList l = linhas(r.saida);
    ASSERT_FALSE(l.isEmpty());
    EXPECT_TRUE(l.last().startsWith(QStringLiteral("Não foi possível atualizar o Sistema Estoque. Err=3265-")))
        << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("Faturon -> Pagar/Receber"))) << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("Faturon -> Financeiro"))) << r.saida.toStdString();
}

} // namespace
