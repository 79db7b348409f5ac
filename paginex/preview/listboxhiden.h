#pragma once
// A sorted list of fixed-width texts with a number per entry; the report control orders its
// group sections with it. Indexes are from 1.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace pgx {

class ListBoxHiden {
public:
    // Entry width in characters. Items are cut or padded with spaces to it.
    int LenData() const { return m_largura; }
    void setLenData(int largura) { m_largura = largura < 0 ? 0 : largura; }

    // Inserts in ascending order of character codes, after the entries equal to it; the new
    // entry's data is 0.
    void AddItem(const QString &item);
    // The i-th entry; empty outside 1..Count.
    QString Item(int indice) const;
    // The i-th entry's number; 0 outside 1..Count, where writing does nothing.
    std::int32_t ItemData(int indice) const;
    void setItemData(int indice, std::int32_t valor);
    // Where the last AddItem put its entry.
    int NewIndex() const { return m_novo; }
    int Count() const { return int(m_itens.size()); }
    void Clear();

private:
    bool valido(int indice) const { return indice >= 1 && indice <= Count(); }

    int m_largura = 0;
    int m_novo = 0;
    QStringList m_itens;
    QList<std::int32_t> m_dados;
};

} // namespace pgx
