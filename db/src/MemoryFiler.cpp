/*
 * Stores values as bytes in one growing buffer and reads them back from the same object. Writes
 * append at the end while reads move a separate cursor, so fields must be read in the order and
 * with the types they were written; nothing in the buffer marks a type. Numbers become unsigned
 * bit patterns and pass through writeLE() and readLE(), which fix the byte order. A read past the
 * end gives zero or empty values and leaves the cursor at the end. When an IdMapping is set, ids
 * are replaced during reading, not during writing.
 */
#include <xjdb/MemoryFiler.h>

#include <xjdb/IdMapping.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace xjdb {

namespace {

constexpr Version kMemoryFilerVersion{0, 9, 0};

// Words above this value inside a name list are element ids.
constexpr uint32_t kLargestNonIdWord = 1000;

template <typename Float, typename Bits>
Bits floatToBits(Float value)
{
    static_assert(sizeof(Float) == sizeof(Bits), "size mismatch");
    Bits bits;
    // memcpy copies the bit pattern without breaking the aliasing rules, which a pointer cast
    // would do.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <typename Float, typename Bits>
Float bitsToFloat(Bits bits)
{
    static_assert(sizeof(Float) == sizeof(Bits), "size mismatch");
    Float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

MemoryFiler::MemoryFiler() = default;

// Only the address is kept, so the mapping must outlive the reads that use it.
MemoryFiler::MemoryFiler(const IdMapping& mapping) : _mapping(&mapping) {}

MemoryFiler::~MemoryFiler() = default;

void MemoryFiler::write(const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    _buffer.insert(_buffer.end(), p, p + count);
}

bool MemoryFiler::read(void* bytes, std::size_t count)
{
    const uint64_t size = _buffer.size();
    // The first test keeps the unsigned subtraction from wrapping. A short read uses up the rest
    // of the buffer: with 3 bytes left, a 4-byte read gives zeros and moves to the end, so the
    // next fields read as zero too and not as misaligned leftovers.
    if (_readPos > size || size - _readPos < count) {
        _readPos = size;
        std::memset(bytes, 0, count);
        return false;
    }
    std::memcpy(bytes, _buffer.data() + _readPos, count);
    _readPos += count;
    return true;
}

template <typename T>
void MemoryFiler::writeLE(T value)
{
    static_assert(std::is_unsigned<T>::value, "write unsigned bit patterns");
    uint8_t bytes[sizeof(T)];
    // Lowest byte first whatever the host's order: 1000 (0x03E8) as a uint16_t becomes E8 03.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    write(bytes, sizeof bytes);
}

template <typename T>
T MemoryFiler::readLE()
{
    static_assert(std::is_unsigned<T>::value, "read unsigned bit patterns");
    uint8_t bytes[sizeof(T)];
    // The result needs no test, since read() fills the bytes with zeros when too few are left.
    read(bytes, sizeof bytes);
    T value = 0;
    // The inner cast widens the byte before the shift; as a plain 32-bit int it could not be
    // shifted by the 32 to 56 bits that a uint64_t needs.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
    return value;
}

// ---- writing -------------------------------------------------------------

OutFiler& MemoryFiler::operator<<(const xjge::Vector3& value)
{
    *this << value.x() << value.y() << value.z();
    return *this;
}

OutFiler& MemoryFiler::operator<<(const xjge::Vector2& value)
{
    *this << value.x() << value.y();
    return *this;
}

OutFiler& MemoryFiler::operator<<(const TopoNames& value)
{
    const std::vector<uint32_t>& words = value.words();
    writeLE<uint32_t>(static_cast<uint32_t>(words.size()));
    for (uint32_t word : words)
        writeLE<uint32_t>(word);
    return *this;
}

OutFiler& MemoryFiler::operator<<(const ElementId& value)
{
    writeLE<uint32_t>(value.value());
    writeLE<uint32_t>(value.tableIndex());
    return *this;
}

// Adds no bytes, so there is nothing to read back; text that must be kept goes through the
// std::string overload.
OutFiler& MemoryFiler::operator<<(const char*)
{
    return *this;
}

OutFiler& MemoryFiler::operator<<(const std::string& value)
{
    // A string longer than 4 GiB cannot be described by the length word;
    // its first 4 GiB are kept so that the layout stays readable.
    const std::size_t length = std::min<std::size_t>(value.size(), std::numeric_limits<uint32_t>::max());
    writeLE<uint32_t>(static_cast<uint32_t>(length));
    write(value.data(), length);
    return *this;
}

OutFiler& MemoryFiler::operator<<(bool value)
{
    writeLE<uint8_t>(value ? 1 : 0);
    return *this;
}

OutFiler& MemoryFiler::operator<<(long double value)
{
    // Stored as a double, so any extra precision of long double is dropped.
    return *this << static_cast<double>(value);
}

OutFiler& MemoryFiler::operator<<(double value)
{
    writeLE<uint64_t>(floatToBits<double, uint64_t>(value));
    return *this;
}

OutFiler& MemoryFiler::operator<<(float value)
{
    writeLE<uint32_t>(floatToBits<float, uint32_t>(value));
    return *this;
}

OutFiler& MemoryFiler::operator<<(long long value)
{
    writeLE<uint64_t>(static_cast<uint64_t>(value));
    return *this;
}

OutFiler& MemoryFiler::operator<<(long value)
{
    // long has 4 bytes on some platforms and 8 on others. Storing 8 keeps the layout the same, and
    // sign extension lets -1 come back as -1 at either width.
    writeLE<uint64_t>(static_cast<uint64_t>(value));
    return *this;
}

OutFiler& MemoryFiler::operator<<(int value)
{
    writeLE<uint32_t>(static_cast<uint32_t>(value));
    return *this;
}

OutFiler& MemoryFiler::operator<<(short value)
{
    writeLE<uint16_t>(static_cast<uint16_t>(value));
    return *this;
}

OutFiler& MemoryFiler::operator<<(char value)
{
    writeLE<uint8_t>(static_cast<uint8_t>(value));
    return *this;
}

OutFiler& MemoryFiler::operator<<(unsigned long long value)
{
    writeLE<uint64_t>(value);
    return *this;
}

OutFiler& MemoryFiler::operator<<(unsigned long value)
{
    writeLE<uint64_t>(value);
    return *this;
}

OutFiler& MemoryFiler::operator<<(unsigned int value)
{
    writeLE<uint32_t>(value);
    return *this;
}

OutFiler& MemoryFiler::operator<<(unsigned short value)
{
    writeLE<uint16_t>(value);
    return *this;
}

OutFiler& MemoryFiler::operator<<(unsigned char value)
{
    writeLE<uint8_t>(value);
    return *this;
}

// ---- reading -------------------------------------------------------------

InFiler& MemoryFiler::operator>>(xjge::Vector3& value)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    *this >> x >> y >> z;
    value = xjge::Vector3(x, y, z);
    return *this;
}

InFiler& MemoryFiler::operator>>(xjge::Vector2& value)
{
    double x = 0.0;
    double y = 0.0;
    *this >> x >> y;
    value = xjge::Vector2(x, y);
    return *this;
}

InFiler& MemoryFiler::operator>>(const TopoNames& value)
{
    std::vector<uint32_t>& target = value.words();
    const uint32_t count = readLE<uint32_t>();
    // Whole words left after the count: 14 bytes give 3, so a count of 4 is refused before
    // anything is allocated.
    const uint64_t available = (_buffer.size() - _readPos) / sizeof(uint32_t);
    if (count == 0 || count > available) {
        // Too few bytes left for the words: the value reads as empty.
        if (count != 0)
            _readPos = _buffer.size();
        target.clear();
        return *this;
    }

    std::vector<uint32_t> words;
    words.reserve(count);  // bounded by the bytes actually in the buffer
    for (uint32_t i = 0; i < count; ++i)
        words.push_back(readLE<uint32_t>());

    if (_mapping) {
        // Word 0 is the name count; then each name is its length n and its
        // n words, of which those above 1000 are element ids.
        std::size_t pos = 1;
        // For the words 1 2 5 2000, pos 1 gives length 2, then 5 is left alone and 2000 is looked
        // up. Length words are not looked up, and an id without a mapping stays as it is, unlike a
        // plain ElementId, which becomes null. The bound on pos stops a length that runs past the
        // list.
        while (pos < words.size()) {
            const std::size_t length = words[pos++];
            for (std::size_t k = 0; k < length && pos < words.size(); ++k, ++pos) {
                if (words[pos] <= kLargestNonIdWord)
                    continue;
                ElementId destination;
                if (_mapping->find(ElementId(words[pos]), destination))
                    words[pos] = destination.value();
            }
        }
    }
    target.swap(words);
    return *this;
}

InFiler& MemoryFiler::operator>>(ElementId& value)
{
    // Measured before the reads move the cursor. With 6 bytes left the value would still read
    // correctly but the index would be zero-filled, so the whole id is treated as null.
    const bool complete = _buffer.size() - _readPos >= 2 * sizeof(uint32_t);
    const uint32_t idValue = readLE<uint32_t>();
    // Read even when the value is 0, so that the cursor lands on the next field.
    const uint32_t tableIndex = readLE<uint32_t>();
    if (idValue == 0 || !complete) {
        value = ElementId::kNull;
    } else if (_mapping) {
        ElementId destination;
        _mapping->find(ElementId(idValue, tableIndex), destination);  // null when unmapped
        value = destination;
    } else {
        value = ElementId(idValue, tableIndex);
    }
    return *this;
}

InFiler& MemoryFiler::operator>>(std::string& value)
{
    const uint32_t length = readLE<uint32_t>();
    // Checked before assign(), so a wrong length cannot cause a huge allocation. A string cut
    // short reads as empty, not as the part that is there.
    if (_buffer.size() - _readPos < length) {
        _readPos = _buffer.size();
        value.clear();
        return *this;
    }
    value.assign(reinterpret_cast<const char*>(_buffer.data() + _readPos), length);
    _readPos += length;
    return *this;
}

InFiler& MemoryFiler::operator>>(bool& value)
{
    // Any byte but 0 is true, not just the 1 that writing produces.
    value = readLE<uint8_t>() != 0;
    return *this;
}

InFiler& MemoryFiler::operator>>(long double& value)
{
    double d = 0.0;
    *this >> d;
    value = d;
    return *this;
}

InFiler& MemoryFiler::operator>>(double& value)
{
    value = bitsToFloat<double>(readLE<uint64_t>());
    return *this;
}

InFiler& MemoryFiler::operator>>(float& value)
{
    value = bitsToFloat<float>(readLE<uint32_t>());
    return *this;
}

InFiler& MemoryFiler::operator>>(long long& value)
{
    value = static_cast<long long>(readLE<uint64_t>());
    return *this;
}

InFiler& MemoryFiler::operator>>(long& value)
{
    value = static_cast<long>(readLE<uint64_t>());
    return *this;
}

InFiler& MemoryFiler::operator>>(int& value)
{
    value = static_cast<int>(readLE<uint32_t>());
    return *this;
}

InFiler& MemoryFiler::operator>>(short& value)
{
    value = static_cast<short>(readLE<uint16_t>());
    return *this;
}

InFiler& MemoryFiler::operator>>(char& value)
{
    value = static_cast<char>(readLE<uint8_t>());
    return *this;
}

InFiler& MemoryFiler::operator>>(unsigned long long& value)
{
    value = readLE<uint64_t>();
    return *this;
}

InFiler& MemoryFiler::operator>>(unsigned long& value)
{
    value = readLE<uint64_t>();
    return *this;
}

InFiler& MemoryFiler::operator>>(unsigned int& value)
{
    value = readLE<uint32_t>();
    return *this;
}

InFiler& MemoryFiler::operator>>(unsigned short& value)
{
    value = readLE<uint16_t>();
    return *this;
}

InFiler& MemoryFiler::operator>>(unsigned char& value)
{
    value = readLE<uint8_t>();
    return *this;
}

// ---- buffer --------------------------------------------------------------

Version MemoryFiler::getVersion() const
{
    return kMemoryFilerVersion;
}

void MemoryFiler::reserve(uint64_t n)
{
    // Only capacity grows; tell() and the read cursor do not change.
    if (n > _buffer.capacity())
        _buffer.reserve(static_cast<std::size_t>(n));
}

void MemoryFiler::rewind()
{
    // Written bytes stay, and later writes still go to the end.
    _readPos = 0;
}

uint64_t MemoryFiler::tell() const
{
    return _buffer.size();
}

uint64_t MemoryFiler::readPosition() const
{
    return _readPos;
}

const std::vector<uint8_t>& MemoryFiler::data() const
{
    // A view of the live buffer: a later write may reallocate it and invalidate pointers into it.
    return _buffer;
}

void MemoryFiler::setIdMapping(const IdMapping* mapping)
{
    // Takes effect from the next read; null turns the replacement off.
    _mapping = mapping;
}

const IdMapping* MemoryFiler::getIdMapping() const
{
    return _mapping;
}

}  // namespace xjdb
