#include "commands/DxfSketchImporter.h"

#include "commands/DxfReaderAdapter.h"
#include "commands/DxfScreening.h"

#include <xj3d/Encodings.h>
#include <xj3d/Sketch.h>

#include <dxflib/dl_dxf.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

static_assert(kLongestDxfLine + 1 == DL_DXF_MAXLINE, "the screen passes the lines dxflib reads whole");

namespace {

// The whole file; false when it cannot be opened or read.
bool readFile(const std::wstring& path, std::string& contents)
{
    const std::string name = xj3d::wstringToUtf8(path);
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    // Room for the whole file at once where its size is known.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (!error && size < contents.max_size())
        contents.reserve(static_cast<std::size_t>(size));
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        contents.append(chunk, static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// Text held elsewhere, read as a stream without a copy of it.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
};

}  // namespace

bool DxfSketchImporter::importSketchText(xjdb::Transaction* transaction, xj3d::Sketch* sketch, std::string_view file)
{
    return runGuarded([&] {
        ScreenedDxf screened;
        return screenDxf(file, screened) && readScreened(transaction, sketch, screened);
    });
}

bool DxfSketchImporter::readSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path)
{
    ScreenedDxf screened;
    {
        // The file goes once it is screened.
        std::string file;
        if (!readFile(path, file) || !screenDxf(file, screened))
            return false;
    }
    return readScreened(transaction, sketch, screened);
}

bool DxfSketchImporter::readScreened(xjdb::Transaction* transaction, xj3d::Sketch* sketch, ScreenedDxf& screened)
{
    xjdb::Database* database = sketch ? sketch->getDatabase() : nullptr;
    if (!transaction || !database)
        return false;
    DxfReaderAdapter adapter(database, transaction, sketch);
    TextBuffer buffer(screened.text);
    std::istream in(&buffer);
    // dxflib frees a SPLINE's or an LWPOLYLINE's arrays before it allocates
    // those of the next one and keeps the freed pointer when that fails: a
    // reader that ran out of memory would free it again when destroyed. It is
    // left behind then, and the failure goes on.
    auto dxf = std::make_unique<DL_Dxf>();
    bool read = false;
    try {
        // Every line of the text fits dxflib's buffer, so it reads to the end.
        read = dxf->in(in, &adapter);
    } catch (...) {
        static_cast<void>(dxf.release());
        throw;
    }
    if (!read)
        return false;
    // Entities refused for bad data while nothing at all came in: the file
    // is not read, rather than read as an empty sketch.
    const std::size_t refusals = screened.refusedEntities + adapter.getRefusedCount();
    return refusals == 0 || adapter.getAddedCount() > 0;
}
