#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Where each face of the system's font files is found, by its full name
// ("DejaVu Sans Bold", "WenQuanYi Micro Hei Mono", and the names in every
// other language the font gives). Fonts are picked by name in the user
// interface, while glyph outlines are read from a file and a face index.
struct FontRegistry {
    struct Location {
        uint64_t file = 0;     // index into fontFiles
        int32_t faceIndex = 0; // the face within the file
    };

    // The registry of the system's font folders, built at the first call.
    // Fonts installed later are seen from the next start of the program.
    static const FontRegistry& instance();

    // The fonts folders Qt reports for the platform, in its order.
    static QStringList systemFontFolders();

    // Indexes the font files (".ttf", ".otf", ".ttc") in the folders and
    // their subfolders, folder by folder in the order given, each folder's
    // files by name before its subfolders. A name keeps the first file and
    // face that brings it; files and faces that do not open are left out.
    explicit FontRegistry(const QStringList& folders);

    // The file (in the local 8-bit encoding) and face of the face with
    // exactly that full name; an empty path and face 0 when there is none.
    std::pair<std::string, int32_t> findFont(const std::wstring& faceName) const;

    std::vector<QString> fontFiles;
    std::map<std::wstring, Location> faces;
};
