#pragma once

#include <QObject>
#include <QString>

#include <map>

// Status codes of the kernel in the words of the running user interface.
class ErrorCodeTranslation : public QObject {
    Q_OBJECT
public:
    static ErrorCodeTranslation& instance();

    // The message of the code; codes without one read "ErrorCode: <code>!",
    // the code written unsigned.
    QString getMessage(unsigned int code) const;

private:
    ErrorCodeTranslation();

    std::map<unsigned int, QString> messages;
};
