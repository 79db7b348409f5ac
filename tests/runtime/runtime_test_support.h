#pragma once
// Small helpers shared by the run-time value tests.

#include "runtime/rterror.h"
#include "runtime/variant.h"

#include <functional>
#include <ostream>

namespace rt {
inline void PrintTo(const Variant &v, std::ostream *os)
{
    *os << "Variant(" << int(v.type()) << ", " << v.debugString().toStdString() << ")";
}
} // namespace rt

// The number of the rt::Error that `f` raises, 0 when it raises none.
inline int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const rt::Error &e) {
        return e.number();
    }
    return 0;
}
