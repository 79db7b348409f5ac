/*
 * Checks that rt::errorNumber turns a captured exception into a run-time error number. An
 * rt::Error keeps its own number, and std::bad_alloc and its subclass bad_array_new_length become
 * ErrOutOfMemory. Any other exception type, a thrown int or a null exception_ptr becomes
 * ErrInternal.
 */
#include "runtime/rterror.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// Returns -1 when raise throws nothing, a value no case expects, so a lambda that fails to throw
// shows up as a mismatch.
int numberOf(const std::function<void()> &raise)
{
    try {
        raise();
    } catch (...) {
        return rt::errorNumber(std::current_exception());
    }
    return -1;
}

} // namespace

TEST(ErrorNumber, OnlyRunningOutOfMemoryIsOutOfMemory)
{
    const struct {
        const char *name;
        std::function<void()> raise;
        int number;
    } cases[] = {
        {"run-time error keeps its number", [] { throw rt::Error(rt::ErrTypeMismatch); }, rt::ErrTypeMismatch},
        {"library's own number", [] { throw rt::Error(int(0x80040000u + 3)); }, int(0x80040000u + 3)},
        {"out of memory raised as rt::Error", [] { throw rt::Error(rt::ErrOutOfMemory); }, rt::ErrOutOfMemory},
        {"bad_alloc", [] { throw std::bad_alloc(); }, rt::ErrOutOfMemory},
        {"bad_array_new_length", [] { throw std::bad_array_new_length(); }, rt::ErrOutOfMemory},
        {"runtime_error", [] { throw std::runtime_error("x"); }, rt::ErrInternal},
        {"out_of_range", [] { throw std::out_of_range("x"); }, rt::ErrInternal},
        {"plain exception", [] { throw std::exception(); }, rt::ErrInternal},
        {"not an exception class", [] { throw 42; }, rt::ErrInternal},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numberOf(c.raise), c.number) << c.name;
    EXPECT_EQ(rt::errorNumber(std::exception_ptr()), rt::ErrInternal);
    EXPECT_EQ(rt::standardErrorText(rt::ErrInternal), QStringLiteral("Internal error"));
}
