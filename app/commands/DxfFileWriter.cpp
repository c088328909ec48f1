#include "commands/DxfFileWriter.h"

// The base writer gets no file name, so it opens nothing; everything it
// writes comes through the overrides below.
DxfFileWriter::DxfFileWriter(const std::string& path, DL_Codes::version version)
    : DL_WriterA("", version), file(path, std::ios::out | std::ios::trunc | std::ios::binary)
{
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
