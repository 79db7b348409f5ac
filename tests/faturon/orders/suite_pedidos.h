#pragma once
// A small demo suite upgraded as the first start-up does, the settings of the demo, and two
// payment conditions more: 2 pays in three (today, 30 and 60 days), 3 has items from 2 only;
// the product catalogue an order reads and a valid order to start from.

#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/orders/catalogo_dao.h"
#include "faturon/orders/gravacaopedido.h"
#include "faturon/orders/pedido.h"
#include "faturon/upgrade/atualizacao.h"

#include "../../support/suite_teste.h"

#include <QDir>

#include <memory>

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
        catalogo = std::make_unique<faturon::CatalogoProdutosDao>(
            faturon::dbEstoque.OpenRecordset(QStringLiteral("Produtos"), faturon::dao::dbOpenTable),
            rt::Variant(faturon::Ajustes.Empresa));
    }
    void TearDown() override
    {
        catalogo.reset();
        SuiteTeste::TearDown();
    }

    // A valid order of the demo suite: customer 1, carrier 1, seller 1 (commission 3), the
    // company's rates.
    faturon::DocumentoPedido pedidoDemo(faturon::TipoPedido tipo, const char *documento, int condicao = 1)
    {
        faturon::DocumentoPedido p;
        p.Catalogo = catalogo.get();
        p.Tipo = tipo;
        p.TabelaPreco = 1;
        p.Empresa = {5, 18, 0, 1.5, 1, 0.65, 3};
        p.Limpa();
        p.Documento = QString::fromLatin1(documento);
        p.Cliente = rt::Variant(1);
        p.Transportadora = rt::Variant(1);
        p.Vendedor = rt::Variant(1);
        p.Condicao = rt::Variant(condicao);
        return p;
    }

    // Posts an order of the demo issued on `emissao` with these products (code, quantity) and
    // services (quantity, unit price), answering Yes.
    faturon::ResultadoGravacao postaPedido(faturon::TipoPedido tipo, const char *documento, const QDate &emissao,
                                           std::initializer_list<std::pair<const char *, const char *>> itens,
                                           std::initializer_list<std::pair<const char *, const char *>> servicos = {},
                                           const char *desconto = "0")
    {
        using namespace faturon;
        DocumentoPedido p = pedidoDemo(tipo, documento);
        p.Desconto = rt::Variant(desconto);
        for (const auto &[produto, qtde] : itens) {
            const int r = p.Itens.Rows();
            EXPECT_EQ(p.AlteraItem(r, ItemCodigo, rt::Variant(produto)), ResultadoRegra::Aceito);
            EXPECT_EQ(p.AlteraItem(r, ItemQtde, rt::Variant(qtde)), ResultadoRegra::Aceito);
        }
        for (const auto &[qtde, unitario] : servicos) {
            const int r = p.Servicos.Rows();
            EXPECT_EQ(p.AlteraServico(r, ServicoQtde, rt::Variant(qtde)), ResultadoRegra::Aceito);
            EXPECT_EQ(p.AlteraServico(r, ServicoDescricao, rt::Variant("Montagem")), ResultadoRegra::Aceito);
            EXPECT_EQ(p.AlteraServico(r, ServicoValorUnitario, rt::Variant(unitario)), ResultadoRegra::Aceito);
        }
        GravacaoPedido gravacao;
        gravacao.Confirma = [](const QString &, bool) { return true; };
        gravacao.DataEmissao = emissao;
        const ResultadoGravacao r = gravacao.Grava(p);
        EXPECT_EQ(r.estado, ResultadoGravacao::Gravado) << r.Mensagem.toStdString();
        return r;
    }

    std::unique_ptr<faturon::CatalogoProdutosDao> catalogo;
};
