#pragma once
// The run time's error: a number and a description, like the original's error object.
// Conversions raise it; callers that follow the "ignore locally, test afterwards" style catch it.

#include <QString>
#include <exception>

namespace rt {

enum ErrorNumber : int {
    ErrIllegalCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrInternal = 51,
    ErrInvalidUseOfNull = 94,
};

class Error : public std::exception {
public:
    Error(int number, QString description = {});
    int number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override;

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

// The number a failure that escaped an operation is reported with: an rt::Error keeps its own,
// running out of memory (std::bad_alloc) is ErrOutOfMemory, anything else is a fault of the
// program and reported as ErrInternal. Meant for a `catch (...)` block, with
// std::current_exception(); an empty pointer counts as ErrInternal too.
int errorNumber(const std::exception_ptr &failure) noexcept;

// The platform's standard English text for a run-time error number (empty when unknown).
QString standardErrorText(int number);

} // namespace rt
