/*
 * Tests the save dialog's logic without a window. LeFiltro splits a "description|patterns:..."
 * text into entries, and FiltroQt writes one entry in Qt's "description (*.a *.b)" form.
 * PreparaPedido turns ArgumentosSalvar into the PedidoSalvar a chooser sees. DialogoSalvar(a,
 * escolhedor) then asks an EscolhedorSalvar and writes its answer back into a. Resposta is a
 * scripted chooser that keeps the request it was shown.
 */
#include "paginex/platform/pedidosalvar.h"

#include "paginex/platform/textos.h"

#include <gtest/gtest.h>

namespace {

using namespace pgx;

TEST(Filtro, EntriesAndQtSyntax)
{
    const QList<EntradaFiltro> e = LeFiltro(Texto(2000, linIngles));
    ASSERT_EQ(e.size(), 4);
    EXPECT_EQ(e[1].descricao, QStringLiteral("HTML File"));
    EXPECT_EQ(e[1].padroes, QStringLiteral("*.htm;*.html"));
    EXPECT_EQ(FiltroQt(e[1]), QStringLiteral("HTML File (*.htm *.html)"));
    EXPECT_EQ(FiltroQt(e[3]), QStringLiteral("XLS File (*.xls)"));

    // A description left without patterns is dropped; an empty pattern list matches all.
    const QList<EntradaFiltro> f = LeFiltro(QStringLiteral("Todos|:Sozinho"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(FiltroQt(f[0]), QStringLiteral("Todos (*)"));
    EXPECT_TRUE(LeFiltro(QString()).isEmpty());
}

TEST(Filtro, RequestFromArguments)
{
    ArgumentosSalvar a;
    a.arquivo = QStringLiteral("/tmp/rel/Vendas: maio.qpg");
    a.confirmaSobrescrever = true;
    a.filtro = Texto(2000, linPortugues);
    a.indiceFiltro = 2;
    a.extensaoPadrao = QStringLiteral(".qpg");
    a.flags = 0x800 | 0x20 | 0x40;
    const PedidoSalvar p = PreparaPedido(a);
    EXPECT_EQ(p.pasta, QStringLiteral("/tmp/rel"));
    // The folder is split off, and the colon in the name becomes a space.
    EXPECT_EQ(p.nome, QStringLiteral("Vendas  maio.qpg"));
    // dlgSobrescrever is present only while confirmaSobrescrever is set, as the loop below shows.
    EXPECT_EQ(p.flags, 0x800u | dlgOcultaLeitura | dlgSobrescrever);
    // The arguments count filters from 1 and the request counts from 0, so 2 becomes 1.
    EXPECT_EQ(p.filtroInicial, 1);
    EXPECT_EQ(p.filtros.value(1), QStringLiteral("Arquivo HTML (*.htm *.html)"));
    // The leading dot of the default extension is dropped.
    EXPECT_EQ(p.sufixo, QStringLiteral("qpg"));

    a.confirmaSobrescrever = false;
    // 0, an index past the four entries and a negative one all fall back to the first filter.
    for (int indice : {0, 5, -1}) {
        a.indiceFiltro = indice;
        const PedidoSalvar q = PreparaPedido(a);
        EXPECT_EQ(q.filtroInicial, 0) << indice;
        EXPECT_EQ(q.flags, 0x800u | dlgOcultaLeitura);
    }
}

class Resposta : public EscolhedorSalvar {
public:
    bool escolhe(const PedidoSalvar &pedido, QString *arquivo, int *filtro) override
    {
        visto = pedido;
        *arquivo = arquivoEscolhido;
        *filtro = filtroEscolhido;
        return aceita;
    }
    bool aceita = true;
    QString arquivoEscolhido;
    int filtroEscolhido = -1;
    PedidoSalvar visto;
};

TEST(Filtro, OkFillsTheOutArgumentsAndCancelClearsThem)
{
    ArgumentosSalvar a;
    a.arquivo = QStringLiteral("relat");
    a.filtro = Texto(2000, linIngles);
    a.indiceFiltro = 1;
    Resposta r;
    r.arquivoEscolhido = QStringLiteral("/home/u/out.htm");
    r.filtroEscolhido = 1;
    ASSERT_TRUE(DialogoSalvar(a, r));
    EXPECT_EQ(a.arquivo, QStringLiteral("/home/u/out.htm"));
    EXPECT_EQ(a.tituloArquivo, QStringLiteral("out.htm"));
    // The chooser's 0-based 1 comes back 1-based as 2, and filtro shrinks to that one entry in
    // NUL-separated form.
    EXPECT_EQ(a.indiceFiltro, 2);
    EXPECT_EQ(a.filtro, QStringLiteral("HTML File") + QChar(0) + QStringLiteral("*.htm;*.html"));
    EXPECT_EQ(a.flags, r.visto.flags);
    EXPECT_EQ(r.visto.nome, QStringLiteral("relat"));

    r.aceita = false;
    a.filtro = Texto(2000, linIngles);
    a.flags = 0x800;
    EXPECT_FALSE(DialogoSalvar(a, r));
    EXPECT_TRUE(a.arquivo.isEmpty());
    EXPECT_TRUE(a.tituloArquivo.isEmpty());
    EXPECT_TRUE(a.filtro.isEmpty());
    // Cancel resets every out argument, flags included.
    EXPECT_EQ(a.indiceFiltro, 0);
    EXPECT_EQ(a.flags, 0u);
}

} // namespace
