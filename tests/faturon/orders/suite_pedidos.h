#pragma once
// A small demo suite upgraded as the first start-up does, the settings of the demo, and two
// payment conditions more: 2 pays in three (today, 30 and 60 days), 3 has items from 2 only.

#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/upgrade/atualizacao.h"

#include "../../support/suite_teste.h"

#include <QDir>

class SuitePedidos : public SuiteTeste {
protected:
    void SetUp() override
    {
        SuiteTeste::SetUp();
        faturon::Ajustes = ajustesDemo();
        faturon::Ajustes.TipoFinanceiro = QStringLiteral("Venda");
        abreTodas();
        const QString programa = pasta.filePath(QStringLiteral("programa"));
        QDir().mkpath(programa);
        faturon::upgrade::RelatoMudo mudo;
        ASSERT_TRUE(faturon::upgrade::AtualizaEstoque(*motor, faturon::dbEstoque,
                                                      {faturon::Ajustes.Empresa, programa + QLatin1Char('/'), 0}, mudo));
        faturon::dbEstoque.Execute(QStringLiteral("INSERT INTO Condicoes (Codigo, Descricao) VALUES (2, '30/60'), (3, 'Sem primeira')"));
        faturon::dbEstoque.Execute(QStringLiteral("INSERT INTO ItensCondicao (Condicao, Item, Dias) VALUES "
                                                  "(2, 1, 0), (2, 2, 30), (2, 3, 60), (3, 2, 10)"));
    }
};
