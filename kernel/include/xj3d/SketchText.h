#pragma once

#include <xj/ErrorStatus.h>
#include <xj3d/Export.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// FreeType's face handle, declared as FreeType itself does, so that this
// header does not pull in FreeType.
typedef struct FT_FaceRec_* FT_Face;

namespace xjdb {
class Database;
class Transaction;
}  // namespace xjdb

namespace xj3d {

class Sketch;

// Turns one line of text into sketch geometry: every glyph outline of a font
// becomes lines and control-point splines in the sketch, so that text can be
// extruded like any other profile. The object opens its font face when it is
// made and closes it when destroyed; it is not copied.
class XJ3D_API MakeSketchText {
public:
    struct Data {
        std::wstring text;      // one line, drawn left to right on one baseline
        std::string fontFile;   // handed to FreeType unchanged
        uint32_t faceIndex = 0; // the face within the file
        // Distance between the font's ascender and descender lines after scaling.
        double height = 0.0;
        // Extra horizontal distance after every glyph; may be negative.
        double spacing = 0.0;
    };

    // Never fails: a font that cannot be used is reported by perform.
    explicit MakeSketchText(const Data& data);
    ~MakeSketchText();
    MakeSketchText(const MakeSketchText&) = delete;
    MakeSketchText& operator=(const MakeSketchText&) = delete;

    // Creates the curves of the whole text in the sketch, which must be open
    // for write in the transaction. The text starts at the plane origin.
    // 0 on success (curves that cannot be created are left out); 1 without a
    // font face; 5000 FreeType could not start; 5001 the font file or face
    // could not be opened or has no scalable outlines; 5002 the text has no
    // character; 30 a height that is not a positive number or a spacing that
    // is not finite; 22, 200 or 20 without database, transaction or sketch.
    xj::ErrorStatus perform(xjdb::Database* database, xjdb::Transaction* transaction, Sketch* sketch);

    // The ids of every curve created by perform on this object.
    const std::set<xjdb::ElementId>& getCreatedCurves() const { return _createdCurves; }

private:
    struct FreeTypeHolder;

    bool createOpenCurve(xjdb::Database* database, xjdb::Transaction* transaction, Sketch* sketch,
                         const xjge::Vector2& start, const xjge::Vector2& end,
                         const std::vector<xjge::Vector2>& cubicControls,
                         const std::vector<xjge::Vector2>& conicControls, const xjge::Vector2& offset);
    bool createClosedSpline(xjdb::Database* database, xjdb::Transaction* transaction, Sketch* sketch,
                            const std::vector<xjge::Vector2>& cubicPoints,
                            const std::vector<xjge::Vector2>& conicPoints, const xjge::Vector2& offset);
    void decomposeGlyph(xjdb::Database* database, xjdb::Transaction* transaction, Sketch* sketch, double scale,
                        const xjge::Vector2& offset);

    Data _data;
    std::unique_ptr<FreeTypeHolder> _holder;
    std::set<xjdb::ElementId> _createdCurves;
};

// Font helpers of the kernel and the program's font list.
class XJ3D_API FreeTypeUtil {
public:
    // The full names of the face (SFNT name records of the Windows platform,
    // name id 4), every language, in table order; nothing for a null face or
    // one without an SFNT naming table.
    static std::vector<std::wstring> getFaceNames(FT_Face face);
    // The Unicode code points of a wide text. Surrogate pairs are combined,
    // so text that carries UTF-16 in wide characters decodes too; a lone or
    // broken surrogate gives U+FFFD (a high surrogate swallows the unit after
    // it), and so does a unit beyond U+10FFFF.
    static std::vector<uint32_t> wstringToCharCodes(const std::wstring& text);

    FreeTypeUtil() = delete;
};

}  // namespace xj3d
