/*
 * Table-driven tests for the helpers of comum, each printing the failing input: rounding money to
 * cents, SemNulo's replacement of null values, ValorPorExtenso's amounts in Portuguese words, key
 * filtering by field type and for registration fields, ParteTexto, UFValida and ArquivoExiste.
 */
#include "faturon/comum/comum.h"

#include "tests/support/suporte_teste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using faturon::AcaoTecla;
using rt::Currency;
using rt::Variant;

namespace {

// Money from a count of cents: reais(123450) is 1234,50.
Variant reais(std::int64_t centavos) { return Variant(Currency::fromRaw(centavos * 100)); }

// Raw Currency counts ten-thousandths, as reais() multiplies cents by 100. So raw 23450 is 2,3450,
// which rounds to 2,35 (23500), while 23449 drops to 23400. Negative halves go away from zero:
// -23450 becomes -23500. The largest multiple of 100 is already whole cents and comes back
// unchanged.
TEST(ArredondaMoeda, RoundsToCentsHalvesAwayFromZero)
{
    struct Caso { std::int64_t raw, esperado; };
    const Caso casos[] = {
        {23450, 23500}, {23440, 23400}, {23449, 23400}, {-23450, -23500}, {-23440, -23400},
        {50, 100}, {-50, -100}, {49, 0}, {0, 0}, {10000, 10000},
        {std::numeric_limits<std::int64_t>::max() / 100 * 100, std::numeric_limits<std::int64_t>::max() / 100 * 100},
    };
    // Streaming the raw value names the failing row.
    for (const Caso &c : casos)
        EXPECT_EQ(faturon::ArredondaMoeda(Currency::fromRaw(c.raw)).raw(), c.esperado) << c.raw;
}

// SemNulo replaces a null by empty text for type 8 and by a non-null zero for each of the other
// types listed. A non-null value passes through with its own type whatever type is asked.
// Variant() is empty rather than null and stays empty.
TEST(SemNulo, NullBecomesEmptyTextOrZero)
{
    const Variant texto = faturon::SemNulo(Variant::null(), 8);
    EXPECT_EQ(texto.type(), Variant::String);
    EXPECT_EQ(texto.rawString(), QString());
    for (int tipo : {0, 2, 3, 4, 5, 10}) {
        const Variant zero = faturon::SemNulo(Variant::null(), tipo);
        ASSERT_FALSE(zero.isNull()) << tipo;
        EXPECT_EQ(zero.toLong(), 0) << tipo;
    }
    EXPECT_EQ(faturon::SemNulo(Variant(QStringLiteral("abc")), 3).rawString(), QStringLiteral("abc"));
    EXPECT_EQ(faturon::SemNulo(Variant(7), 8).type(), Variant::Long);
    EXPECT_TRUE(faturon::SemNulo(Variant(), 8).isEmpty());
}

// Amounts whole in reais end with "Reais " and a trailing space, and exact millions or billions
// take "de Reais ". Amounts with cents have no trailing space. Negatives start with "Menos".
// Anything of 10^12 reais or more, either sign, gives empty text.
TEST(ValorPorExtenso, AmountsInWords)
{
    struct Caso { std::int64_t centavos; const char *esperado; };
    const Caso casos[] = {
        {100, "Um Real "},
        {100500, "Mil e Cinco Reais "},
        {123450, "Mil Duzentos e Trinta e Quatro Reais e Cinquenta Centavos"},
        {100000000, "Um Milhão de Reais "},
        {1, "Um Centavo"},
        {0, ""},
        {250000000, "Dois Milhões e Quinhentos Mil Reais "},
        // Groups already joined by " e " are not joined again.
        {100100100, "Um Milhão Mil e Um Reais "},
        {1600, "Dezesseis Reais "},
        {11600, "Cento e Dezesseis Reais "},
        {10000, "Cem Reais "},
        {10000000, "Cem Mil Reais "},
        {100000, "Mil Reais "},
        {200000, "Dois Mil Reais "},
        {150000000, "Um Milhão e Quinhentos Mil Reais "},
        {101, "Um Real e Um Centavo"},
        {2121, "Vinte e Um Reais e Vinte e Um Centavos"},
        {1919, "Dezenove Reais e Dezenove Centavos"},
        {50, "Cinquenta Centavos"},
        {100000000000, "Um Bilhão de Reais "},
        {200000000000, "Dois Bilhões de Reais "},
        {200000100000, "Dois Bilhões e Mil Reais "},
        {99999999999999, "Novecentos e Noventa e Nove Bilhões Novecentos e Noventa e Nove Milhões "
                         "Novecentos e Noventa e Nove Mil Novecentos e Noventa e Nove Reais e "
                         "Noventa e Nove Centavos"},
        {-123450, "Menos Mil Duzentos e Trinta e Quatro Reais e Cinquenta Centavos"},
        {-1, "Menos Um Centavo"},
        {100000000000000, ""},        // 10^12
        {-100000000000000, ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(faturon::ValorPorExtenso(reais(c.centavos)), QString::fromUtf8(c.esperado)) << c.centavos;
}

// Doubles are cut to whole cents (1,999 reads as 1,99), and a value under one cent gives empty
// text. A string with a decimal comma is read as a number. NaN, infinity, huge magnitudes, null,
// empty and non-numeric text all give empty text.
TEST(ValorPorExtenso, OtherValueTypes)
{
    struct Caso { Variant valor; const char *esperado; };
    const Caso casos[] = {
        {Variant(1234.5), "Mil Duzentos e Trinta e Quatro Reais e Cinquenta Centavos"},
        {Variant(1.999), "Um Real e Noventa e Nove Centavos"},    // cut, not rounded
        {Variant(0.1 + 0.2), "Trinta Centavos"},                  // as its text shows it
        {Variant(1.9999999999999998), "Dois Reais "},
        {Variant(0.004), ""},
        {Variant(-0.004), ""},
        {Variant(16), "Dezesseis Reais "},
        {Variant(std::int64_t(2500000)), "Dois Milhões e Quinhentos Mil Reais "},
        {Variant(QStringLiteral("12,5")), "Doze Reais e Cinquenta Centavos"},
        {Variant(1e12), ""},
        {Variant(999999999999.9999), ""},
        {Variant(1e300), ""},
        {Variant(-1e300), ""},
        {Variant(std::numeric_limits<double>::quiet_NaN()), ""},
        {Variant(std::numeric_limits<double>::infinity()), ""},
        {Variant(1e-300), ""},
        {Variant::null(), ""},
        {Variant(), ""},
        {Variant(QStringLiteral("abc")), ""},
        {Variant(QString()), ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(faturon::ValorPorExtenso(c.valor), QString::fromUtf8(c.esperado)) << c.valor.debugString().toStdString();
}

// Each row gives key code, field type, the key expected back and the action. Key 13 moves to the
// next field with key 0, and 8 and 3 are accepted in every type tried. For types 5 and 7 '.' comes
// back as ','. A refused key always returns 0.
TEST(FiltraTecla, ByFieldType)
{
    struct Caso { int tecla, tipo, tecla2; AcaoTecla acao; };
    const Caso casos[] = {
        {13, 10, 0, AcaoTecla::ProximoCampo}, {13, 4, 0, AcaoTecla::ProximoCampo},
        {8, 4, 8, AcaoTecla::Aceita}, {8, 1, 8, AcaoTecla::Aceita}, {3, 7, 3, AcaoTecla::Aceita},
        {'5', 2, '5', AcaoTecla::Aceita}, {'-', 3, 0, AcaoTecla::Recusada}, {'a', 4, 0, AcaoTecla::Recusada},
        {',', 4, 0, AcaoTecla::Recusada},
        {'.', 7, ',', AcaoTecla::Aceita}, {'.', 5, ',', AcaoTecla::Aceita}, {',', 6, ',', AcaoTecla::Aceita},
        {'-', 7, '-', AcaoTecla::Aceita}, {'9', 6, '9', AcaoTecla::Aceita}, {'e', 7, 0, AcaoTecla::Recusada},
        {'/', 8, '/', AcaoTecla::Aceita}, {'-', 8, '-', AcaoTecla::Aceita}, {'.', 8, 0, AcaoTecla::Recusada},
        {'a', 10, 'a', AcaoTecla::Aceita}, {'"', 10, 0, AcaoTecla::Recusada},
        {'\'', 10, 0, AcaoTecla::Recusada}, {'|', 10, 0, AcaoTecla::Recusada}, {0xE7, 10, 0xE7, AcaoTecla::Aceita},
        {':', 22, ':', AcaoTecla::Aceita}, {'1', 22, '1', AcaoTecla::Aceita}, {'/', 22, 0, AcaoTecla::Recusada},
        {'1', 1, 0, AcaoTecla::Recusada}, {' ', 1, 0, AcaoTecla::Recusada},
        {'|', 12, '|', AcaoTecla::Aceita}, {'"', 0, '"', AcaoTecla::Aceita},
    };
    for (const Caso &c : casos) {
        const auto r = faturon::FiltraTecla(c.tecla, c.tipo);
        // Both the key that is returned, which may be changed, and the action are checked.
        EXPECT_EQ(r.tecla, c.tecla2) << c.tecla << " tipo " << c.tipo;
        EXPECT_EQ(r.acao, c.acao) << c.tecla << " tipo " << c.tipo;
    }
}

// The listed control codes, both quote marks and '|' are dropped as 0. Backspace, Enter, Escape,
// letters, digits, space, '.' and 0xE3 come back unchanged.
TEST(FiltraTeclaCadastro, DropsCommandKeysAndQuotes)
{
    for (int t : {1, 5, 7, 9, 14, 15, 16, 18, 21, 24, int('"'), int('\''), int('|')})
        EXPECT_EQ(faturon::FiltraTeclaCadastro(t), 0) << t;
    for (int t : std::initializer_list<int>{2, 8, 13, 27, 'a', 'Z', '0', ' ', '.', 0xE3})
        EXPECT_EQ(faturon::FiltraTeclaCadastro(t), t) << t;
}

// Pieces are counted from 1 and returned untrimmed, so "01.001 - Vendas" split on "-" gives
// "01.001 " first. A piece number of zero, below zero or past the last piece gives empty text. An
// empty separator makes the whole text piece 1 and there is no piece 2.
TEST(ParteTexto, Pieces)
{
    struct Caso { const char *texto; int n; const char *sep; const char *esperado; };
    const Caso casos[] = {
        {"01.001 - Vendas", 1, "-", "01.001 "}, {"01.001 - Vendas", 2, "-", " Vendas"},
        {"01.001 - Vendas", 3, "-", ""}, {"01.001 - Vendas", 2, " - ", "Vendas"},
        {"a|b|c", 3, "|", "c"}, {"a||c", 2, "|", ""}, {"a||c", 3, "|", "c"}, {"a|b|", 3, "|", ""},
        {"a|b|", 4, "|", ""}, {"abc", 1, "|", "abc"}, {"abc", 2, "|", ""}, {"", 1, "|", ""},
        {"abc", 0, "|", ""}, {"abc", -1, "|", ""}, {"abc", 1, "", "abc"}, {"abc", 2, "", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(faturon::ParteTexto(QString::fromUtf8(c.texto), c.n, QString::fromUtf8(c.sep)),
                  QString::fromUtf8(c.esperado)) << c.texto << " " << c.n;
}

// All 27 state codes pass in any letter case, and empty text counts as valid. A code with a
// leading space, a partial or overlong code, and any text with '|' are rejected.
TEST(UFValida, StateCodes)
{
    for (const char *uf : {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                           "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"})
        EXPECT_TRUE(faturon::UFValida(QString::fromLatin1(uf))) << uf;
    EXPECT_TRUE(faturon::UFValida(QStringLiteral("sp")));
    EXPECT_TRUE(faturon::UFValida(QStringLiteral("rJ")));
    EXPECT_TRUE(faturon::UFValida(QString()));
    for (const char *uf : {"XX", "S", "SPX", " SP", "|", "||", "AC|AL", "|SP", "EX"})
        EXPECT_FALSE(faturon::UFValida(QString::fromLatin1(uf))) << uf;
}

// True for a regular file, hidden ones included, and for a wildcard pattern matching a file. False
// for folders, for patterns matching only a folder, for missing files or folders, and for empty
// text.
TEST(ArquivoExiste, FilesHiddenPatternsNotDirectories)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *nome : {"nota.txt", ".oculto"}) {
        QFile f(dir.filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name matches "past*" checks that a pattern does not count folders.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
    EXPECT_TRUE(faturon::ArquivoExiste(dir.filePath(QStringLiteral("nota.txt"))));
    EXPECT_TRUE(faturon::ArquivoExiste(dir.filePath(QStringLiteral(".oculto"))));
    EXPECT_TRUE(faturon::ArquivoExiste(dir.filePath(QStringLiteral("*.txt"))));
    EXPECT_TRUE(faturon::ArquivoExiste(dir.filePath(QStringLiteral(".ocult?"))));
    EXPECT_FALSE(faturon::ArquivoExiste(dir.filePath(QStringLiteral("*.xyz"))));
    EXPECT_FALSE(faturon::ArquivoExiste(dir.filePath(QStringLiteral("past*"))));
    EXPECT_FALSE(faturon::ArquivoExiste(dir.filePath(QStringLiteral("pasta"))));
    EXPECT_FALSE(faturon::ArquivoExiste(dir.filePath(QStringLiteral("falta.txt"))));
    EXPECT_FALSE(faturon::ArquivoExiste(dir.filePath(QStringLiteral("falta/*.txt"))));
    // An empty path is false rather than meaning the current folder.
    EXPECT_FALSE(faturon::ArquivoExiste(QString()));
}

} // namespace
