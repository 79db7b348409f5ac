#pragma once
// The record source of a report run: what the engine needs of any recordset-like object. A host
// implements `FonteRegistros` over its own data; the library ships one over an SQLite query
// (fonteregistrossqlite.h). It sits with the platform helpers so that the model and the engine
// can use it without depending on the preview.

#include "paginex/paginex_global.h"
#include "runtime/rterror.h"
#include "runtime/variant.h"

#include <cstdint>
#include <memory>

namespace pgx {

// Error numbers a source raises (as rt::Error) in the manner of the original data objects.
enum ErroFonte : int {
    errSemRegistroAtual = 3021, // a move or a field read without a current record
    errCampoInexistente = 3265, // no field of that name
    errFonteDados = 3146,       // the underlying data store failed
};

class PAGINEX_EXPORT FonteRegistros {
public:
    virtual ~FonteRegistros() = default;

    // Number of records; -1 when it cannot be known.
    virtual std::int32_t RecordCount() = 0;
    // The current record's position from 0; -1 without a current record.
    virtual std::int32_t AbsolutePosition() = 0;
    // Whether only forward moves are possible.
    virtual bool ForwardOnly() const = 0;
    virtual bool Eof() = 0;
    virtual bool Bof() = 0;
    virtual void MoveFirst() = 0;
    // Raise errSemRegistroAtual when already past the end (MoveNext) or before the start
    // (MovePrevious); MovePrevious from the end returns to the last record.
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    // The current record's value of the named field (names compare without regard to case).
    // Raises errCampoInexistente or errSemRegistroAtual.
    virtual rt::Variant Valor(const QString &campo) = 0;
};

// The report control's holder of the host's source (`Recordset`): every member works without a
// source, as an empty one (RecordCount 0, Eof and Bof true, Null values).
class PAGINEX_EXPORT clsRecordset {
public:
    const std::shared_ptr<FonteRegistros> &IObject() const { return m_objeto; }
    void setIObject(std::shared_ptr<FonteRegistros> objeto) { m_objeto = std::move(objeto); }

    std::int32_t RecordCount() const { return m_objeto ? m_objeto->RecordCount() : 0; }
    std::int32_t AbsolutePosition() const { return m_objeto ? m_objeto->AbsolutePosition() : -1; }
    bool ForwardOnly() const { return m_objeto && m_objeto->ForwardOnly(); }
    bool Eof() const { return !m_objeto || m_objeto->Eof(); }
    bool Bof() const { return !m_objeto || m_objeto->Bof(); }
    void MoveFirst() const { if (m_objeto) m_objeto->MoveFirst(); }
    void MoveNext() const { if (m_objeto) m_objeto->MoveNext(); }
    void MovePrevious() const { if (m_objeto) m_objeto->MovePrevious(); }
    rt::Variant Valor(const QString &campo) const
    {
        return m_objeto ? m_objeto->Valor(campo) : rt::Variant::null();
    }

private:
    std::shared_ptr<FonteRegistros> m_objeto;
};

} // namespace pgx
