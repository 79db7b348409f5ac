/*
 * Coerces a variant to a property's value type, so `MemberTable::invoke` passes each setter a
 * value in the setter's own type; conversion errors propagate out of the `to*` calls.
 */
#include "paginex/model/dispatch.h"
#include "runtime/rterror.h"

namespace pgx {

rt::Variant CoerceTo(const rt::Variant &value, ValueType type)
{
    switch (type) {
    case ValueType::Boolean: return value.toBool();
    case ValueType::Byte: return rt::Variant::fromByte(value.toByte());
    case ValueType::Integer: return rt::Variant::fromInteger(value.toInteger());
    case ValueType::Long:
    // Colours are coerced like Long and carried as a plain int; `FromVariant<std::uint32_t>` turns
    // them back into a `Cor`.
    case ValueType::Color: return rt::Variant(int(value.toLong()));
    case ValueType::Single: return rt::Variant(value.toSingle());
    case ValueType::Double: return rt::Variant(value.toDouble());
    case ValueType::String: return rt::Variant(value.toString());
    // Font, Variant, Object and None pass through unconverted.
    default: return value;
    }
}

} // namespace pgx
