#pragma once
// The faturon executable run as a child process in a private home (XDG folders of a temporary
// folder), with its exit status and both output streams.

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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), casa.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), casa.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (programa.isEmpty())
            env.remove(QStringLiteral("FATURON_HOME"));
        else
            env.insert(QStringLiteral("FATURON_HOME"), programa);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(FATURON_EXE), args);
        if (!entrada.isEmpty())
            p.write(entrada);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // A small demo suite in `pasta`.
    void fazDemo(const QString &pasta)
    {
        const Resultado r = executa({QStringLiteral("--make-demo"), pasta, QStringLiteral("--size"), QStringLiteral("small")});
        ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    }

    QTemporaryDir casa;
};

