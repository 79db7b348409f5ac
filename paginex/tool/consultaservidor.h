#pragma once
// A record source over one query on a PostgreSQL server, run in a read-only transaction. The
// database is named by a postgresql:// URI; its `schema` parameter, when present, is where the
// query's table names are looked up. Passwords come from ~/.pgpass, PGPASSFILE or the service
// file, as for any client of the server, never from the URI we are given on the command line.
// The rows are read whole when the source opens: a report reads them all anyway.

#include "paginex/platform/fonteregistros.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace pgx {

class FonteRegistrosServidor : public FonteRegistros {
public:
    static bool EhServidor(const QString &banco);
    // Null with `erro` set when the server, the schema or the query is refused. `interrompe` is
    // asked while the server works; true cancels the query.
    static std::unique_ptr<FonteRegistrosServidor> Abre(const QString &uri, const QString &sql, QString *erro,
                                                        const std::function<bool()> &interrompe = {});

    std::int32_t RecordCount() override { return std::int32_t(m_linhas.size()); }
    std::int32_t AbsolutePosition() override { return Eof() || Bof() ? -1 : m_atual; }
    bool ForwardOnly() const override { return false; }
    bool Eof() override { return m_atual >= std::int32_t(m_linhas.size()); }
    bool Bof() override { return m_atual < 0 || m_linhas.empty(); }
    void MoveFirst() override { m_atual = 0; }
    void MoveNext() override;
    void MovePrevious() override;
    rt::Variant Valor(const QString &campo) override;
    const QStringList &Campos() const { return m_campos; }

private:
    FonteRegistrosServidor() = default;
    QStringList m_campos;
    std::vector<std::vector<rt::Variant>> m_linhas;
    std::int32_t m_atual = 0;
};

} // namespace pgx
