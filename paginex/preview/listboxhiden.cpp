/*
 * Keeps two parallel lists, the padded texts and their numbers, in step: AddItem finds the slot by
 * binary search and inserts into both at the same index, and the accessors turn the 1-based index
 * into the lists' 0-based one.
 */
#include "paginex/preview/listboxhiden.h"

namespace pgx {

void ListBoxHiden::AddItem(const QString &item)
{
    const QString entrada = item.leftJustified(m_largura, u' ', true);
    const int n = Count();
    int posicao; // from 1
    if (n == 0 || entrada < m_itens.first()) {
        posicao = 1;
    } else if (entrada > m_itens.last() || n == 1) {
        posicao = n + 1;
    } else {
        // The gap between `baixo` and `alto` narrows until they are neighbours.
        int baixo = 1;
        int alto = n;
        while (alto - baixo > 1) {
            const int meio = (baixo + alto) / 2;
            if (entrada < m_itens[meio - 1])
                alto = meio;
            else
                baixo = meio;
        }
        // Example: with "a", "c", "e" and "d" added, meio 2 ("c") is not above "d", so baixo
        // becomes 2, the loop stops and "d" goes to position 3.
        posicao = baixo + 1;
    }
    m_itens.insert(posicao - 1, entrada);
    m_dados.insert(posicao - 1, 0);
    m_novo = posicao;
}

QString ListBoxHiden::Item(int indice) const
{
    return valido(indice) ? m_itens[indice - 1] : QString();
}

std::int32_t ListBoxHiden::ItemData(int indice) const
{
    return valido(indice) ? m_dados[indice - 1] : 0;
}

void ListBoxHiden::setItemData(int indice, std::int32_t valor)
{
    if (valido(indice))
        m_dados[indice - 1] = valor;
}

void ListBoxHiden::Clear()
{
    m_itens.clear();
    m_dados.clear();
    m_novo = 0;
}

} // namespace pgx
