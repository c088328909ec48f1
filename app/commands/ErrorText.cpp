/*
 * Looks up a status code's message in the shared translation table.
 */
#include "commands/ErrorText.h"

#include "shell/ErrorCodeTranslation.h"

QString errorCodeText(int code)
{
    return ErrorCodeTranslation::instance().getMessage(static_cast<unsigned int>(code));
}
