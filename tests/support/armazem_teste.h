#pragma once
// Tests that run on both stores of the data layer: database files, and the test server that
// scripts/pg-test-server starts (its URI in FATURON_TEST_PG). Without that variable the server's
// cases fail, saying how to start it: they never skip.

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace faturon::teste {

enum class Armazem { Arquivos, Servidor };

inline const auto TodosArmazens = ::testing::Values(Armazem::Arquivos, Armazem::Servidor);

inline std::string nomeArmazem(const ::testing::TestParamInfo<Armazem> &info)
{
    return info.param == Armazem::Arquivos ? "Arquivos" : "Servidor";
}

// The test server's URI, or empty after a failure that says how to start it.
inline QString servidorDeTeste()
{
    const QString uri = qEnvironmentVariable("FATURON_TEST_PG");
    if (uri.isEmpty())
        ADD_FAILURE() << "FATURON_TEST_PG is not set: start the test server with\n"
                         "  eval \"$(scripts/pg-test-server start)\"\n"
                         "(scripts/test does this itself).";
    return uri;
}

// Names the databases of one test: files in `pasta`, or schemas of the test server whose names
// no other test (or earlier run on the same server) uses.
class NomesDeBancos {
public:
    NomesDeBancos(Armazem a, QString pasta) : m_armazem(a), m_pasta(std::move(pasta))
    {
        if (a == Armazem::Servidor) {
            m_servidor = servidorDeTeste();
            m_prefixo = QStringLiteral("t%1_").arg(QRandomGenerator::global()->generate64() % 0xffffffffffULL, 0, 36);
        }
    }
    bool valido() const { return m_armazem == Armazem::Arquivos || !m_servidor.isEmpty(); }
    Armazem armazem() const { return m_armazem; }
    // The same `nome` gives the same database within one test.
    QString operator()(const QString &nome) const
    {
        if (m_armazem == Armazem::Arquivos)
            return m_pasta + u'/' + nome;
        static const QRegularExpression outros(QStringLiteral("[^A-Za-z0-9_]"));
        QString esquema = m_prefixo + nome.toLower();
        esquema.replace(outros, QStringLiteral("_"));
        return m_servidor + (m_servidor.contains(u'?') ? u'&' : u'?') + QStringLiteral("schema=") + esquema;
    }

private:
    Armazem m_armazem;
    QString m_pasta, m_servidor, m_prefixo;
};

// Runs the tests of a fixture `F` (which names its databases by a virtual armazem()) on both
// stores: TEST_P on a subclass, INSTANTIATE_TEST_SUITE_P with TodosArmazens.
template <class F>
class NasDuasBases : public F, public ::testing::WithParamInterface<Armazem> {
protected:
    Armazem armazem() const override { return this->GetParam(); }
};

} // namespace faturon::teste
