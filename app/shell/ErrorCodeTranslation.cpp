/*
 * Turns numeric status codes into user-facing messages. A static table pairs codes with source
 * texts, the constructor translates them into a map, and getMessage looks the map up or builds a
 * generic text holding the number. Callers share one table through instance(), which is filled on
 * its first call, so the translator has to be installed before then: texts already stored do not
 * follow a later change of language.
 */
#include "shell/ErrorCodeTranslation.h"

#include <QCoreApplication>

namespace {

// One row of the static table. The text is the untranslated source string, which also serves as
// the key for the lookup by tr().
struct CodeText {
    unsigned int code;
    const char* text;
};

// QT_TRANSLATE_NOOP keeps the texts visible to lupdate under this context.
const CodeText kCodeTexts[] = {
    {101, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Null shape!")},
    {1001, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid data!")},
    {1080, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Read file error!")},
    {1081, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "The file reader xj3dshapereader cannot be started!")},
    {1082, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "The model has more sub-shapes than the program can explore!")},
    {1083, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Reading the model would cost beyond the read-cost bound!")},
    {1084, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "The file reader ran out of its processor time!")},
    {1085, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "No permission to read the file!")},
    {1086, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "No such file!")},
    {1087, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Not a regular file!")},
    {1088, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "The file is too large for the file reader!")},
    {1100, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Generate shape failed!")},
    {1101, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Null shape!")},
    {1151, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "More than two curves at one end point!")},
    {1161, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid path!")},
    {1162, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Path sketch has no curves!")},
    {1163, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "More than one loop is not allowed in path sketch!")},
    {1201, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid profile!")},
    {1202, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "No closed loop!")},
    {1203, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Closed curve intersect with other curves!")},
    {1204, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Exists curve not in closed loop!")},
    {1301, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Revolution axis line is unspecified!")},
    {1302, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "No revolution axis center line!")},
    {1303, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "More than one revolution axis center lines!")},
    {1304, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid revolution axis line!")},
    {1310, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Path plane and profile plane are not orthogonal!")},
    {1401, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid target id!")},
    {1402, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid tool id!")},
    {1501, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid chamfer data!")},
    {1502, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Create chamfer failed!")},
    {1503, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Chamfer edge does not exists!")},
    {1504, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Chamfer face does not exists!")},
    {1505, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Generate chamfer failed!")},
    {1551, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid fillet data!")},
    {1552, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Create fillet failed!")},
    {1553, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Fillet edge does not exists!")},
    {1554, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Fillet face does not exists!")},
    {1555, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Generate fillet failed!")},
    {1601, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid shell data!")},
    {1602, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Create shell failed!")},
    {1603, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Shell face does not exists!")},
    {1604, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Generate shell failed!")},
    {1651, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid draft data!")},
    {1652, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Create draft failed!")},
    {1653, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Draft face does not exists!")},
    {1654, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Generate draft failed!")},
    {1701, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "Invalid helix data!")},
    {1702, QT_TRANSLATE_NOOP("ErrorCodeTranslation", "The sketch used to generate the helix must be a circle.")},
};

}  // namespace

// The table is built when control first passes here and then lives until the program ends. The
// language standard makes this initialization run once even if several threads arrive together.
ErrorCodeTranslation& ErrorCodeTranslation::instance()
{
    static ErrorCodeTranslation table;
    return table;
}

// The marking macro leaves the literals as they are, so the translation itself happens here. tr()
// searches the context named after this class, which is why the table's macros have to name the
// same context. Should a code be listed twice, the later row would win.
ErrorCodeTranslation::ErrorCodeTranslation()
{
    for (const CodeText& entry : kCodeTexts)
        messages[entry.code] = tr(entry.text);
}

// lower_bound yields the first entry whose code is not below the one asked for, so the key still
// has to be compared. For 1086 it stops at that very entry and its text is returned. For 1090 it
// stops at 1100, the keys differ, and the result is "ErrorCode: 1090!". For 1800 it reaches the
// end, which is tested before the key is read.
QString ErrorCodeTranslation::getMessage(unsigned int code) const
{
    const auto found = messages.lower_bound(code);
    if (found != messages.end() && found->first == code)
        return found->second;
    // Unlike the stored messages, these two fragments are translated at each call.
    return tr("ErrorCode: ") + QString::number(code) + tr("!");
}
