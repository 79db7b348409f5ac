// The layout window's rules on a demo suite with the shipped layout: the code of a new
// additional field, and what a layout record must be before it is saved.
#include "faturon/comum/bases.h"
#include "faturon/invoice/configuracaonf.h"

#include "suite_notas.h"

using namespace faturon;

namespace {

class RegrasLayout : public SuiteNotas {
protected:
    void executa(const char *sql)
    {
        dbEstoque.Execute(QString::fromUtf8(sql).arg(Ajustes.Empresa), dao::dbFailOnError);
    }
};

// One more than the highest code, never inside 85–100, 101 for a company without records; the
// records of another company do not count, and a layout holding 32767 has no code left.
TEST_F(RegrasLayout, NextAdditionalCode)
{
    struct Caso {
        const char *sql;   // %1 is the configured company
        std::optional<int> codigo;
    };
    const Caso casos[] = {
        {"UPDATE NFConfig SET Texto=Null WHERE Nota=%1", 101},   // the shipped layout ends at 84
        {"INSERT INTO NFConfig (Nota, Codigo, Numero, Descricao) VALUES (%1, 100, 100, 'Reservado')", 101},
        {"INSERT INTO NFConfig (Nota, Codigo, Numero, Descricao) VALUES (%1, 150, 150, 'Adicional')", 151},
        {"DELETE FROM NFConfig WHERE Nota=%1", 101},
        {"INSERT INTO NFConfig (Nota, Codigo, Numero, Descricao) VALUES (%1, -20, -20, 'Origem')", 101},
        {"INSERT INTO NFConfig (Nota, Codigo, Numero, Descricao) VALUES (%1, 32767, 32767, 'Último')", std::nullopt},
    };
    // Another company's layout, above every code of this one.
    dbEstoque.Execute(QStringLiteral("INSERT INTO NFDados (Codigo, Empresa, Descricao) VALUES (%1, %1, 'Outra')")
                          .arg(Ajustes.Empresa + 1));
    dbEstoque.Execute(QStringLiteral("INSERT INTO NFConfig (Nota, Codigo, Numero, Descricao) VALUES (%1, 500, 500, 'Outra')")
                          .arg(Ajustes.Empresa + 1));
    for (const Caso &c : casos) {
        executa(c.sql);
        EXPECT_EQ(ProximoCodigoLayoutNF(dbEstoque, Ajustes.Empresa), c.codigo) << c.sql;
    }
}

// The edge cases of a save, each from a valid record: the message, or the values stored.
TEST_F(RegrasLayout, RecordBeforeSave)
{
    using R = EdicaoLayoutNF;
    struct Caso {
        int codigo;                 // 0: a new additional field
        rt::Variant R::*coluna;
        rt::Variant valor;
        const char *mensagem;       // none: accepted
        rt::Variant R::*gravada = nullptr;   // what the accepted record stores there
        rt::Variant esperado = {};
    };
    const rt::Variant nulo = rt::Variant::null();
    const Caso casos[] = {
        {7, &R::Descricao, "   ", "A descrição deve ser informada."},
        {70, &R::Texto, "Texto", "Esse campo não permite o cadastramento de texto padrão"},
        {0, &R::Texto, "Texto", "Esse campo não permite o cadastramento de texto padrão"},
        {72, &R::Texto, "1", nullptr, &R::Texto, "1"},
        {71, &R::Texto, "Base reduzida", nullptr, &R::Texto, "Base reduzida"},
        {34, &R::Linha, 12.0, nullptr, &R::Linha, 0.0},
        {7, &R::NomeFonte, "", nullptr, &R::NomeFonte, "Times New Roman"},
        {7, &R::NomeFonte, nulo, nullptr, &R::NomeFonte, "Times New Roman"},
        {7, &R::NomeFonte, "Fonte Que Não Existe", nullptr, &R::NomeFonte, "Fonte Que Não Existe"},
        {7, &R::Coluna, -5.0, "A coluna deve estar entre 0 e 239 mm."},
        {7, &R::Coluna, 10000.0, "A coluna deve estar entre 0 e 239 mm."},
        {7, &R::Coluna, nulo, "A coluna deve ser informada."},
        {7, &R::Linha, -5.0, "A linha deve estar entre 0 e 304 mm."},
        {7, &R::Largura, 0.0, "A largura deve estar entre 1 e 240 mm."},
        {7, &R::Largura, 230.0, "O campo passa da margem direita da folha: coluna mais largura deve ser no máximo 240 mm."},
        {7, &R::Altura, 10000.0, "A altura deve estar entre 1 e 305 mm."},
        {7, &R::Linha, 302.0, "O campo passa do fim da folha: linha mais altura deve ser no máximo 305 mm."},
        {7, &R::TamanhoFonte, 0.0, "O tamanho da fonte deve estar entre 4 e 72 pontos."},
        {7, &R::TamanhoFonte, 100.0, "O tamanho da fonte deve estar entre 4 e 72 pontos."},
        {7, &R::TamanhoFonte, nulo, "O tamanho da fonte deve ser informado."},
        {0, &R::Largura, -5.0, "A largura deve estar entre 1 e 240 mm."},
        // The special records check only the columns they use.
        {-20, &R::Linha, -5.0, nullptr, &R::Linha, -5.0},
        {-20, &R::Coluna, 10000.0, "A coluna da origem deve estar entre -240 e 240 mm."},
        {-20, &R::Largura, nulo, nullptr, &R::Largura, nulo},
        {-10, &R::Altura, 0.0, "A altura da linha de item deve estar entre 1 e 204 mm."},
        {-10, &R::Linha, 10000.0, "A altura do cabeçalho deve estar entre 0 e 303 mm."},
        {-10, &R::Coluna, -5.0, nullptr, &R::Coluna, -5.0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "record " << c.codigo << " value " << c.valor.debugString().toStdString());
        // Record 7 of the shipped layout (line 52, column 12, 120 × 5 mm); -10 has a 100 mm header.
        R r{c.codigo ? rt::Variant(c.codigo) : nulo, "Nome do destinatário", 52.0, 12.0, 120.0, 5.0,
            "Times New Roman", 9.0, nulo};
        if (c.codigo == -10)
            r.Linha = 100.0;
        r.*c.coluna = c.valor;
        const std::optional<QString> m = ValidaRegistroLayoutNF(r);
        if (c.mensagem) {
            EXPECT_EQ(m.value_or(QStringLiteral("<accepted>")).toStdString(), c.mensagem);
        } else {
            EXPECT_FALSE(m) << m->toStdString();
            EXPECT_EQ((r.*c.gravada).debugString().toStdString(), c.esperado.debugString().toStdString());
        }
    }
}

TEST_F(RegrasLayout, OnlyAdditionalFieldsAreDeleted)
{
    for (int codigo : {-20, -10, 1, 84, 100})
        EXPECT_FALSE(PodeExcluirLayoutNF(codigo)) << codigo;
    for (int codigo : {101, 150})
        EXPECT_TRUE(PodeExcluirLayoutNF(codigo)) << codigo;
}

} // namespace
