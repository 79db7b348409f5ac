// The reader of the shipped sequential-text files: values, quoting, lines, and what it refuses.

#include "faturon/upgrade/arquivosequencial.h"

#include <gtest/gtest.h>

using namespace faturon::upgrade;

namespace {

// Runs LeRegistros with n values per record. On failure it returns an empty vector, dropping any
// records read before the fault, so a test sees either the whole result or nothing. The error is
// copied out only when erro is given.
std::vector<RegistroSequencial> le(const QByteArray &texto, int n, ErroSequencial *erro = nullptr)
{
    std::vector<RegistroSequencial> r;
    ErroSequencial e;
    const bool ok = LeRegistros(texto, n, r, e);
    if (erro)
        *erro = e;
    if (!ok)
        r.clear();
    return r;
}

} // namespace

TEST(ArquivoSequencial, ValoresSeparadosPorVirgulaOuFimDeLinha)
{
    // Quoted texts keep commas and blanks; a record may continue on the next line; CR LF, LF
    // and blank lines all work; Windows-1252 letters are decoded.
    const QByteArray t = "\"5.102\", \"Venda de produ\xe7\xe3o, no estado\" ,Venda\r\n"
                         "\r\n"
                         "  6.102,\"Venda\"\n"
                         "\"a, b\"\n"
                         "x,  \" c \" ,z\n";
    ErroSequencial erro;
    const auto r = le(t, 3, &erro);
    // If the count is wrong, the failure message shows the line and the reason at which parsing
    // stopped.
    ASSERT_EQ(r.size(), 3u) << erro.linha << " " << erro.motivo.toStdString();
    EXPECT_EQ(r[0].valor(1).texto, QStringLiteral("Venda de produção, no estado"));
    EXPECT_EQ(r[0].valor(2).texto, QStringLiteral("Venda"));
    EXPECT_EQ(r[1].valor(0).texto, QStringLiteral("6.102"));
    EXPECT_EQ(r[1].linha(), 3);
    EXPECT_EQ(r[1].valor(2).linha, 4);
    EXPECT_EQ(r[1].valor(2).texto, QStringLiteral("a, b"));
    EXPECT_EQ(r[2].valor(0).texto, QStringLiteral("x"));
    EXPECT_EQ(r[2].valor(1).texto, QStringLiteral(" c "));
    // Empty input yields no records.
    EXPECT_TRUE(le("", 3).empty());
}

TEST(ArquivoSequencial, ValoresTipados)
{
    const auto r = le("-20,7,12.5,#TRUE#,#false#,0,255,1e3,\"x\"", 9);
    ASSERT_EQ(r.size(), 1u);
    ErroSequencial e;
    EXPECT_EQ(r[0].inteiro(0, "a", e), std::int16_t(-20));
    EXPECT_EQ(r[0].numero(2, "a", e), 12.5);
    EXPECT_EQ(r[0].logico(3, "a", e), true);
    EXPECT_EQ(r[0].logico(4, "a", e), false);
    // A bare 0 reads as false, alongside the #TRUE#/#false# forms.
    EXPECT_EQ(r[0].logico(5, "a", e), false);
    EXPECT_EQ(r[0].byte(6, "a", e), std::uint8_t(255));
    EXPECT_EQ(r[0].numero(7, "a", e), 1000.0);
    EXPECT_EQ(r[0].texto(8, "a", 1, e), QStringLiteral("x"));

    struct Caso { const char *valor; char tipo; };
    for (const Caso c : {Caso{"\"12,5\"", 'n'}, {"abc", 'n'}, {"nan", 'n'}, {"inf", 'n'}, {"40000", 'i'}, {"1.5", 'i'},
                         {"256", 'b'}, {"-1", 'b'}, {"talvez", 'l'}, {"\"longo\"", 't'}}) {
        SCOPED_TRACE(c.valor);
        const auto v = le(QByteArray("1\n") + c.valor, 2);
        ASSERT_EQ(v.size(), 1u);
        ErroSequencial erro;
        bool ok = true;
        switch (c.tipo) {
        case 'n': ok = v[0].numero(1, "campo", erro).has_value(); break;
        case 'i': ok = v[0].inteiro(1, "campo", erro).has_value(); break;
        case 'b': ok = v[0].byte(1, "campo", erro).has_value(); break;
        case 'l': ok = v[0].logico(1, "campo", erro).has_value(); break;
        case 't': ok = v[0].texto(1, "campo", 3, erro).has_value(); break;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(erro.linha, 2);
        // The reason must contain the field name passed in, so the message says which column was
        // rejected.
        EXPECT_TRUE(erro.motivo.contains(QStringLiteral("campo")));
    }
}

TEST(ArquivoSequencial, RecusaArquivoDanificadoComALinha)
{
    struct Caso { const char *texto; int linha; };
    for (const Caso c : {Caso{"1,2,3\n4,5,6\n7,8", 3},            // cut short
                         Caso{"1,2,3\n4,\"5,6\n7,8,9", 2},        // quote never closed
                         Caso{"1,2,3\n4,\"5\"x,6", 2},           // text after the quotes
                         Caso{"1,2,3\n4,5\"x\",6", 2}}) {        // quote inside a bare value
        SCOPED_TRACE(c.texto);
        ErroSequencial erro;
        EXPECT_TRUE(le(c.texto, 3, &erro).empty());
        EXPECT_EQ(erro.linha, c.linha);
        EXPECT_FALSE(erro.motivo.isEmpty());
    }
}
