#pragma once
// A demo suite with one posted order, worked by hand: a discount of 10 %, order rates ISS 5,
// ICMS 18, IPI 10, retained IRRF 1,5, CSLL 1, PIS 0,65, COFINS 3, three instalments.
//   001001 2 × 39,90 = 79,80; 001019 1 × 90,00 with 30,00 of service; service 3 × 25,00.
// Posted total 246,15 (lines and IPI 235,60, ISS 4,73, retained 5,82).

#include "faturon/orders/catalogo_dao.h"
#include "faturon/orders/gravacaopedido.h"
#include "faturon/orders/pedidogravado.h"

#include "../orders/suite_pedidos.h"

#include <QFile>

class SuiteNotas : public SuitePedidos {
protected:
    void SetUp() override
    {
        SuitePedidos::SetUp();
        // The shipped layout and the customers' municipal registration, as a real start-up has them.
        const QString programa = pasta.filePath(QStringLiteral("programa/"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(DATA_DIR "/NFConfig.txt"), programa + QStringLiteral("NFConfig.txt")));
        faturon::upgrade::RelatoMudo mudo;
        ASSERT_TRUE(faturon::upgrade::AtualizaEstoque(*motor, faturon::dbEstoque, {faturon::Ajustes.Empresa, programa, 0}, mudo));
        ASSERT_TRUE(faturon::upgrade::AtualizaClientes(*motor, faturon::dbClientes, mudo));
        posta("0000000100");
    }

    faturon::ResultadoGravacao posta(const char *documento, int servicos = 1)
    {
        using namespace faturon;
        DocumentoPedido p = pedidoDemo(TipoPedido::Pedido, documento, 2);
        p.Desconto = rt::Variant("10");
        p.IPI = rt::Variant(10.0);
        p.CentroCusto = rt::Variant("01001");
        const auto item = [&p](const char *produto, const char *qtde) {
            const int r = p.Itens.Rows();
            EXPECT_EQ(p.AlteraItem(r, ItemCodigo, rt::Variant(produto)), ResultadoRegra::Aceito);
            EXPECT_EQ(p.AlteraItem(r, ItemQtde, rt::Variant(qtde)), ResultadoRegra::Aceito);
        };
        item("001001", "2");
        item("001019", "1");
        EXPECT_EQ(p.AlteraItem(1, ItemServico, rt::Variant("30")), ResultadoRegra::Aceito);
        for (int s = 0; s < servicos; ++s) {
            const int r = p.Servicos.Rows();
            EXPECT_EQ(p.AlteraServico(r, ServicoQtde, rt::Variant("3")), ResultadoRegra::Aceito);
            EXPECT_EQ(p.AlteraServico(r, ServicoDescricao, rt::Variant("Montagem")), ResultadoRegra::Aceito);
            EXPECT_EQ(p.AlteraServico(r, ServicoValorUnitario, rt::Variant("25")), ResultadoRegra::Aceito);
        }
        GravacaoPedido g;
        g.Confirma = [](const QString &, bool) { return true; };
        const ResultadoGravacao r = g.Grava(p);
        EXPECT_EQ(r.estado, ResultadoGravacao::Gravado) << r.Mensagem.toStdString();
        return r;
    }
};
