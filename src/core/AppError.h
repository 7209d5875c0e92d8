#pragma once
#include <QString>
#include <stdexcept>

// An error meant for the user: its text is shown as it stands (Chinese).
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A failed database statement; the text carries the driver's message.
class DbError : public AppError {
public:
    using AppError::AppError;
};
