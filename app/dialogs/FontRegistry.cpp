/*
 * Builds a map from full face name to font file and face index, once, and then answers lookups
 * from it. The constructor first gathers the file paths from the folders, then opens each face
 * with FreeType just long enough to read its names. The map refers to files by their position in
 * the path list, so that list must keep its order once faces are indexed.
 */
#include "dialogs/FontRegistry.h"

#include <xj3d/SketchText.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Font files sit in subfolders of the fonts folders on most systems (one
// per package on Debian), so every level is searched. Links to folders are
// not followed, which keeps a link cycle from recursing forever.
void collectFontFiles(const QString& folder, std::vector<QString>& files)
{
    const QDir dir(folder);
    const QStringList filters{QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")};
    for (const QFileInfo& file : dir.entryInfoList(filters, QDir::Files, QDir::Name))
        files.push_back(file.absoluteFilePath());
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        collectFontFiles(sub.absoluteFilePath(), files);
}

void addNames(FT_Face face, uint64_t file, int32_t faceIndex, std::map<std::wstring, FontRegistry::Location>& faces)
{
    // One face may bring several names. emplace leaves an existing entry alone, which is what
    // makes the first file win over later duplicates.
    for (const std::wstring& name : xj3d::FreeTypeUtil::getFaceNames(face))
        faces.emplace(name, FontRegistry::Location{file, faceIndex});
}

void indexFaces(FT_Library library, const std::vector<QString>& files,
                std::map<std::wstring, FontRegistry::Location>& faces)
{
    for (uint64_t file = 0; file < files.size(); ++file) {
        const QByteArray path = QFile::encodeName(files[file]);
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.constData(), 0, &face) != 0)
            continue;
        // The number of faces must be read before the face is released. A collection with 3 faces
        // is opened at index 0 here, then at 1 and 2 in the loop below.
        const FT_Long faceCount = face->num_faces;
        addNames(face, file, 0, faces);
        FT_Done_Face(face);
        for (FT_Long index = 1; index < faceCount; ++index) {
            if (FT_New_Face(library, path.constData(), index, &face) != 0)
                continue;
            addNames(face, file, static_cast<int32_t>(index), faces);
            FT_Done_Face(face);
        }
    }
}

}  // namespace

const FontRegistry& FontRegistry::instance()
{
    static const FontRegistry registry(systemFontFolders());
    return registry;
}

QStringList FontRegistry::systemFontFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
}

FontRegistry::FontRegistry(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (QFileInfo(folder).isDir())
            collectFontFiles(folder, fontFiles);
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    // Catching here lets the constructor finish, so the library is still released below; that also
    // frees a face left open by the exception.
    try {
        indexFaces(library, fontFiles, faces);
    } catch (...) {
        // What was indexed so far stays usable.
    }
    FT_Done_FreeType(library);
}

std::pair<std::string, int32_t> FontRegistry::findFont(const std::wstring& faceName) const
{
    // The bound test guards the list access, as both containers are public and could be changed
    // separately.
    const auto found = faces.find(faceName);
    if (found == faces.end() || found->second.file >= fontFiles.size())
        return {std::string(), 0};
    return {QFile::encodeName(fontFiles[found->second.file]).toStdString(), found->second.faceIndex};
}
