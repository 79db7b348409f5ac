#pragma once
// The faturon executable run as a child process in a private home (XDG folders of a temporary
// folder), with its exit status and both output streams.

#include "faturon/demo/demo.h"
#include "tests/support/armazem_teste.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct Resultado {
    int status;
    QString saida, erros;
};

class LinhaComando : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(casa.isValid()); }

    Resultado executa(const QStringList &args, const QString &programa = {}, const QByteArray &entrada = {})
    {
        QProcess p;
        p.setProcessEnvironment(ambiente(programa));
        p.start(QStringLiteral(FATURON_EXE), args);
        if (!entrada.isEmpty())
            p.write(entrada);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // A child's environment: the private home, and `programa` as the program folder (none: the
    // program's own default).
    QProcessEnvironment ambiente(const QString &programa) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), casa.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), casa.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (programa.isEmpty())
            env.remove(QStringLiteral("FATURON_HOME"));
        else
            env.insert(QStringLiteral("FATURON_HOME"), programa);
        return env;
    }

    // A small demo suite named `suite` by `nomes` (a folder, or schemas on the server) that
    // `--check` has passed; `programa` is the program folder whose settings open it.
    void preparaSuite(const faturon::teste::NomesDeBancos &nomes, QString &suite, QString &programa)
    {
        ASSERT_TRUE(nomes.valido());
        suite = nomes(QStringLiteral("suite"));
        const bool servidor = nomes.armazem() == faturon::teste::Armazem::Servidor;
        programa = servidor ? casa.filePath(QStringLiteral("programa")) : suite;
        fazDemo(suite);
        if (servidor) {
            ASSERT_TRUE(programaDaSuite(suite, programa));
        }
        const Resultado verificacao = executa({QStringLiteral("--check")}, programa);
        ASSERT_EQ(verificacao.status, 0) << verificacao.saida.toStdString() << verificacao.erros.toStdString();
    }

    // Makes `programa` a program folder whose Faturon.INI opens the demo suite `suite`.
    static bool programaDaSuite(const QString &suite, const QString &programa)
    {
        return QDir().mkpath(programa)
            && faturon::GravaIniDemo(faturon::ConfiguracaoSuiteDemo(suite), programa + QStringLiteral("/Faturon.INI"));
    }

    // A small demo suite in `pasta`.
    void fazDemo(const QString &pasta)
    {
        const Resultado r = executa({QStringLiteral("--make-demo"), pasta, QStringLiteral("--size"), QStringLiteral("small")});
        ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    }

    QTemporaryDir casa;
};

