#pragma once

#include <dxflib/dl_writer_ascii.h>

#include <fstream>
#include <string>

// dxflib's ASCII writer over a stream of our own, so that a failed write is
// seen: dxflib's writer keeps its stream to itself. Numbers and handles are
// still formatted by dxflib, which hands them on as strings.
class DxfFileWriter : public DL_WriterA {
public:
    // Creates (truncates) the file; openFailed() tells whether that worked.
    explicit DxfFileWriter(const std::string& path, DL_Codes::version version = DL_Codes::AC1015);

    bool openFailed() const;
    // Flushes and closes; true only when every byte reached the file.
    bool finish();

    void dxfInt(int gc, int value) const override;
    void dxfString(int gc, const char* value) const override;
    void dxfString(int gc, const std::string& value) const override;

private:
    void groupCode(int gc) const;

    mutable std::ofstream file;
};
