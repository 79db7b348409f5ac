#pragma once
// For the benches on a large demo suite (100,000 products, 5,000 orders): the suite named on
// the command line (written by `faturon --make-demo DIR --size large`) or, without one, a large
// suite written to a temporary folder first (which takes a while); and the start-up pass over
// it without the splash's fixed waits (settings, the four opens, the upgrade checks).
#include "faturon/comum/bases.h"
#include "faturon/comum/pastaprograma.h"
#include "faturon/demo/demo.h"
#include "faturon/startup/espera.h"
#include "faturon/startup/principal.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench {

using Relogio = std::chrono::steady_clock;

inline double ms(Relogio::time_point a, Relogio::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Times of one step over several runs.
struct Serie {
    std::vector<double> v;
    void mostra(const char *passo, double alvo) const
    {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        std::printf("%-46s median %8.2f ms  max %8.2f ms  (%zu runs; aim < %g ms)\n", passo, s[s.size() / 2], s.back(),
                    s.size(), alvo);
    }
};

// The start-up's lines (upgrade steps, problems) go to stderr.
class SuperficieErros final : public faturon::Superficie {
public:
    void linha(const QString &texto) override { std::fprintf(stderr, "%s\n", qPrintable(texto)); }
};

// The start-up without windows over the suite in `pasta`, its store of paths in `loja`.
class Anfitriao final : public faturon::AnfitriaoInicio {
public:
    Anfitriao(QString pasta, QString loja) : m_pasta(std::move(pasta)), m_loja(std::move(loja)) {}
    faturon::Superficie &superficie() override { return m_superficie; }
    void executaConfiguracao() override {}
    void abrePedido() override {}
    QString pastaPrograma() override { return m_pasta; }
    QString arquivoSuite() override { return m_loja; }

private:
    SuperficieErros m_superficie;
    QString m_pasta, m_loja;
};

// The large suite, its engine installed as the program's and the start-up's host. Valid()
// is false (after a message on stderr) when the suite cannot be written or its paths stored.
class SuiteGrande {
public:
    explicit SuiteGrande(const QString &pastaDada)
    {
        QString pasta = pastaDada;
        if (pasta.isEmpty()) {
            pasta = m_temporaria.filePath(QStringLiteral("suite"));
            std::printf("writing a large demo suite to %s...\n", qPrintable(pasta));
            std::fflush(stdout);
            faturon::ConfiguracaoDemo c;
            QString erro;
            if (!faturon::EscreveSuiteDemo(pasta, faturon::OpcoesDemo::doTamanho(faturon::TamanhoDemo::Grande), c, erro)) {
                std::fprintf(stderr, "%s\n", qPrintable(erro));
                return;
            }
            faturon::CopiaDadosEnviados(pasta, faturon::PastaDados());
        }
        pasta = QDir(pasta).absolutePath() + QLatin1Char('/');
        const QString loja = m_temporaria.filePath(QStringLiteral("loja.ini"));
        if (!faturon::GravaLojaSuiteDemo(faturon::ConfiguracaoSuiteDemo(pasta), loja)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(loja));
            return;
        }
        m_motor = std::make_unique<faturon::dao::Engine>(m_temporaria.filePath(QStringLiteral("workspace.db")));
        faturon::DefineMotorBases(m_motor.get());
        faturon::DefineEspera([](double) {});
        m_anfitriao = std::make_unique<Anfitriao>(pasta, loja);
        m_pasta = pasta;
    }
    ~SuiteGrande()
    {
        faturon::FechaBases();
        faturon::DefineEspera({});
        faturon::DefineMotorBases(nullptr);
    }
    bool Valida() const { return bool(m_anfitriao); }
    const QString &Pasta() const { return m_pasta; }

    // The start-up pass: settings read, the four databases open and current.
    bool Inicia()
    {
        faturon::Progresso progresso(m_anfitriao->superficie());
        if (faturon::PassagemInicio(*m_anfitriao, progresso))
            return true;
        std::fprintf(stderr, "the start-up pass failed on %s\n", qPrintable(m_pasta));
        return false;
    }

private:
    QTemporaryDir m_temporaria;
    std::unique_ptr<faturon::dao::Engine> m_motor;
    std::unique_ptr<Anfitriao> m_anfitriao;
    QString m_pasta;
};

} // namespace bench
