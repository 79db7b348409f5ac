#include "faturon/app/copiasuite.h"

#include "faturon/dao/dao.h"
#include "faturon/demo/demo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <array>
#include <optional>

namespace faturon {

using namespace dao;

namespace {

const std::array<const char *, 4> nomesBases = {"Clientes", "Estoque", "PagRec", "Financeiro"};

bool temSenha(const QString &nome)
{
    const QUrl url(nome.trimmed());
    return !url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password"));
}

// A private engine whose workspace file lives in a folder of its own that only this user can
// enter (never at a name another user could foresee in the shared temporary folder), removed at
// the end.
struct MotorTemporario {
    explicit MotorTemporario(const QTemporaryDir &pasta, const char *papel)
        : motor(std::make_unique<Engine>(pasta.filePath(QString::fromLatin1(papel) + QStringLiteral(".db"))))
    {
    }
    std::unique_ptr<Engine> motor;
};

QString descreve(const rt::Error &e) { return QStringLiteral("%1 (%2)").arg(e.description()).arg(e.number()); }

// The target's four databases: what is there already, or empty when none holds anything.
// On a server an existing schema without tables is used as it is.
QString ocupado(const QStringList &bases, bool servidor, Engine &motor, std::array<std::optional<Database>, 4> &abertas)
{
    QStringList ocupadas;
    for (qsizetype i = 0; i < bases.size(); ++i) {
        if (!servidor) {
            if (QFileInfo::exists(bases[i]))
                ocupadas << QDir::toNativeSeparators(bases[i]);
            continue;
        }
        try {
            Database db = motor.OpenDatabase(bases[i]);
            const QStringList tabelas = [&] {
                QStringList t;
                for (const TableDef &d : db.TableDefs())
                    t << d.Name();
                return t;
            }();
            if (!tabelas.isEmpty())
                ocupadas << QStringLiteral("schema %1 (tables %2)").arg(bases[i].section(QStringLiteral("schema="), -1), tabelas.join(QStringLiteral(", ")));
            abertas[size_t(i)] = db;
        } catch (const DaoError &e) {
            if (e.number() != ErrArquivoNaoEncontrado)
                throw;
        }
    }
    return ocupadas.join(QStringLiteral("; "));
}

} // namespace

bool CopiaSuite(const QString &origem, const QString &destino, QTextStream &avisos, QString &erro)
{
    for (const QString &nome : {origem, destino})
        if (Engine::IsServer(nome) && temSenha(nome)) {
            erro = QStringLiteral("a server URI never holds a password: libpq reads it from ~/.pgpass, PGPASSFILE "
                                  "or a service file; nothing was written");
            return false;
        }
    const bool servidor = Engine::IsServer(destino);
    const QStringList de = ArquivosSuiteDemo(Engine::IsServer(origem) ? origem : QFileInfo(origem).absoluteFilePath());
    const QStringList para = ArquivosSuiteDemo(servidor ? destino : QFileInfo(destino).absoluteFilePath());
    if (de == para) {
        erro = QStringLiteral("FROM and TO name the same suite; nothing was written");
        return false;
    }
    if (!Engine::IsServer(origem))
        for (const QString &a : de)
            if (!QFileInfo(a).isFile()) {
                erro = QStringLiteral("%1 holds no suite: %2 is missing; nothing was written")
                           .arg(QDir::toNativeSeparators(origem), QDir::toNativeSeparators(a));
                return false;
            }

    const QTemporaryDir espaco(QDir::temp().filePath(QStringLiteral("faturon-copia-XXXXXX")));
    if (!espaco.isValid()) {
        erro = QStringLiteral("cannot create a private temporary folder in %1: %2; nothing was written")
                   .arg(QDir::toNativeSeparators(QDir::tempPath()), espaco.errorString());
        return false;
    }
    MotorTemporario fonte(espaco, "origem"), alvo(espaco, "destino");
    // Files are written under names of their own and take the suite's names only once whole.
    QStringList temporarios;
    bool pastaCriada = false;
    auto desfaz = [&] {
        if (alvo.motor->TransactionLevel() > 0) {
            try {
                alvo.motor->Rollback();
            } catch (const rt::Error &) {
                // The connection is gone: the server gave the transaction up itself.
            }
        }
        try {
            alvo.motor->Close();
        } catch (const rt::Error &) {
        }
        for (const QString &t : temporarios)
            QFile::remove(t);
        if (pastaCriada)
            QDir().rmdir(destino);
    };
    try {
        std::array<Database, 4> origens;
        for (size_t i = 0; i < origens.size(); ++i)
            origens[i] = fonte.motor->OpenDatabase(de[qsizetype(i)], false, true);
        // One read transaction: the copy sees the source as it stood at one moment.
        fonte.motor->BeginTrans();

        std::array<std::optional<Database>, 4> abertas;
        // On a server the transaction begins before the first schema is opened or created, so
        // that making the schemas is part of it (the engine carries it onto the connection).
        if (servidor)
            alvo.motor->BeginTrans();
        if (const QString jaHa = ocupado(para, servidor, *alvo.motor, abertas); !jaHa.isEmpty()) {
            desfaz();
            erro = QStringLiteral("the target already holds the suite's data: %1; nothing was written").arg(jaHa);
            return false;
        }
        if (!servidor) {
            pastaCriada = !QFileInfo::exists(destino);
            if (!QDir().mkpath(destino)) {
                pastaCriada = false;
                erro = QStringLiteral("cannot create the folder %1; nothing was written").arg(QDir::toNativeSeparators(destino));
                return false;
            }
            for (const QString &a : para) {
                const QFileInfo fi(a);
                temporarios << fi.dir().filePath(QStringLiteral(".%1.copia-%2").arg(fi.fileName()).arg(QCoreApplication::applicationPid()));
            }
        }
        std::array<Database, 4> destinos;
        for (size_t i = 0; i < destinos.size(); ++i)
            destinos[i] = abertas[i] ? *abertas[i] : alvo.motor->CreateDatabase(servidor ? para[qsizetype(i)] : temporarios[qsizetype(i)]);
        if (!servidor)
            alvo.motor->BeginTrans();

        long total = 0;
        for (size_t i = 0; i < destinos.size(); ++i)
            total += CopyTables(origens[i], destinos[i], [&](const QString &tabela, long linhas, bool fim) {
                avisos << nomesBases[i] << '.' << tabela << ": " << linhas << (fim ? " rows\n" : " rows so far\n");
                avisos.flush();
            });
        alvo.motor->CommitTrans(dbForceOSFlush);
        alvo.motor->Close();
        fonte.motor->Rollback();
        fonte.motor->Close();
        for (qsizetype i = 0; i < temporarios.size(); ++i)
            if (!QFile::rename(temporarios[i], para[i])) {
                for (qsizetype k = 0; k < i; ++k)
                    QFile::remove(para[k]);
                desfaz();
                erro = QStringLiteral("cannot write %1; nothing was left in %2")
                           .arg(QDir::toNativeSeparators(para[i]), QDir::toNativeSeparators(destino));
                return false;
            }
        avisos << total << " rows copied\n";
        avisos.flush();
    } catch (const rt::Error &e) {
        desfaz();
        erro = QStringLiteral("cannot copy the suite: %1; the target was left as it was").arg(descreve(e));
        return false;
    }
    return true;
}

} // namespace faturon
