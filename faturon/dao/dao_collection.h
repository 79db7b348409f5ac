#pragma once
// Collection<T>: the engine's keyed collections (Fields, Indexes, TableDefs, Relations). Items
// are found by position or by name (case-insensitive); a missing item raises 3265.

#include <QString>

#include <memory>
#include <vector>

namespace faturon::dao {

namespace detail {

class ErrosMotor;

// Raises 3265, recorded in `erros` (the list of the engine the collection belongs to) when given.
[[noreturn]] void itemNaoEncontrado(ErrosMotor *erros, const QString &nome);

// What a collection is a view of. The owner decides what Append and Delete mean (a plain list
// before its owner is appended; a schema change afterwards).
template <class T>
class ColecaoFonte {
public:
    virtual ~ColecaoFonte() = default;
    virtual const std::vector<T> &itens() = 0;
    virtual void anexa(const T &item) = 0;
    virtual void remove(const QString &nome) = 0;
    virtual void atualiza() {}
    virtual ErrosMotor *erros() const { return nullptr; }
};

} // namespace detail

template <class T>
class Collection {
public:
    Collection() = default;
    explicit Collection(std::shared_ptr<detail::ColecaoFonte<T>> fonte) : m_fonte(std::move(fonte)) {}

    int Count() const { return int(itens().size()); }
    T operator[](int i) const
    {
        const auto &v = itens();
        if (i < 0 || i >= int(v.size()))
            detail::itemNaoEncontrado(erros(), QString::number(i));
        return v[size_t(i)];
    }
    T operator[](const QString &nome) const
    {
        const int i = IndexOf(nome);
        if (i < 0)
            detail::itemNaoEncontrado(erros(), nome);
        return itens()[size_t(i)];
    }
    // Position of the named item, -1 when missing (no error).
    int IndexOf(const QString &nome) const
    {
        const auto &v = itens();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].Name().compare(nome, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    bool Contains(const QString &nome) const { return IndexOf(nome) >= 0; }
    void Append(const T &item) { m_fonte->anexa(item); }
    void Delete(const QString &nome) { m_fonte->remove(nome); }
    void Refresh() { m_fonte->atualiza(); }

    auto begin() const { return itens().begin(); }
    auto end() const { return itens().end(); }

private:
    const std::vector<T> &itens() const
    {
        static const std::vector<T> vazio;
        return m_fonte ? m_fonte->itens() : vazio;
    }
    detail::ErrosMotor *erros() const { return m_fonte ? m_fonte->erros() : nullptr; }
    std::shared_ptr<detail::ColecaoFonte<T>> m_fonte;
};

} // namespace faturon::dao
