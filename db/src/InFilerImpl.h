#pragma once

#include <xjdb/Export.h>
#include <xjdb/InFiler.h>

#include <istream>

namespace xjdb {

// Reads the blank-separated tokens of a native document with the stream's
// extraction, which skips any white space first. A string is one token (two
// double quotes read as the empty string); an id is its value with table
// index 0; a name list is its word count and then the words, read one by one
// until the count is reached or the stream fails, so a count read from a
// file never sizes anything. A value that cannot be read is zero (false, the
// empty string, the null id, an empty name list) and leaves the stream
// failed, so every later read fails too; so does a real number beyond
// +-1e9, which no model coordinate or length comes near. The stream is not owned.
// Exported for the tests and the fuzzer only; not part of the public headers.
class XJDB_API InFilerImpl final : public InFiler {
public:
    explicit InFilerImpl(std::istream& stream);

    using InFiler::operator>>;

    InFiler& operator>>(xjge::Vector3& value) override;
    InFiler& operator>>(xjge::Vector2& value) override;
    InFiler& operator>>(const TopoNames& value) override;
    InFiler& operator>>(ElementId& value) override;
    InFiler& operator>>(std::string& value) override;
    InFiler& operator>>(bool& value) override;
    InFiler& operator>>(long double& value) override;
    InFiler& operator>>(double& value) override;
    InFiler& operator>>(float& value) override;
    InFiler& operator>>(long long& value) override;
    InFiler& operator>>(long& value) override;
    InFiler& operator>>(int& value) override;
    InFiler& operator>>(short& value) override;
    InFiler& operator>>(char& value) override;
    InFiler& operator>>(unsigned long long& value) override;
    InFiler& operator>>(unsigned long& value) override;
    InFiler& operator>>(unsigned int& value) override;
    InFiler& operator>>(unsigned short& value) override;
    InFiler& operator>>(unsigned char& value) override;

    // 0.9.0 until the document reader stores the file's version.
    Version getVersion() const override;
    void setVersion(const Version& version) { _version = version; }

    std::istream& stream() { return _stream; }
    // True while every read so far succeeded.
    bool good() const { return !_stream.fail(); }

private:
    template <typename T> InFiler& get(T& value);
    // get() that also refuses a number beyond the largest usable magnitude.
    template <typename T> InFiler& getReal(T& value);

    std::istream& _stream;
    Version _version{0, 9, 0};
};

}  // namespace xjdb
