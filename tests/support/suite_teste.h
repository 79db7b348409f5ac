#pragma once
// A small demo suite in a temporary folder, or as schemas of the test server when a subclass
// says so (NasDuasBases), on an engine of its own installed as the program's.

#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/demo/demo.h"
#include "faturon/startup/superficie.h"
#include "tests/support/armazem_teste.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// Records what is written on the splash surface.
struct SuperficieTeste : faturon::Superficie {
    QStringList linhas;
    int limpezas = 0;
    QString info;
    void linha(const QString &t) override { linhas << t; }
    void limpa() override { linhas.clear(); ++limpezas; }
    void defineInfo(const QString &t) override { info = t; }
};

class SuiteTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        nomes = std::make_unique<faturon::teste::NomesDeBancos>(armazem(), pasta.path());
        ASSERT_TRUE(nomes->valido());
        motor = std::make_unique<faturon::dao::Engine>(pasta.filePath(QStringLiteral("workspace.db")));
        faturon::DefineMotorBases(motor.get());
        QString erro;
        ASSERT_TRUE(faturon::CriaSuiteDemo(pastaSuite(), faturon::OpcoesDemo::doTamanho(faturon::TamanhoDemo::Pequeno),
                                           demo, erro))
            << erro.toStdString();
    }
    void TearDown() override
    {
        faturon::FechaBases();
        faturon::DefineMotorBases(nullptr);
        motor.reset();
    }
    virtual faturon::teste::Armazem armazem() const { return faturon::teste::Armazem::Arquivos; }
    // The folder of the suite's files, or the server URI whose schema prefixes the suite's schemas.
    QString pastaSuite() const { return (*nomes)(QStringLiteral("suite")); }
    // The settings that pass every check.
    faturon::TAjustes ajustesDemo() const
    {
        faturon::TAjustes a;
        a.BaseClientes = demo.baseClientes;
        a.BaseEstoque = demo.baseEstoque;
        a.BasePagRec = demo.basePagRec;
        a.BaseFinanceiro = demo.baseFinanceiro;
        a.Empresa = demo.empresa;
        a.VendedorPadrao = demo.vendedor;
        a.LegendaPadrao = demo.legenda;
        a.LegendaUnitario = demo.legendaUnitario;
        a.CentroCustoEstoque = demo.centroCustoEstoque;
        a.CentroCustoPagRec = demo.centroCustoPagRec;
        a.HistoricoPagRec = demo.historicoPagRec;
        a.ContaFinanceiro = demo.contaFinanceiro;
        a.CentroCustoFinanceiro = demo.centroCustoFinanceiro;
        a.HistoricoFinanceiro = demo.historicoFinanceiro;
        return a;
    }
    void abreTodas()
    {
        ASSERT_TRUE(faturon::AbreBase(faturon::dbClientes, demo.baseClientes));
        ASSERT_TRUE(faturon::AbreBase(faturon::dbEstoque, demo.baseEstoque));
        ASSERT_TRUE(faturon::AbreBase(faturon::dbPagRec, demo.basePagRec));
        ASSERT_TRUE(faturon::AbreBase(faturon::dbFinanceiro, demo.baseFinanceiro));
    }

    QTemporaryDir pasta;
    std::unique_ptr<faturon::teste::NomesDeBancos> nomes;
    std::unique_ptr<faturon::dao::Engine> motor;
    faturon::ConfiguracaoDemo demo;
};
