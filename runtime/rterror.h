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

// The platform's standard English text for a run-time error number (empty when unknown).
QString standardErrorText(int number);

} // namespace rt
