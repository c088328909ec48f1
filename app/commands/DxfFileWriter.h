#pragma once

#include <dxflib/dl_writer_ascii.h>

#include <fstream>
#include <string>

// dxflib's ASCII writer over a stream of our own, so that a failed write is
// seen: dxflib's writer keeps its stream to itself. Handles are still
// formatted by dxflib, which hands them on as strings. Real numbers are
// formatted here: dxflib formats them in the process's C locale, which
// writes a decimal separator other than the point under many locales
// (Arabic and Persian ones among them), and any file written that way
// reads back nowhere.
class DxfFileWriter : public DL_WriterA {
public:
    // Creates (truncates) the file; openFailed() tells whether that worked.
    explicit DxfFileWriter(const std::string& path, DL_Codes::version version = DL_Codes::AC1015);

    bool openFailed() const;
    // Flushes and closes; true only when every byte reached the file.
    bool finish();

    // The text dxflib writes under the C locale, whatever the process's
    // locale: fixed notation with 16 decimals (6 for R12), trailing zeros
    // dropped down to one decimal ("1.0", "0.125", "-0.0", "nan").
    void dxfReal(int gc, double value) const override;
    void dxfInt(int gc, int value) const override;
    void dxfString(int gc, const char* value) const override;
    void dxfString(int gc, const std::string& value) const override;

private:
    void groupCode(int gc) const;

    mutable std::ofstream file;
};
