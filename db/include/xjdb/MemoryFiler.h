#pragma once

#include <xjdb/Export.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include <cstdint>
#include <vector>

namespace xjdb {

class IdMapping;

// A binary byte buffer that element fields are filed into and read back
// from; it copies elements (clone, deepClone, the clipboard). Values are
// stored one after another, untagged and unpadded, little-endian:
//   bool (0/1), char, unsigned char                 1 byte
//   short, unsigned short                           2 bytes
//   int, unsigned int, float (IEEE single)          4 bytes
//   long, unsigned long                             8 bytes (see below)
//   long long, unsigned long long                   8 bytes
//   double, long double (as IEEE double)            8 bytes
//   std::string       uint32 length, then the bytes, no terminator
//   const char*       nothing: this filer ignores C strings
//   ElementId         uint32 value, then uint32 table index
//   TopoNames         uint32 word count, then each word as uint32
//   xjge::Vector2/3   x, y (, z) as doubles
// long and unsigned long take 8 bytes, not the 4 of the original Windows
// layout, because they are 64 bits wide on this platform and 4 bytes would
// truncate them; the buffer never leaves the process, so nothing else reads
// this layout.
//
// The buffer keeps no type information: it reads exactly what was written,
// in the same order and with the same types. A read that finds fewer bytes
// left than the value needs yields zero (an empty string, an empty name
// list, the null id) and moves the read position to the end; it never reads
// outside the buffer.
//
// With an id mapping set, ids read back are translated: an id the mapping
// holds becomes its destination, any other non-null id becomes null; words
// above 1000 inside name lists that the mapping holds become the
// destination's value.
class XJDB_API MemoryFiler : public InFiler, public OutFiler {
public:
    MemoryFiler();
    explicit MemoryFiler(const IdMapping& mapping);
    ~MemoryFiler() override;
    MemoryFiler(const MemoryFiler&) = delete;
    MemoryFiler& operator=(const MemoryFiler&) = delete;

    using InFiler::operator>>;
    using OutFiler::operator<<;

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

    // 0.9.0, for reading and writing alike.
    Version getVersion() const override;

    // Makes room for at least n bytes.
    void reserve(uint64_t n);
    // Moves the read position back to the start; the contents stay.
    void rewind();
    // Number of bytes written so far.
    uint64_t tell() const;
    // Byte offset of the next read.
    uint64_t readPosition() const;
    // The bytes written so far.
    const std::vector<uint8_t>& data() const;

    // Null removes the mapping. The mapping is not owned.
    void setIdMapping(const IdMapping* mapping);
    const IdMapping* getIdMapping() const;

private:
    void write(const void* bytes, std::size_t count);
    bool read(void* bytes, std::size_t count);
    template <typename T> void writeLE(T value);
    template <typename T> T readLE();

    std::vector<uint8_t> _buffer;
    uint64_t _readPos = 0;
    const IdMapping* _mapping = nullptr;
};

}  // namespace xjdb
