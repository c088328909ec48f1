#include "commands/ErrorText.h"

#include <QCoreApplication>

// Only the fallback text for now: the table of messages per code is filled in
// with the rest of the program's texts.
QString errorCodeText(int code)
{
    return QCoreApplication::translate("ErrorCodeTranslation", "ErrorCode: ") +
           QString::number(static_cast<unsigned int>(code)) + QCoreApplication::translate("ErrorCodeTranslation", "!");
}
