/*
 * Checks the hidden sorted list: each added entry is cut or padded to the set width and inserted
 * after any equal entries in character-code order, NewIndex gives its 1-based position, and data
 * set on an entry stays with it when later inserts shift it.
 */
#include "paginex/preview/listboxhiden.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using pgx::ListBoxHiden;

QStringList itens(const ListBoxHiden &l)
{
    QStringList r;
    // Items are 1-based; Item(0) and Item(Count()+1) give an empty string.
    for (int i = 1; i <= l.Count(); ++i)
        r.append(l.Item(i));
    return r;
}

TEST(ListBoxHiden, InsertsInOrderAfterEqualEntries)
{
    ListBoxHiden l;
    l.setLenData(3);
    const struct {
        const char *item;
        int novo;
    } passos[] = {{"002", 1}, {"001", 1}, {"003", 3}, {"002", 3}};
    for (const auto &p : passos) {
        l.AddItem(QString::fromLatin1(p.item));
        EXPECT_EQ(l.NewIndex(), p.novo) << p.item;
    }
    EXPECT_EQ(itens(l), (QStringList{"001", "002", "002", "003"}));
    EXPECT_EQ(l.Item(0), QString());
    EXPECT_EQ(l.Item(5), QString());

    ListBoxHiden um;
    um.setLenData(3);
    um.AddItem(QStringLiteral("abc"));
    um.AddItem(QStringLiteral("abc"));
    EXPECT_EQ(um.NewIndex(), 2);
}

TEST(ListBoxHiden, DataTravelsWithItsEntry)
{
    ListBoxHiden l;
    l.setLenData(2);
    l.AddItem(QStringLiteral("bb"));
    l.setItemData(l.NewIndex(), 7);
    // "aa" goes in before "bb", moving its 7 from index 1 to 2.
    l.AddItem(QStringLiteral("aa"));
    EXPECT_EQ(l.ItemData(1), 0);
    EXPECT_EQ(l.ItemData(2), 7);
    l.setItemData(2, 123456); // wider than five digits, kept whole
    EXPECT_EQ(l.ItemData(2), 123456);
    l.setItemData(9, 1);
    EXPECT_EQ(l.ItemData(9), 0);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(ListBoxHiden, EntriesAreFittedToTheWidth)
{
    ListBoxHiden l;
    l.setLenData(3);
    l.AddItem(QStringLiteral("a"));
    l.AddItem(QStringLiteral("abcd"));
    // "a" is padded to three characters and "abcd" is cut to "abc".
    EXPECT_EQ(itens(l), (QStringList{"a  ", "abc"}));
}

TEST(ListBoxHiden, StaysSortedByCharacterCodes)
{
    ListBoxHiden l;
    l.setLenData(2);
    std::mt19937 gerador(7);
    std::uniform_int_distribution<int> letra('A', 'f'); // upper case sorts before lower case
    for (int i = 0; i < 500; ++i)
        l.AddItem(QString(QChar(letra(gerador))) + QChar(letra(gerador)));
    const QStringList r = itens(l);
    ASSERT_EQ(r.size(), 500);
    for (int i = 1; i < r.size(); ++i)
        ASSERT_LE(r[i - 1], r[i]) << i;
}

} // namespace
