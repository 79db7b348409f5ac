/*
 * Tests pgx::Texto, a table of numbered interface texts. Each base from 2000 to 2490, in steps of
 * 10, holds four languages at offsets 0 to 3: Portuguese, English, Spanish and French, as the
 * cases show. Texto(base, lingua) adds the language to the base. Numbers outside those slots give
 * an empty string.
 */
#include "paginex/platform/textos.h"

#include <gtest/gtest.h>

namespace {

struct CasoTexto {
    int numero;
    const char *texto; // UTF-8
};

TEST(Textos, ExactTextsByBaseAndLanguage)
{
    // The offset picks the language: 2100 is Portuguese, 2103 is French for the same text, and
    // 2322 is Spanish.
    const CasoTexto casos[] = {
        {2010, "Página anterior"},
        {2013, "Página Antérieure"},
        {2080, "Pg."},
        {2081, "Fit"},
        {2100, "Configurar Impressão"},
        {2103, "Configuration D'Impression"},
        {2133, "à"},
        {2170, "Imprimindo... Página "}, // the page number follows the trailing space
        {2171, "Printing... Page "},
        {2321, "Draft"},
        {2322, "Bosquejo"},
        {2472, "¿Mandar e-mail?"},
        {2490, "Página Atual"},
        {2493, "Courant Page"},
        {2001, "QPG File|*.qpg:HTML File|*.htm;*.html:JPEG File|*.jpg;*.jpeg:XLS File|*.xls"},
        {2003, "Fichier QPG|*.qpg:Fichier HTML|*.htm;*.html:Fichier JPEG|*.jpg;*.jpeg:Fichier XLS|*.xls"},
    };
    for (const CasoTexto &c : casos)
        EXPECT_EQ(pgx::Texto(c.numero), QString::fromUtf8(c.texto)) << c.numero;
    EXPECT_EQ(pgx::Texto(2250, pgx::linFrances), QString::fromUtf8("Coloré"));
    EXPECT_EQ(pgx::Texto(2060, pgx::linIngles), QStringLiteral("Cancel"));
}

TEST(Textos, EveryBaseHasFourLanguagesAndNothingElseAnswers)
{
    for (int base = 2000; base <= 2490; base += 10) {
        for (int lingua = 0; lingua < 4; ++lingua)
            EXPECT_FALSE(pgx::Texto(base + lingua).isEmpty()) << base + lingua;
        // Offsets 4 to 9 of each base hold nothing.
        for (int fora = 4; fora < 10; ++fora)
            EXPECT_TRUE(pgx::Texto(base + fora).isEmpty()) << base + fora;
    }
    for (int numero : {0, 1000, 1999, 2500, 2501, -2010})
        EXPECT_TRUE(pgx::Texto(numero).isEmpty()) << numero;
}

TEST(Textos, LanguageOutsideTheTableReadsAsPortuguese)
{
    // 2010 + 10 would otherwise land on 2020's Portuguese text.
    EXPECT_EQ(pgx::Texto(2010, 10), QString::fromUtf8("Página anterior"));
    // A negative language also falls back to Portuguese.
    EXPECT_EQ(pgx::Texto(2050, -1), QStringLiteral("Imprimir"));
}

} // namespace
