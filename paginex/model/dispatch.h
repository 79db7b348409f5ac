#pragma once
// Late binding by the fixed member identifiers. Each control class has ONE member table; the
// table gives, per member, its identifier, name, value type, access, the no-run rule, the
// persisted name and the persisted default, together with the typed accessors it binds. The
// same table drives `invoke`, name lookup and the report-form persistence, so the three cannot
// drift apart; the typed setters consult it for the no-run rule.

#include "paginex/paginex_global.h"
#include "runtime/rterror.h"
#include "runtime/variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace pgx {

// The platform's invocation kinds.
enum class InvokeKind : int { Method = 1, PropertyGet = 2, PropertyPut = 4, PropertyPutRef = 8 };

enum class MemberKind { Property, Method, Event };

enum Access : int { AccessRead = 1, AccessWrite = 2, AccessReadWrite = 3 };

// How a property's value converts from a variant and how it is persisted.
enum class ValueType { None, Boolean, Byte, Integer, Long, Single, Double, String, Color, Font, Variant, Object };

// Late-binding errors, with the run time's numbers.
enum InvokeError : int {
    ErrOverflow = 6,
    ErrTypeMismatch = 13,
    ErrReadOnly = 383,      // "Can't set read-only property"
    ErrWriteOnly = 394,     // "Can't get write-only property"
    ErrNoSuchMember = 438,  // "Object doesn't support this property or method"
    ErrArgumentCount = 450, // "Wrong number of arguments or invalid property assignment"
};

struct InvokeResult {
    int error = 0;
    rt::Variant value;
    bool ok() const { return error == 0; }
};

// A variant converted to the value type of a property (CBool, CByte, CInt, CLng, CSng, CDbl,
// CStr; colours as Long). Raises rt::Error on a failed conversion.
PAGINEX_EXPORT rt::Variant CoerceTo(const rt::Variant &value, ValueType type);

template <class C>
struct Member {
    std::int32_t dispid = 0;
    QString name;
    MemberKind kind = MemberKind::Property;
    ValueType type = ValueType::None;
    int access = AccessReadWrite;
    bool noRun = false;
    QString persisted;                                      // empty: not persisted
    std::function<rt::Variant(const C &)> defaultValue;     // the persisted default
    std::function<rt::Variant(const C &)> get;
    std::function<void(C &, const rt::Variant &)> set;      // with the rules on assignment
    std::function<void(C &, const rt::Variant &)> load;     // raw store from a report form
    std::function<rt::Variant(const C &)> save;             // stored value to persist
    std::function<bool(const rt::Variant &)> valid;         // enumerated: whether a value read is one
    std::function<rt::Variant(const C &)> outOfRange;       // taken for a value `valid` refuses (else the default)
    std::function<rt::Variant(C &, const QList<rt::Variant> &)> call;
    int argumentCount = 0;
};

template <class C>
class MemberTable {
public:
    explicit MemberTable(std::vector<Member<C>> members) : m_members(std::move(members))
    {
        for (int i = 0; i < int(m_members.size()); ++i) {
            const Member<C> &m = m_members[i];
            // Events share identifiers with properties; they are looked up by name only.
            if (m.kind != MemberKind::Event)
                m_byId.insert(m.dispid, i);
            m_byName.insert(m.name.toLower(), i);
        }
    }

    const std::vector<Member<C>> &members() const { return m_members; }

    const Member<C> *byId(std::int32_t dispid) const
    {
        const auto it = m_byId.constFind(dispid);
        return it == m_byId.cend() ? nullptr : &m_members[*it];
    }
    // Case-insensitive, as the platform's name lookup.
    const Member<C> *byName(const QString &name) const
    {
        const auto it = m_byName.constFind(name.toLower());
        return it == m_byName.cend() ? nullptr : &m_members[*it];
    }
    // The identifier of a member name, or 0 when unknown (0 is no member's identifier).
    std::int32_t idOfName(const QString &name) const
    {
        const Member<C> *m = byName(name);
        return m ? m->dispid : 0;
    }

    // Whether an assignment to property `dispid` is ignored while a run is in progress.
    bool noRun(std::int32_t dispid) const
    {
        const Member<C> *m = byId(dispid);
        return m && m->noRun;
    }

    InvokeResult invoke(C &object, std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args) const
    {
        const Member<C> *m = byId(dispid);
        if (!m)
            return {ErrNoSuchMember, {}};
        try {
            if (m->kind == MemberKind::Method) {
                if (kind != InvokeKind::Method && kind != InvokeKind::PropertyGet)
                    return {ErrNoSuchMember, {}};
                if (args.size() != m->argumentCount)
                    return {ErrArgumentCount, {}};
                return {0, m->call(object, args)};
            }
            if (kind == InvokeKind::PropertyGet || kind == InvokeKind::Method) {
                if (!args.isEmpty())
                    return {ErrArgumentCount, {}};
                if (!(m->access & AccessRead))
                    return {ErrWriteOnly, {}};
                return {0, m->get(object)};
            }
            if (args.size() != 1)
                return {ErrArgumentCount, {}};
            if (!(m->access & AccessWrite))
                return {ErrReadOnly, {}};
            const bool isObject = m->type == ValueType::Object || m->type == ValueType::Font;
            if ((kind == InvokeKind::PropertyPutRef) != isObject && args[0].type() != rt::Variant::Null
                && args[0].type() != rt::Variant::Empty)
                return {ErrTypeMismatch, {}};
            m->set(object, CoerceTo(args[0], m->type));
            return {};
        } catch (const rt::Error &e) {
            return {e.number() == ErrOverflow ? ErrOverflow : ErrTypeMismatch, {}};
        }
    }

private:
    std::vector<Member<C>> m_members;
    QHash<std::int32_t, int> m_byId;
    QHash<QString, int> m_byName;
};

// ---- Builders: typed accessors bound into table entries ----

template <class T> struct ValueTypeOf;
template <> struct ValueTypeOf<bool> { static constexpr ValueType value = ValueType::Boolean; };
template <> struct ValueTypeOf<std::uint8_t> { static constexpr ValueType value = ValueType::Byte; };
template <> struct ValueTypeOf<std::int16_t> { static constexpr ValueType value = ValueType::Integer; };
template <> struct ValueTypeOf<std::int32_t> { static constexpr ValueType value = ValueType::Long; };
template <> struct ValueTypeOf<float> { static constexpr ValueType value = ValueType::Single; };
template <> struct ValueTypeOf<double> { static constexpr ValueType value = ValueType::Double; };
template <> struct ValueTypeOf<QString> { static constexpr ValueType value = ValueType::String; };
template <> struct ValueTypeOf<std::uint32_t> { static constexpr ValueType value = ValueType::Color; };
template <> struct ValueTypeOf<rt::Variant> { static constexpr ValueType value = ValueType::Variant; };

template <class T>
rt::Variant ToVariant(const T &v)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return rt::Variant::fromByte(v);
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return rt::Variant::fromInteger(v);
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return rt::Variant(int(std::int32_t(v)));
    else if constexpr (std::is_enum_v<T>)
        return rt::Variant(int(v));
    else
        return rt::Variant(v);
}

// `v` has already been coerced to the member's value type.
template <class T>
T FromVariant(const rt::Variant &v)
{
    if constexpr (std::is_same_v<T, bool>)
        return v.toBool();
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return v.toByte();
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return v.toInteger();
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return v.toLong();
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return std::uint32_t(v.toLong());
    else if constexpr (std::is_enum_v<T>)
        return T(v.toLong());
    else if constexpr (std::is_same_v<T, float>)
        return v.toSingle();
    else if constexpr (std::is_same_v<T, double>)
        return v.toDouble();
    else if constexpr (std::is_same_v<T, QString>)
        return v.toString();
    else
        return v;
}

template <class T>
constexpr ValueType ValueTypeFor()
{
    if constexpr (std::is_enum_v<T>)
        return ValueType::Long;
    else
        return ValueTypeOf<T>::value;
}

// Persisted properties: `persisted` empty means not persisted. The default is a constant.
template <class C, class T>
Member<C> Property(std::int32_t dispid, const char *name, T (C::*get)() const, void (C::*set)(T),
                   const char *persisted, T persistedDefault, bool noRun = false,
                   void (C::*load)(T) = nullptr)
{
    Member<C> m;
    m.dispid = dispid;
    m.name = QString::fromLatin1(name);
    m.type = ValueTypeFor<T>();
    m.access = set ? AccessReadWrite : AccessRead;
    m.noRun = noRun;
    m.persisted = persisted ? QString::fromLatin1(persisted) : QString();
    m.defaultValue = [persistedDefault](const C &) { return ToVariant<T>(persistedDefault); };
    m.get = [get](const C &c) { return ToVariant<T>((c.*get)()); };
    m.save = m.get;
    if (set)
        m.set = [set](C &c, const rt::Variant &v) { (c.*set)(FromVariant<T>(v)); };
    if constexpr (std::is_enum_v<T>)
        m.valid = [](const rt::Variant &v) { return ValorValido(T(v.toLong())); };
    const auto store = load ? load : set;
    if (store)
        m.load = [store](C &c, const rt::Variant &v) { (c.*store)(FromVariant<T>(v)); };
    return m;
}

// The same entry persisting a stored value that differs from what the getter shows.
template <class C, class T>
Member<C> PersistedAs(Member<C> m, T (C::*stored)() const)
{
    m.save = [stored](const C &c) { return ToVariant<T>((c.*stored)()); };
    return m;
}

// The same entry storing values read from a report form with `load` instead of the setter.
template <class C>
Member<C> LoadedBy(Member<C> m, std::function<void(C &, const rt::Variant &)> load)
{
    m.load = std::move(load);
    return m;
}

// The same entry for a Long property whose values are the codes `menor`..`maior`.
template <class C>
Member<C> Enumerated(Member<C> m, std::int32_t menor, std::int32_t maior)
{
    m.valid = [menor, maior](const rt::Variant &v) { return v.toLong() >= menor && v.toLong() <= maior; };
    return m;
}

// A read-only, not persisted property.
template <class C, class T>
Member<C> ReadOnly(std::int32_t dispid, const char *name, T (C::*get)() const)
{
    return Property<C, T>(dispid, name, get, nullptr, nullptr, T{});
}

template <class C>
Member<C> Method(std::int32_t dispid, const char *name, int argumentCount,
                 std::function<rt::Variant(C &, const QList<rt::Variant> &)> call)
{
    Member<C> m;
    m.dispid = dispid;
    m.name = QString::fromLatin1(name);
    m.kind = MemberKind::Method;
    m.call = std::move(call);
    m.argumentCount = argumentCount;
    return m;
}

template <class C>
Member<C> Event(std::int32_t dispid, const char *name)
{
    Member<C> m;
    m.dispid = dispid;
    m.name = QString::fromLatin1(name);
    m.kind = MemberKind::Event;
    return m;
}

} // namespace pgx
