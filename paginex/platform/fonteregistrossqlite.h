#pragma once
// A record source over one read-only SQLite query.

#include "paginex/paginex_global.h"
#include "paginex/platform/fonteregistros.h"

#include <QList>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace pgx {

class PAGINEX_EXPORT FonteRegistrosSQLite : public FonteRegistros {
public:
    // Opens `arquivo` read-only and runs `sql` (one statement that does not write) with the
    // values of `parametros` bound to its "?" placeholders in order. The source stands on the
    // first record. Null with `erro` set when the file or the statement is refused.
    // `interrompe`, when given, is asked during every step of the query (the first record and the
    // count included); true stops the step with an error.
    static std::unique_ptr<FonteRegistrosSQLite> Abre(const QString &arquivo, const QString &sql,
                                                      const QList<rt::Variant> &parametros,
                                                      QString *erro,
                                                      std::function<bool()> interrompe = {});
    // The same over a connection that the caller keeps open for the source's lifetime.
    static std::unique_ptr<FonteRegistrosSQLite> SobreConexao(sqlite3 *conexao, const QString &sql,
                                                              const QList<rt::Variant> &parametros,
                                                              QString *erro);
    ~FonteRegistrosSQLite() override;

    // Counted once, on first request, without disturbing the current record.
    std::int32_t RecordCount() override;
    std::int32_t AbsolutePosition() override;
    // Every move works; moving back runs the query again up to the earlier record.
    bool ForwardOnly() const override { return false; }
    bool Eof() override;
    bool Bof() override;
    void MoveFirst() override;
    void MoveNext() override;
    void MovePrevious() override;
    rt::Variant Valor(const QString &campo) override;
    rt::Variant Valor(int coluna);
    const QStringList &Campos() const { return m_campos; }

private:
    struct Privado;
    explicit FonteRegistrosSQLite(std::unique_ptr<Privado> d);
    void avanca();
    void vaiPara(std::int64_t linha);
    std::unique_ptr<Privado> d;
    QStringList m_campos;
};

} // namespace pgx
