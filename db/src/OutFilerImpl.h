#pragma once

#include <xjdb/Export.h>
#include <xjdb/OutFiler.h>

#include <ostream>

namespace xjdb {

// Writes element fields as the blank-separated tokens of a native document:
// each value in the stream's own formatting followed by one blank. Floating
// values use general notation with 12 significant digits where those read
// back to the same value (0.1 stays 0.1, 12.5 stays 12.5), and with the
// fewest more that do otherwise (one third is 0.3333333333333333): an opened
// document rebuilds from the very values that were saved. Strings go out as
// they are, the empty string as two double quotes; ids as their value only;
// a name list as its word count and then each word. The stream is not owned;
// the constructor sets its precision and the classic locale so that numbers
// always read back.
// Exported for the tests and the fuzzer only; not part of the public headers.
class XJDB_API OutFilerImpl final : public OutFiler {
public:
    static constexpr int kPrecision = 12;
    static constexpr char kSeparator = ' ';

    explicit OutFilerImpl(std::ostream& stream);

    using OutFiler::operator<<;

    OutFiler& operator<<(const xjge::Vector3& value) override;
    OutFiler& operator<<(const xjge::Vector2& value) override;
    OutFiler& operator<<(const TopoNames& value) override;
    OutFiler& operator<<(const ElementId& value) override;
    OutFiler& operator<<(const char* value) override;
    OutFiler& operator<<(const std::string& value) override;
    OutFiler& operator<<(bool value) override;
    OutFiler& operator<<(long double value) override;
    OutFiler& operator<<(double value) override;
    OutFiler& operator<<(float value) override;
    OutFiler& operator<<(long long value) override;
    OutFiler& operator<<(long value) override;
    OutFiler& operator<<(int value) override;
    OutFiler& operator<<(short value) override;
    OutFiler& operator<<(char value) override;
    OutFiler& operator<<(unsigned long long value) override;
    OutFiler& operator<<(unsigned long value) override;
    OutFiler& operator<<(unsigned int value) override;
    OutFiler& operator<<(unsigned short value) override;
    OutFiler& operator<<(unsigned char value) override;

    // 0.9.0.
    Version getVersion() const override;

    std::ostream& stream() { return _stream; }

private:
    template <typename T> OutFiler& put(const T& value);
    template <typename T> OutFiler& putReal(T value);

    std::ostream& _stream;
};

}  // namespace xjdb
