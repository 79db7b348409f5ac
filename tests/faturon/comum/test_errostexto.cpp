/*
 * Checks the error-text helpers. A number-to-text table has shared texts and gaps. A database
 * message builder joins a context line with either the table text or the engine's own error list.
 * A report-error mapping treats offsets from BaseErroObjeto as notices and any other number as an
 * unexpected error carrying the runtime's standard text. The Mostra* variants are checked through
 * MensageiroTeste, which records each box's type, title and text. MostraErroBanco can read the
 * engine's list only while an engine is registered with DefineMotorBases.
 */
#include "faturon/comum/errostexto.h"

#include "faturon/comum/bases.h"

#include "tests/support/suporte_teste.h"
#include "runtime/rterror.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <limits>

using faturon::BaseErroObjeto;

namespace {

// Each number that shares a text is listed on its own. The second loop probes neighbours just
// outside listed numbers, such as 3106 and 3113 around 3107 and 3112, or 3185 and 3190 around 3186
// and 3189. It also probes numbers with no entry, including a report offset. Every probe must give
// an empty string.
TEST(TextoDoErro, TableIncludingSharedTextsAndRanges)
{
    struct Caso { int numero; const char *texto; };
    const Caso casos[] = {
        {5, "Chamada ilegal de função"},
        {7, "Falta de memória"}, {3035, "Falta de memória"}, {3038, "Falta de memória"}, {3178, "Falta de memória"},
        {13, "O 'Tipo de Dado' não se aplica ao campo"},
        {93, "Invalid pattern string"},
        {482, "Problemas com a impressora..."},
        {524, "O código-chave do registro já existe"}, {3022, "O código-chave do registro já existe"},
        {3028, "Impossível inicializar o 'Data Access'. O arquivo 'SYSTEM.MDA' não pôde ser aberto"},
        {3033, "Permissão de acesso foi negada"}, {3107, "Permissão de acesso foi negada"},
        {3112, "Permissão de acesso foi negada"},
        {3048, "Não há como abrir mai nenhuma Base de Dados"},
        {3046, "Operação não pode ser realizada. O Registro/Tabela está em uso"},
        {3186, "Operação não pode ser realizada. O Registro/Tabela está em uso"},
        {3189, "Operação não pode ser realizada. O Registro/Tabela está em uso"},
        {3260, "Operação não pode ser realizada. O Registro/Tabela está em uso"},
        {3200, "Existem registros em outra tabela relacionados a este registro. A integridade da base de dados seria violada"},
        {3396, "Existem registros em outra tabela relacionados a este registro. A integridade da base de dados seria violada"},
        {3201, "O Registro não pode ser alterado ou inserido. Não existe código correspondente na tabela relacionada. "
               "A integridade da base de dados seria violada"},
        {3279, "Tentativa de re-inicializar o 'DataBase Engine'"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(faturon::TextoDoErro(c.numero), QString::fromUtf8(c.texto)) << c.numero;
    for (int sem : {0, 1, -1, 8, 3106, 3113, 3185, 3190, 3280, 255, BaseErroObjeto + 1001})
        EXPECT_TRUE(faturon::TextoDoErro(sem).isEmpty()) << sem;
}

// The context comes first, with a carriage return before the error text; an empty context adds no
// leading separator.
TEST(TextoErroBanco, ContextMessageAndFallbacks)
{
    EXPECT_EQ(faturon::TextoErroBanco(3022, QStringLiteral("Não foi possível gravar o pedido!"), {}),
              QStringLiteral("Não foi possível gravar o pedido!\rO código-chave do registro já existe"));
    EXPECT_EQ(faturon::TextoErroBanco(3022, {}, {}), QStringLiteral("O código-chave do registro já existe"));
    // A known number wins over the engine's list.
    EXPECT_EQ(faturon::TextoErroBanco(3021, {}, {QStringLiteral("x")}), QStringLiteral("Não há registro corrente"));
    // A number with no table text falls back to the engine's descriptions. Each one is followed by
    // ". ", so two entries give "Falha A. Falha B. " with the trailing separator kept.
    EXPECT_EQ(faturon::TextoErroBanco(3146, QStringLiteral("Ctx"), {QStringLiteral("Falha A"), QStringLiteral("Falha B")}),
              QStringLiteral("Ctx\rFalha A. Falha B. "));
    // With neither a table text nor engine descriptions, the fallback names the number itself.
    EXPECT_EQ(faturon::TextoErroBanco(9999, QStringLiteral("Ctx"), {}), QStringLiteral("Ctx\rErro não definido: 9999"));
    EXPECT_EQ(faturon::TextoErroBanco(255, {}, {}), QStringLiteral("Erro não definido: 255"));
}

// Opening a missing file throws DaoError and leaves a description in the registered engine's list.
// The first box then uses that description, since 3146 has no table text.
TEST(MostraErroBanco, ErrorBoxWithEngineErrors)
{
    MensageiroTeste m;
    QTemporaryDir pasta;
    faturon::dao::Engine motor(pasta.filePath(QStringLiteral("workspace.db")));
    faturon::DefineMotorBases(&motor);
    EXPECT_THROW(motor.OpenDatabase(pasta.filePath(QStringLiteral("falta.mdb"))), faturon::dao::DaoError);
    const QString falha = motor.ErrorDescriptions().value(0);
    faturon::MostraErroBanco(3146, QStringLiteral("Não foi possível gravar o pedido!"));
    // Clearing the list makes the same number fall back to the undefined-error text in the second
    // box.
    motor.ClearErrors();
    faturon::MostraErroBanco(3146);
    // The engine is unregistered before the assertions, so a failing ASSERT cannot leave a pointer
    // to this local engine registered.
    faturon::DefineMotorBases(nullptr);

    ASSERT_FALSE(falha.isEmpty());
    ASSERT_EQ(m.caixas.size(), 2u);
    EXPECT_EQ(m.caixas[0].tipo, 'E');
    // Error boxes have type 'E' and an empty title.
    EXPECT_EQ(m.caixas[0].texto, QStringLiteral("Não foi possível gravar o pedido!\r") + falha + QStringLiteral(". "));
    EXPECT_TRUE(m.caixas[0].titulo.isEmpty());
    EXPECT_EQ(m.caixas[1].texto, QStringLiteral("Erro não definido: 3146"));
}

// Offsets 1001 to 1007 from BaseErroObjeto have texts, with 1003 to 1005 sharing one. Offsets 1000
// and 1008 and the base itself have no text but are still reported as notices.
TEST(TextoErroRelatorio, LibraryErrorsAreNotices)
{
    struct Caso { int desvio; const char *texto; };
    const Caso casos[] = {
        {1001, "Não existe impressora instalada no sistema"}, {1002, "Não há registros a imprimir"},
        {1003, "Erro na configuração do relatório"}, {1004, "Erro na configuração do relatório"},
        {1005, "Erro na configuração do relatório"},
        {1006, "A página configura para o relatório não possuí espaço suficiente para a impressão"},
        {1007, "Já existe um relatório em andamento"}, {1000, ""}, {1008, ""}, {0, ""},
    };
    for (const Caso &c : casos) {
        const auto m = faturon::TextoErroRelatorio(BaseErroObjeto + c.desvio);
        EXPECT_TRUE(m.informacao) << c.desvio;
        EXPECT_EQ(m.texto, QString::fromUtf8(c.texto)) << c.desvio;
    }
    // -1 also counts as a notice, and the int minimum gives no text.
    EXPECT_TRUE(faturon::TextoErroRelatorio(-1).informacao);
    EXPECT_TRUE(faturon::TextoErroRelatorio(std::numeric_limits<int>::min()).texto.isEmpty());
}

// Other numbers are not notices. The text is "Erro não previsto:" with the number, then CR-LF,
// then the runtime's standard text for that number.
TEST(TextoErroRelatorio, OtherErrorsShowNumberAndTexts)
{
    auto m = faturon::TextoErroRelatorio(11);
    EXPECT_FALSE(m.informacao);
    EXPECT_EQ(m.texto, QStringLiteral("Erro não previsto:11\r\n") + rt::standardErrorText(11));
    // An extra text goes after the standard text, ended by its own CR-LF.
    m = faturon::TextoErroRelatorio(0, QStringLiteral("Falhou"));
    EXPECT_EQ(m.texto, QStringLiteral("Erro não previsto:0\r\n") + rt::standardErrorText(0) + QStringLiteral("Falhou\r\n"));
}

// Both kinds carry the title "Impressão". A library offset opens an information box ('I'), and any
// other number opens an error box ('E').
TEST(MostraErroRelatorio, BoxTitledImpressao)
{
    MensageiroTeste m;
    faturon::MostraErroRelatorio(BaseErroObjeto + 1002);
    faturon::MostraErroRelatorio(6);
    ASSERT_EQ(m.caixas.size(), 2u);
    EXPECT_EQ(m.caixas[0].tipo, 'I');
    EXPECT_EQ(m.caixas[0].titulo, QStringLiteral("Impressão"));
    EXPECT_EQ(m.caixas[0].texto, QStringLiteral("Não há registros a imprimir"));
    EXPECT_EQ(m.caixas[1].tipo, 'E');
    EXPECT_EQ(m.caixas[1].titulo, QStringLiteral("Impressão"));
    EXPECT_TRUE(m.caixas[1].texto.startsWith(QStringLiteral("Erro não previsto:6\r\n")));
}

} // namespace
