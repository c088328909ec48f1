#pragma once

#include <QString>

// The translated message of a status code, as the program shows it to users.
// Codes without a message of their own read "ErrorCode: <code>!", the code
// written as an unsigned number.
QString errorCodeText(int code);
