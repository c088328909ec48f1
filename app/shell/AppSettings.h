#pragma once

#include <QString>

// The two settings kept in "config.ini" beside the executable.
struct AppSettings {
    QString language = QStringLiteral("zh-CN");  // "system/language"
    bool invertMouseWheelZoom = false;           // "view/invertMouseWheelZoom"
};
