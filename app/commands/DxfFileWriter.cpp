#include "commands/DxfFileWriter.h"

#include <charconv>
#include <cstring>
#include <locale>

// The base writer gets no file name, so it opens nothing; everything it
// writes comes through the overrides below. The stream writes integers as
// the C locale does, whatever the program's global C++ locale.
DxfFileWriter::DxfFileWriter(const std::string& path, DL_Codes::version version)
    : DL_WriterA("", version), file(path, std::ios::out | std::ios::trunc | std::ios::binary)
{
    file.imbue(std::locale::classic());
}

bool DxfFileWriter::openFailed() const
{
    return !file.is_open();
}

bool DxfFileWriter::finish()
{
    if (!file.is_open())
        return false;
    file.flush();
    const bool written = file.good();
    file.close();
    return written && !file.fail();
}

// Group codes are right-aligned in three columns, as dxflib writes them.
void DxfFileWriter::groupCode(int gc) const
{
    file << (gc < 10 ? "  " : (gc < 100 ? " " : "")) << gc << '\n';
}

void DxfFileWriter::dxfReal(int gc, double value) const
{
    // Room for the longest fixed text of a double: sign, 309 digits, point
    // and decimals. (dxflib's own buffer is shorter: it aborts on values
    // beyond about 1e238.)
    char text[400];
    const int decimals = version == DL_Codes::AC1009_MIN ? 6 : 16;
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        return;
    *written.ptr = '\0';
    // Trailing zeros go, keeping one decimal; nan and inf have no point.
    if (char* point = std::strchr(text, '.')) {
        char* end = written.ptr;
        while (end > point + 2 && end[-1] == '0')
            --end;
        *end = '\0';
    }
    dxfString(gc, text);
}

void DxfFileWriter::dxfInt(int gc, int value) const
{
    groupCode(gc);
    file << value << '\n';
}

void DxfFileWriter::dxfString(int gc, const char* value) const
{
    if (!value)
        return;
    groupCode(gc);
    file << value << '\n';
}

void DxfFileWriter::dxfString(int gc, const std::string& value) const
{
    dxfString(gc, value.c_str());
}
