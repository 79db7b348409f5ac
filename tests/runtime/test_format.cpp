/*
 * Tests rt::Format, which turns a Variant into text under a pattern with Brazilian conventions:
 * comma decimal, point grouping, R$ money and Portuguese day, month and yes/no words. Most cases
 * are rows of value, pattern and expected text run through checkTable. The groups cover named
 * formats, custom digit patterns, sections, dates and times, @ and & text masks, bad patterns and
 * the pattern cache. A crossing test checks that one number gives the same text from Double,
 * Currency, Long and numeric text.
 */
#include "runtime/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using rt::Currency;
using rt::Format;
using rt::OleDate;
using rt::Variant;

namespace {

struct Case {
    Variant value;
    const char *pattern;
    const char *expected;
};

// Each row is formatted, and a failure reports the value's debug string and the pattern.
void checkTable(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.value.debugString().toStdString() << " with \"" << c.pattern << '"';
}

// In the "w ww q y" row this gives weekday 1 (Sunday first), week 51, quarter 4 and day of year
// 347 (334 days through November + 13).
const OleDate kSunday = OleDate::fromParts(2026, 12, 13, 14, 5, 9);   // a Sunday afternoon

// General Number shows up to 15 digits, and Currency puts the minus before R$. Fixed and Standard
// show two decimals rounded half away (0.005 → 0,01, -999.999 → -1.000,00). Percent multiplies by
// 100. Scientific shows three significant digits and may carry into the exponent (9.999 →
// 1,00E+01).
TEST(Format, NamedNumberFormats)
{
    checkTable({
        {1234.5, "General Number", "1234,5"},
        {-1234.5, "General Number", "-1234,5"},
        {1e20, "General Number", "1E+20"},
        {Currency::fromRaw(12345000), "General Number", "1234,5"},
        {1234.5, "Currency", "R$ 1.234,50"},
        {-1234.5, "Currency", "-R$ 1.234,50"},
        {0.5, "Currency", "R$ 0,50"},
        {1234.5, "Fixed", "1234,50"},
        {-0.5, "Fixed", "-0,50"},
        {0.005, "Fixed", "0,01"},
        {1234.5, "Standard", "1.234,50"},
        {1234567.891, "Standard", "1.234.567,89"},
        {0, "Standard", "0,00"},
        {-999.999, "Standard", "-1.000,00"},
        {1234567, "Standard", "1.234.567,00"},
        {0.125, "Percent", "12,50%"},
        {1234.5, "Scientific", "1,23E+03"},
        {0.000123, "Scientific", "1,23E-04"},
        {9.999, "Scientific", "1,00E+01"},
        {0, "Scientific", "0,00E+00"},
        {1234.5, "standard", "1.234,50"},   // names are case-insensitive
        {1234.5, "FIXED", "1234,50"},
    });
}

// Any nonzero number counts as true. Text that is not a number passes through, and Null gives
// empty text.
TEST(Format, YesNoTrueFalseOnOffInPortuguese)
{
    checkTable({
        {5, "Yes/No", "Sim"},
        {-1, "Yes/No", "Sim"},
        {0, "Yes/No", "Não"},
        {true, "Yes/No", "Sim"},
        {false, "Yes/No", "Não"},
        {true, "True/False", "Verdadeiro"},
        {0.0, "True/False", "Falso"},
        {2, "On/Off", "Ativado"},
        {false, "On/Off", "Desativado"},
        {Variant::null(), "Yes/No", ""},
        {"abc", "Yes/No", "abc"},
    });
}

// Raw 23450 is exactly 2,345, a true half, so it goes away from zero. Raw -49 rounds to zero
// without a minus, while -50 is a half and gives -0,01. The int64 extremes must group without
// overflowing.
TEST(Format, CurrencyFormatsFromItsExactDecimal)
{
    checkTable({
        {Currency::fromRaw(23450), "Fixed", "2,35"},    // 2,345: a true half, away from zero
        {Currency::fromRaw(-23450), "Fixed", "-2,35"},
        {Currency::fromRaw(23449), "Fixed", "2,34"},
        {Currency::fromRaw(INT64_MAX), "Standard", "922.337.203.685.477,58"},
        {Currency::fromRaw(INT64_MIN), "Standard", "-922.337.203.685.477,58"},
        {Currency::fromRaw(-50), "Standard", "-0,01"},
        {Currency::fromRaw(-49), "Standard", "0,00"},
        {Currency::fromRaw(12345000), "Currency", "R$ 1.234,50"},
    });
}

// Doubles round on their shown decimal digits, not their binary value, so 2.345 and 1.005 round
// up. Halves go away from zero. A negative that rounds to zero loses its sign, and 99.995 carries
// into a new group.
TEST(Format, DoublesRoundHalfAwayFromZeroOnTheirShownDigits)
{
    checkTable({
        {2.345, "0.00", "2,35"},   // binary 2,34499999… still shows as 2,35
        {1.005, "0.00", "1,01"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {0.49, "0", "0"},
        {-0.001, "0.00", "0,00"},   // no "-0,00"
        {99.995, "#,##0.00", "100,00"},
        {Variant(0.1f), "0.000000000", "0,100000000"},   // a Single shows 7 digits, not float noise
    });
}

// A number shows the same whichever way it arrives: as a Double (whole ones from their exact
// value, the others from their shown digits), as a Currency (from its ten-thousandths), as a
// Long, or as numeric text. Values with at most four decimals and fifteen digits, halves and
// the extremes of a Long among them.
TEST(Format, NumbersShowTheSameFromEveryType)
{
    const char *const patterns[] = {"0", "0;0", "Standard", "Currency", "Fixed", "0.0000", "#,##0.00;(#,##0.00);\"zero\"",
                                    "0%", "0.00E+00", "#,##0,", "00000", "#.##"};
    // In ten-thousandths.
    const std::int64_t values[] = {0, 10000, -10000, 70000, 12340000, -12340000, 999990000, 21474836470000,
                                   -21474836480000, 1234567890123450000, 5000, -5000, 25000, -25000, 23450, 12345678,
                                   -12345678, 1, -1, 9999950, 123456789012345};
    // For every pattern and value, the Double's text is the reference. The Currency with the same
    // ten-thousandths must match it, and so must the text written with four decimals and a comma.
    // For example, raw 23450 is 2.345, Currency 2,345 and text "2,3450", and under "Fixed" all
    // three give 2,35.
    for (const char *p : patterns)
        for (const std::int64_t raw : values) {
            const QString pattern = QString::fromUtf8(p);
            const double v = double(raw) / 10000;
            SCOPED_TRACE(::testing::Message() << v << " with \"" << p << '"');
            const QString texto = Format(Variant(v), pattern);
            EXPECT_EQ(Format(Variant(Currency::fromRaw(raw)), pattern), texto);
            EXPECT_EQ(Format(Variant(QString::number(v, 'f', 4).replace(u'.', u',')), pattern), texto);
            // Only whole values that fit an int are also tried as a Long.
            if (raw % 10000 == 0 && std::abs(raw / 10000) <= INT32_MAX) {
                EXPECT_EQ(Format(Variant(int(raw / 10000)), pattern), texto);
            }
        }
    // Past the digits a Double (15) or a Single (7) shows, whole numbers round as the others do.
    checkTable({
        {999999999999999.0, "0", "999999999999999"},
        {1234567890123456.0, "0", "1234567890123460"},
        {-1234567890123456.0, "#,##0", "-1.234.567.890.123.460"},
        {1e15, "#,##0", "1.000.000.000.000.000"},
        {1e22, "0", "10000000000000000000000"},
        {Variant(1234567.0f), "0", "1234567"},
        {Variant(12345678.0f), "0", "12345680"},
        {Variant(-16777216.0f), "0.0", "-16777220,0"},
    });
}

// Each comma right before the point or the end divides by 1000 (1234567 with "#,##0," → 1.235),
// and a comma between digit places turns on grouping. Extra integer digits go before the first
// place. A "#" shows nothing for zero, and optional "#" decimals drop zeros that "0" keeps.
// Backslash and quotes make literals. "E-" shows the exponent sign only when negative (12 with
// "0.0E-00" → 1,2E01).
TEST(Format, CustomNumberPatterns)
{
    checkTable({
        {1234567, "#,##0", "1.234.567"},
        {123, "#,##0", "123"},
        {1234567, "#,##0,", "1.235"},            // a comma before the point scales by 1000
        {1234567, "0,,", "1"},
        {1234567, "#,##0,,.0", "1,2"},
        {5, "0.00\\%", "5,00%"},                 // escaped percent: not multiplied
        {0.5, "0%", "50%"},
        {1, "000", "001"},
        {1, "0000000000", "0000000001"},
        {12345, "000", "12345"},
        {0.5, "#.##", ",5"},
        {0, "#.##", ","},
        {1.5, "0.#0", "1,50"},
        {1.25, "0.0#", "1,25"},
        {1.2, "0.0#", "1,2"},
        {12.5, ".00", "12,50"},
        {5, "#", "5"},
        {0, "#", ""},
        {1234.5, "R$ #,##0.00", "R$ 1.234,50"},
        {1, "#,##0.00 \\k\\g", "1,00 kg"},
        {2, "0 \"itens\"", "2 itens"},
        {Variant(std::int64_t(12345678000195)), "00\\.000\\.000\\/0000\\-00", "12.345.678/0001-95"},
        {123456, "00-00", "1234-56"},            // extra digits go before the first place
        {5, "000,000", "000.005"},
        {1e6, "0.0E+0", "1,0E+6"},
        {0.00012, "0.0E-0", "1,2E-4"},
        {12, "0.0E-00", "1,2E01"},
        {1234.5, "0.00e+00", "1,23e+03"},
        {1e300, "0.0E+0", "1,0E+300"},
    });
    // 1e300 with grouping prints all 301 digits, a 1 followed by 100 groups of 000, with no E
    // form.
    EXPECT_EQ(Format(1e300, "#,##0"), "1" + QString(".000").repeated(100));
}

// The sections are positive, negative, zero and Null, picked by the value's sign before rounding,
// so 0.001 uses the first and shows 0. An empty section falls back to the first with the minus
// restored, while a negative section drops it ("0;0" → 7). Null takes the fourth section if there
// is one, else empty text. Sections past the fourth are ignored, and ';' inside quotes or after a
// backslash does not split.
TEST(Format, Sections)
{
    checkTable({
        {5, "0;(0)", "5"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0)", "0"},
        {0, "0;(0);\\Z\\e\\r\\o", "Zero"},
        {0.001, "0;(0);\\Z\\e\\r\\o", "0"},          // the sign of the value picks the section
        {-1234.5, "#,##0.00;(#,##0.00)", "(1.234,50)"},
        {-5, "0;;\\Z", "-5"},                          // an empty section falls back to the first
        {0, "0;;\\Z", "Z"},
        {-7, "0;0", "7"},                              // the natural-number field preset
        {Variant::null(), "0;0;0;\\N\\u\\l\\o", "Nulo"},
        {Variant::null(), "0.00", ""},
        {Variant::null(), "0;0;0", ""},
        {Variant::null(), "0;0;0;", ""},
        {true, "\"Sim\";\"Sim\";\"Não\";", "Sim"},     // the boolean field preset
        {false, "\"Sim\";\"Sim\";\"Não\";", "Não"},
        {Variant::null(), "\"Sim\";\"Sim\";\"Não\";", ""},
        {5, "0;\"neg\";\"zero\";\"nulo\";\"extra\"", "5"},
        {Variant::null(), "0;\"neg\";\"zero\";\"nulo\";\"extra\"", "nulo"},
        {-5, "\"a;b\";\\;\"c;d\"", ";c;d"},            // separators inside literals do not split
    });
}

// Numeric text is read with a comma decimal, and other text passes through. Empty counts as zero,
// so it can take the zero section. True is -1, and a Date formats as its serial.
TEST(Format, ValuesOfOtherTypesWithNumberPatterns)
{
    checkTable({
        {"1234,5", "Standard", "1.234,50"},    // numeric text under Brazilian rules
        {"abc", "Standard", "abc"},            // other text is left as it is
        {"", "0.00", ""},
        {Variant(), "0.00", "0,00"},           // Empty is zero
        {Variant(), "0;-0;\\z\\e\\r\\o", "zero"},
        {Variant(), "General Number", "0"},
        {true, "0", "-1"},
        {OleDate(46000.25), "0.00", "46000,25"},
        {Variant::fromByte(200), "#,##0", "200"},
        {Variant::fromInteger(-300), "0", "-300"},
    });
}

// m means minutes right after an h, otherwise months, and n is always minutes. AM/PM, am/pm, A/P
// and AMPM switch to a 12-hour clock, where hour 0 shows as 12. A number or date text is read as a
// date, and other text passes through. A serial past the date range prints as the number. A date
// under a number pattern shows its serial.
TEST(Format, DatesAndTimes)
{
    checkTable({
        {kSunday, "dd/mm/yyyy", "13/12/2026"},
        {kSunday, "d/m/yy", "13/12/26"},
        {kSunday, "DD/MM/YYYY", "13/12/2026"},
        {kSunday, "Short Date", "13/12/2026"},
        {kSunday, "Long Date", "domingo, 13 de dezembro de 2026"},
        {kSunday, "Medium Date", "13-dez-26"},
        {kSunday, "Long Time", "14:05:09"},
        {kSunday, "Medium Time", "02:05 PM"},
        {kSunday, "Short Time", "14:05"},
        {kSunday, "General Date", "13/12/2026 14:05:09"},
        {OleDate::fromParts(2026, 3, 2), "General Date", "02/03/2026"},
        {OleDate(0.5), "General Date", "12:00:00"},
        {OleDate(0), "General Date", "00:00:00"},
        {kSunday, "hh:mm", "14:05"},                    // m after h is minutes
        {kSunday, "hh:nn:ss", "14:05:09"},
        {kSunday, "h:nn AM/PM", "2:05 PM"},
        {kSunday, "h:nn am/pm", "2:05 pm"},
        {kSunday, "h A/P", "2 P"},
        {OleDate::fromParts(2026, 1, 5, 0, 7), "hh:nn AMPM", "12:07 AM"},
        {kSunday, "ddd dddd", "dom domingo"},
        {OleDate::fromParts(2026, 3, 4), "ddd dddd mmm mmmm", "qua quarta-feira mar março"},
        {kSunday, "mmm mmmm", "dez dezembro"},
        {kSunday, "mmmm \\d\\e yyyy", "dezembro de 2026"},
        {kSunday, "ddddd", "13/12/2026"},
        {kSunday, "dddddd", "domingo, 13 de dezembro de 2026"},
        {kSunday, "c", "13/12/2026 14:05:09"},
        {kSunday, "ttttt", "14:05:09"},
        {kSunday, "w ww q y", "1 51 4 347"},
        {kSunday, "\"Dia\" d", "Dia 13"},
        {46000, "dd/mm/yyyy", "09/12/2025"},             // a number is a date serial
        {"13/12/2026", "dd-mm-yyyy", "13-12-2026"},      // date text is read as a date
        {"amanhã", "dd/mm/yyyy", "amanhã"},
        {Variant::null(), "Short Date", ""},
        {Variant(), "Short Date", ""},
        {Variant::null(), "dd/mm/yyyy;;;\\-", "-"},
        {kSunday, "0.00", "46369,59"},
        {OleDate(1e9), "dd/mm/yyyy", "1000000000"},     // no date: the serial is shown
    });
}

// @ takes a character or a space, & a character or nothing. Placeholders fill from the right
// unless "!" makes them fill from the left. Extra characters are never dropped: they join the
// first group, or the last with "!". > and < change case. A second section serves empty text and
// Null, and without one Null gives empty text, literals included.
TEST(Format, TextMasks)
{
    checkTable({
        {"01234567", "!@@@@@\\-@@@", "01234-567"},            // CEP
        {"1234567890", "!@@@@\\.@@\\.@@@@", "1234.56.7890"},  // fiscal class
        {"101", "!@@\\.@@@", "10.1  "},                        // cost centre
        {"10101", "!@@\\.@@@", "10.101"},
        {"123", "@@@@@", "  123"},                             // filled from the right
        {"123", "&&&&&", "123"},
        {"123", "@@@@@\\-@@@", "     -123"},
        {"1234567", "@@\\-@@", "12345-67"},                   // nothing is lost
        {"1234567", "!@@\\-@@", "12-34567"},
        {"abc", ">", "ABC"},
        {"ÁguA", "<", "água"},
        {"abc", ">@@@@", " ABC"},
        {1234567, "@@@@@\\-@@", "12345-67"},
        {1234.5, "@", "1234,5"},
        {"", "@;\\v\\a\\z\\i\\o", "vazio"},
        {Variant::null(), "@;\\v\\a\\z\\i\\o", "vazio"},
        {Variant::null(), "!@@@@@\\-@@@", ""},
        {"x", "\"<\"@\">\"", "<x>"},                           // quoted flags are literal
    });
}

// Without a pattern a value is plain text with a comma decimal, and Null and Empty give empty
// text.
TEST(Format, EmptyPatternGivesThePlainText)
{
    EXPECT_EQ(Format(Variant("abc")), "abc");
    EXPECT_EQ(Format(Variant::null()), "");
    EXPECT_EQ(Format(Variant()), "");
    EXPECT_EQ(Format(Variant(1234.5)), "1234,5");
}

// An unclosed quote shows the rest as literal and a trailing backslash is dropped. A second point
// is literal. Separator-only patterns give empty text.
TEST(Format, BadPatternsNeverRaise)
{
    checkTable({
        {5, "\"open", "open"},
        {5, "0\\", "5"},
        {5, "0.0.0", "5,0.0"},
        {5, "E+", "E+"},
        {5, "#,,,", ""},
        {5, ";;;;;;", ""},
        {"ab", "@;;", "ab"},
    });

    const char16_t alphabet[] = u"0#.,;%E+-eE\\\"@&!<>dmyhnsAMP/:wqct ";
    std::mt19937 rng(12345);
    // The array's last element is the terminating zero, so pick stops at size - 2.
    std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - 2);
    std::uniform_int_distribution<int> length(1, 24);
    // The values span every type, the extremes, Null, Empty and both plain and numeric text; 3000
    // random patterns from the format alphabet must never throw on any of them.
    const Variant values[] = {0, -1, 1234.5, -1e300, 1e-300, Currency::fromRaw(INT64_MIN),
                              kSunday, OleDate(-1e9), Variant::null(), Variant(), "texto", "12,5"};
    for (int i = 0; i < 3000; ++i) {
        QString pattern;
        for (int k = length(rng); k > 0; --k)
            pattern += QChar(alphabet[pick(rng)]);
        for (const Variant &v : values)
            EXPECT_NO_THROW(Format(v, pattern)) << pattern.toStdString();
    }
}

// Each of the 1000 patterns embeds its own number as a literal, so a wrong cache entry shows the
// wrong number. The named and short patterns afterwards must still format correctly.
TEST(Format, CacheStaysCorrectPastItsBound)
{
    // The pattern before is asked again each time, also right after the cache was emptied.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(Format(i, QStringLiteral("0 \"%1\"").arg(i)), QStringLiteral("%1 %1").arg(i));
        if (i > 0) {
            ASSERT_EQ(Format(i, QStringLiteral("0 \"%1\"").arg(i - 1)), QStringLiteral("%1 %2").arg(i).arg(i - 1));
        }
    }
    EXPECT_EQ(Format(1234.5, "Standard"), "1.234,50");
    EXPECT_EQ(Format(1234.5, "0.0"), "1234,5");
}

} // namespace
