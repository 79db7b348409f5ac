#pragma once
// Ordered collection with optional text keys, the container behind descriptors and bindings.
// Indexes start at 1; keys compare without regard to case. Members are shared objects, so a
// host can keep a member it added and see the changes the controls make to it.

#include "runtime/rterror.h"
#include "runtime/variant.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace faturon {

// Index or key of a member: a number is a 1-based index, a text a key, Empty "not given".
using ChaveColecao = rt::Variant;

template <typename T>
class Colecao {
public:
    using Ponteiro = std::shared_ptr<T>;

private:
    struct Membro {
        QString key;
        Ponteiro item;
    };

public:
    // Inserts before `antes` or, when that is not given, after `depois`, otherwise at the end.
    // Raises 457 for a key already present and 5 for an unknown `antes`/`depois`.
    Ponteiro Inclui(Ponteiro item, const QString &key = {}, const ChaveColecao &antes = {},
                    const ChaveColecao &depois = {})
    {
        const QString k = key.toUpper();
        if (!key.isEmpty() && m_chaves.contains(k))
            throw rt::Error(457, QStringLiteral("Esta chave já está associada a um elemento da coleção"));
        std::size_t pos = m_itens.size();
        if (!antes.isEmpty())
            pos = posicao(antes);
        else if (!depois.isEmpty())
            pos = posicao(depois) + 1;
        m_itens.insert(m_itens.begin() + std::ptrdiff_t(pos), Membro{key, item});
        if (!key.isEmpty())
            m_chaves.insert(k, item);
        return item;
    }

    int Count() const { return int(m_itens.size()); }

    // Raises 5 when the index or key does not exist.
    Ponteiro Item(const ChaveColecao &chave) const
    {
        if (chave.type() == rt::Variant::String) {
            auto it = m_chaves.constFind(chave.rawString().toUpper());
            if (it == m_chaves.constEnd())
                throw rt::Error(rt::ErrIllegalCall);
            return it.value();
        }
        return m_itens[posicao(chave)].item;
    }
    Ponteiro Item(int indice) const { return Item(ChaveColecao(indice)); }
    Ponteiro Item(const QString &key) const { return Item(ChaveColecao(key)); }
    Ponteiro Item(const char *key) const { return Item(QString::fromUtf8(key)); }
    // The member or nullptr, without raising.
    Ponteiro Procura(const ChaveColecao &chave) const
    {
        try {
            return Item(chave);
        } catch (const rt::Error &) {
            return nullptr;
        }
    }
    bool Existe(const ChaveColecao &chave) const { return Procura(chave) != nullptr; }

    void Remove(const ChaveColecao &chave)
    {
        const std::size_t pos = posicao(chave);
        if (!m_itens[pos].key.isEmpty())
            m_chaves.remove(m_itens[pos].key.toUpper());
        m_itens.erase(m_itens.begin() + std::ptrdiff_t(pos));
    }
    void Clear()
    {
        m_itens.clear();
        m_chaves.clear();
    }

    // 1-based position of a member, 0 when it is not in the collection.
    int IndiceDe(const T *item) const
    {
        for (std::size_t i = 0; i < m_itens.size(); ++i)
            if (m_itens[i].item.get() == item)
                return int(i) + 1;
        return 0;
    }

    // Enumeration in order.
    class Iterador {
    public:
        using Base = typename std::vector<Membro>::const_iterator;
        explicit Iterador(Base b) : m_b(b) {}
        const Ponteiro &operator*() const { return m_b->item; }
        Iterador &operator++() { ++m_b; return *this; }
        bool operator!=(const Iterador &o) const { return m_b != o.m_b; }
    private:
        Base m_b;
    };
    Iterador begin() const { return Iterador(m_itens.cbegin()); }
    Iterador end() const { return Iterador(m_itens.cend()); }

private:
    // 0-based position of an index or key; raises 5 when it does not exist.
    std::size_t posicao(const ChaveColecao &chave) const
    {
        if (chave.type() == rt::Variant::String) {
            const QString k = chave.rawString();
            for (std::size_t i = 0; i < m_itens.size(); ++i)
                if (!m_itens[i].key.isEmpty() && m_itens[i].key.compare(k, Qt::CaseInsensitive) == 0)
                    return i;
            throw rt::Error(rt::ErrIllegalCall);
        }
        long long n = 0;
        try {
            n = chave.toLong();
        } catch (const rt::Error &) {
            throw rt::Error(rt::ErrIllegalCall);
        }
        if (n < 1 || n > (long long)m_itens.size())
            throw rt::Error(rt::ErrIllegalCall);
        return std::size_t(n - 1);
    }

    std::vector<Membro> m_itens;
    QHash<QString, Ponteiro> m_chaves;
};

} // namespace faturon
