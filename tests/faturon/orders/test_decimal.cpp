// Numbers of an order read from JSON: exact decimals, never rounded silently.
#include "faturon/orders/pedidojson.h"

#include <QJsonValue>
#include <gtest/gtest.h>

using namespace faturon;

// DecimalExato turns a JSON number or Brazilian-formatted text into a plain decimal string.
// Fifteen integer digits and four decimals pass; sixteen digits or a fifth decimal fail. In text,
// "." must separate thousands groups of three and "," marks the decimals. Leading zeros are
// dropped. Booleans, null, empty and non-numeric text are refused.
TEST(DecimalExato, NumerosETextosBrasileiros)
{
    const struct {
        QJsonValue valor;
        const char *decimal;   // nullptr: refused
    } casos[] = {
        {QJsonValue(12.5), "12.5"},
        {QJsonValue(0.1), "0.1"},
        {QJsonValue(2.345), "2.345"},                 // its shortest form, not 2.34499999...
        {QJsonValue(-0.0001), "-0.0001"},
        {QJsonValue(100), "100"},
        {QJsonValue(1e14), "100000000000000"},
        {QJsonValue(123456789012345.0), "123456789012345"},
        {QJsonValue(1234567890123456.0), nullptr},    // 16 digits
        {QJsonValue(1e300), nullptr},
        {QJsonValue(1.23456), nullptr},               // 5 decimals
        {QJsonValue(QStringLiteral("1.000,00")), "1000"},
        {QJsonValue(QStringLiteral("1.234.567,8912")), "1234567.8912"},
        {QJsonValue(QStringLiteral("-0,50")), "-0.5"},
        {QJsonValue(QStringLiteral("007")), "7"},
        {QJsonValue(QStringLiteral("0,00001")), nullptr},
        {QJsonValue(QStringLiteral("1.5")), nullptr},  // not a thousands group
        {QJsonValue(QStringLiteral("1,5.0")), nullptr},
        {QJsonValue(QStringLiteral("abc")), nullptr},
        {QJsonValue(QStringLiteral("")), nullptr},
        {QJsonValue(true), nullptr},
        {QJsonValue(), nullptr},
    };
    for (const auto &c : casos) {
        QString erro;
        const auto d = DecimalExato(c.valor, erro);
        if (c.decimal) {
            ASSERT_TRUE(d.has_value()) << c.decimal << " " << erro.toStdString();
            EXPECT_EQ(*d, QString::fromLatin1(c.decimal));
        } else {
            EXPECT_FALSE(d.has_value()) << d.value_or(QString()).toStdString();
            EXPECT_FALSE(erro.isEmpty());
        }
    }
}
