/*
 * Implements the run time's error type and its numbers. The constructor fills in the standard text
 * when no description is given and keeps a UTF-8 copy of the description for what(). errorNumber()
 * maps any escaped exception to a number, and standardErrorText() looks numbers up in one fixed
 * table.
 */
#include "rterror.h"

#include <QHash>

#include <new>

namespace rt {

// m_what is built from m_description, which works only because m_description is declared before
// m_what in the class. An unknown number with no description leaves both texts empty.
Error::Error(int number, QString description)
    : m_number(number),
      m_description(description.isEmpty() ? standardErrorText(number) : std::move(description)),
      m_what(m_description.toUtf8())
{
}

const char *Error::what() const noexcept
{
    // The pointer points into this Error's own m_what, so it stays valid for as long as the Error
    // lives.
    return m_what.constData();
}

int errorNumber(const std::exception_ptr &failure) noexcept
{
    if (!failure)
        return ErrInternal;
    // Rethrowing is the only way to see the type held in an exception_ptr. Every handler returns a
    // number, so nothing escapes this noexcept function.
    try {
        std::rethrow_exception(failure);
    } catch (const Error &e) {
        return e.number();
    } catch (const std::bad_alloc &) {
        return ErrOutOfMemory;
    } catch (...) {
        return ErrInternal;
    }
}

QString standardErrorText(int number)
{
    // The table is a function-local static. It is built once, on the first call, and that
    // initialisation is thread-safe under C++11 and later.
    static const QHash<int, QString> texts = {
        {3, QStringLiteral("Return without GoSub")},
        {5, QStringLiteral("Invalid procedure call or argument")},
        {6, QStringLiteral("Overflow")},
        {7, QStringLiteral("Out of memory")},
        {9, QStringLiteral("Subscript out of range")},
        {10, QStringLiteral("This array is fixed or temporarily locked")},
        {11, QStringLiteral("Division by zero")},
        {13, QStringLiteral("Type mismatch")},
        {14, QStringLiteral("Out of string space")},
        {16, QStringLiteral("Expression too complex")},
        {17, QStringLiteral("Can't perform requested operation")},
        {18, QStringLiteral("User interrupt occurred")},
        {20, QStringLiteral("Resume without error")},
        {28, QStringLiteral("Out of stack space")},
        {35, QStringLiteral("Sub or Function not defined")},
        {47, QStringLiteral("Too many DLL application clients")},
        {48, QStringLiteral("Error in loading DLL")},
        {49, QStringLiteral("Bad DLL calling convention")},
        {51, QStringLiteral("Internal error")},
        {52, QStringLiteral("Bad file name or number")},
        {53, QStringLiteral("File not found")},
        {54, QStringLiteral("Bad file mode")},
        {55, QStringLiteral("File already open")},
        {57, QStringLiteral("Device I/O error")},
        {58, QStringLiteral("File already exists")},
        {59, QStringLiteral("Bad record length")},
        {61, QStringLiteral("Disk full")},
        {62, QStringLiteral("Input past end of file")},
        {63, QStringLiteral("Bad record number")},
        {67, QStringLiteral("Too many files")},
        {68, QStringLiteral("Device unavailable")},
        {70, QStringLiteral("Permission denied")},
        {71, QStringLiteral("Disk not ready")},
        {74, QStringLiteral("Can't rename with different drive")},
        {75, QStringLiteral("Path/File access error")},
        {76, QStringLiteral("Path not found")},
        {91, QStringLiteral("Object variable or With block variable not set")},
        {92, QStringLiteral("For loop not initialized")},
        {93, QStringLiteral("Invalid pattern string")},
        {94, QStringLiteral("Invalid use of Null")},
        {380, QStringLiteral("Invalid property value")},
        {424, QStringLiteral("Object required")},
        {438, QStringLiteral("Object doesn't support this property or method")},
        {440, QStringLiteral("Automation error")},
        {482, QStringLiteral("Printer error")},
    };
    // value() returns an empty QString for a number that is not in the table. The Error
    // constructor then keeps that empty text as the description.
    return texts.value(number);
}

} // namespace rt
