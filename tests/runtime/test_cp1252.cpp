/*
 * Checks rt's cp1252 conversion both ways: the 0x80–0x9F block against a table, a round trip of
 * all 256 bytes, and accented text. It also checks the '?' replacement and its count for
 * characters the code page lacks, and empty input. fromCp1252 takes a pointer and length or a
 * QByteArray. toCp1252 takes a QChar with a mapped flag, or a QString with an optional count of
 * unmappable characters.
 */
#include "runtime/cp1252.h"

#include <gtest/gtest.h>

namespace {

// One table row: a byte and the UTF-16 code it must decode to and encode back from.
struct Special {
    unsigned char byte;
    char16_t code;
};

// The whole 0x80..0x9F block: the typographic specials and the five undefined bytes.
const Special kSpecials[] = {
    {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E},
    {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030},
    {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
    {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
    {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
    {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
    {0x9E, 0x017E}, {0x9F, 0x0178},
};

TEST(Cp1252, SpecialBlockBothWays)
{
    for (const Special &s : kSpecials) {
        const char b = char(s.byte);
        EXPECT_EQ(rt::fromCp1252(&b, 1), QString(QChar(s.code))) << int(s.byte);
        bool mapped = false;
        EXPECT_EQ(rt::toCp1252(QChar(s.code), &mapped), b) << int(s.byte);
        EXPECT_TRUE(mapped);
    }
}

// Outside 0x80–0x9F each byte decodes to the code unit of the same value. Encoding the whole text
// back must give all 256 bytes with zero unmappable, including the block's undefined bytes.
TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = rt::fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    for (int i = 0; i < 0x80; ++i)
        EXPECT_EQ(text[i].unicode(), i);
    for (int i = 0xA0; i < 0x100; ++i)
        EXPECT_EQ(text[i].unicode(), i);
    // Starting at -1 shows that the count is written even when it is zero.
    qsizetype bad = -1;
    EXPECT_EQ(rt::toCp1252(text, &bad), all);
    EXPECT_EQ(bad, 0);
}

TEST(Cp1252, PortugueseTextAndEuro)
{
    const QString text = QStringLiteral("Ação – “Nota” Fiscal € ç");
    const QByteArray bytes = rt::toCp1252(text);
    EXPECT_EQ(bytes, QByteArray("A\xE7\xE3o \x96 \x93Nota\x94 Fiscal \x80 \xE7"));
    EXPECT_EQ(rt::fromCp1252(bytes), text);
}

// Two C1 controls, one CJK character and the emoji make 4. The emoji's surrogate pair counts once
// and gives a single '?'.
TEST(Cp1252, UnmappableBecomesQuestionMarkAndIsCounted)
{
    // C1 controls that the code page replaces, CJK, and a character outside the BMP (one '?').
    const QString text = QString(QChar(0x80)) + QChar(0x9E) + QStringLiteral("a中b") +
                         QString::fromUcs4(U"\U0001F600") + QStringLiteral("c");
    qsizetype bad = 0;
    EXPECT_EQ(rt::toCp1252(text, &bad), QByteArray("??a?b?c"));
    EXPECT_EQ(bad, 4);

    bool mapped = true;
    EXPECT_EQ(rt::toCp1252(QChar(0x4E2D), &mapped), '?');
    EXPECT_FALSE(mapped);
    // A lone surrogate is one unmappable character too.
    EXPECT_EQ(rt::toCp1252(QString(QChar(0xD800)) + QChar('x'), &bad), QByteArray("?x"));
    EXPECT_EQ(bad, 1);
}

TEST(Cp1252, EmptyInput)
{
    EXPECT_TRUE(rt::fromCp1252(QByteArray()).isEmpty());
    EXPECT_TRUE(rt::fromCp1252(nullptr, 5).isEmpty());
    // Starting at 7 shows that empty input resets the count to zero. A null pointer with length 5
    // must also give empty text.
    qsizetype bad = 7;
    EXPECT_TRUE(rt::toCp1252(QString(), &bad).isEmpty());
    EXPECT_EQ(bad, 0);
}

} // namespace
