#pragma once
// Field: a column of a table definition, an index or a relation, or of a recordset. A Field is a
// handle: copies refer to the same field. Properties set before the field is appended describe
// it; on an appended table field, Name, OrdinalPosition, ValidationRule, ValidationText,
// AllowZeroLength, Required and DefaultValue change the stored schema, while Type, Size and
// Attributes are fixed (3219). Value and SetValue work on recordset fields only.

#include "runtime/variant.h"

#include <QString>

#include <memory>

namespace faturon::dao {

namespace detail { struct FieldData; }

class Field {
public:
    Field();
    explicit Field(std::shared_ptr<detail::FieldData> d);

    bool IsValid() const { return bool(d); }

    QString Name() const;
    void SetName(const QString &nome);
    int Type() const;                       // dbBoolean .. dbTime; 0 before it is set
    void SetType(int tipo);
    int Size() const;                       // text: characters; others: bytes of the type
    void SetSize(int tamanho);
    int Attributes() const;                 // dbAutoIncrField, dbFixedField, dbVariableField
    void SetAttributes(int atributos);
    int OrdinalPosition() const;
    void SetOrdinalPosition(int posicao);
    QString ValidationRule() const;         // e.g. ">=0", "Is Null Or Between 1 And 6"
    void SetValidationRule(const QString &regra);
    QString ValidationText() const;         // the message when the rule refuses a value
    void SetValidationText(const QString &texto);
    bool AllowZeroLength() const;           // text fields only; false refuses "" (3315)
    void SetAllowZeroLength(bool permite);
    bool Required() const;                  // true refuses Null
    void SetRequired(bool requerido);
    QString DefaultValue() const;           // an expression: "0", "\"abc\"", "-1"
    void SetDefaultValue(const QString &valor);

    // Relation fields: the matching column of the foreign table.
    QString ForeignName() const;
    void SetForeignName(const QString &nome);

    // Recordset fields: where the column comes from (empty for expressions).
    QString SourceTable() const;
    QString SourceField() const;

    // Recordset fields: the current record's value (Null for empty columns). Setting needs
    // AddNew or Edit; the value is converted to the field's type (3421 when it cannot be).
    rt::Variant Value() const;
    void SetValue(const rt::Variant &valor);

    const std::shared_ptr<detail::FieldData> &data() const { return d; }

private:
    std::shared_ptr<detail::FieldData> d;
};

} // namespace faturon::dao
