/*
 * Implements a tagged value that holds a number or an owned C string, and the ordering of data
 * pieces built on it. The tag decides which payload member is valid, and copying, moving,
 * releasing and comparing all branch on it. The ordering lets pieces live in a std::set, where
 * equal ones collapse into one.
 */
#include <xjdb/ElemDataPiece.h>

#include <cstring>

namespace xjdb {

namespace {

char* copyText(const char* text, size_t length)
{
    // One extra char for the terminator: "abc" takes four. The array form of new matches the
    // delete[] in release.
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace

const ElemDataPieceXValue ElemDataPieceXValue::Null;

ElemDataPieceXValue::ElemDataPieceXValue(int value) : _tag(kInteger) { _payload.i = value; }
ElemDataPieceXValue::ElemDataPieceXValue(float value) : _tag(kFloat) { _payload.f = value; }
ElemDataPieceXValue::ElemDataPieceXValue(double value) : _tag(kDouble) { _payload.d = value; }

ElemDataPieceXValue::ElemDataPieceXValue(const char* text) : _tag(kString)
{
    // Null text stays null under the string tag and is distinct from "", which gets its own
    // one-char buffer.
    _payload.s = text ? copyText(text, std::strlen(text)) : nullptr;
}

ElemDataPieceXValue::ElemDataPieceXValue(const std::string& text) : _tag(kString)
{
    // Up to the first NUL, like the C string it stands for.
    _payload.s = copyText(text.c_str(), std::strlen(text.c_str()));
}

ElemDataPieceXValue::ElemDataPieceXValue(const ElemDataPieceXValue& other) : _tag(other._tag)
{
    if (_tag == kString)
        _payload.s = other._payload.s ? copyText(other._payload.s, std::strlen(other._payload.s)) : nullptr;
    else
        _payload.raw = other._payload.raw;
}

ElemDataPieceXValue::ElemDataPieceXValue(ElemDataPieceXValue&& other) noexcept : _tag(other._tag)
{
    _payload.raw = other._payload.raw;
    // The source keeps its string tag but loses the pointer, so only the new owner frees the
    // buffer.
    if (_tag == kString) other._payload.s = nullptr;
}

ElemDataPieceXValue& ElemDataPieceXValue::operator=(const ElemDataPieceXValue& other)
{
    if (this != &other) {
        // The copy is made before anything is released: if its allocation throws, this value is
        // still intact. The move that follows cannot throw.
        ElemDataPieceXValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ElemDataPieceXValue& ElemDataPieceXValue::operator=(ElemDataPieceXValue&& other) noexcept
{
    if (this != &other) {
        // Must come before _tag is overwritten, because release reads the old tag to know whether
        // there is text to free.
        release();
        _tag = other._tag;
        _payload.raw = other._payload.raw;
        if (_tag == kString) other._payload.s = nullptr;
    }
    return *this;
}

ElemDataPieceXValue::~ElemDataPieceXValue() { release(); }

void ElemDataPieceXValue::release()
{
    if (_tag == kString) {
        delete[] _payload.s;
        _payload.s = nullptr;
    }
}

bool operator<(const ElemDataPieceXValue& a, const ElemDataPieceXValue& b)
{
    // Values of different tags are ordered by tag alone, so the integer 5 and the double 5.0 are
    // never equal.
    if (a._tag != b._tag) return a._tag < b._tag;
    switch (a._tag) {
    case ElemDataPieceXValue::kInteger:
        return a._payload.i < b._payload.i;
    case ElemDataPieceXValue::kFloat:
        return a._payload.f < b._payload.f;
    case ElemDataPieceXValue::kDouble:
        return a._payload.d < b._payload.d;
    case ElemDataPieceXValue::kString:
        // Null text sorts before all other text, and two nulls are equal. strcmp must not see a
        // null pointer.
        if (!a._payload.s || !b._payload.s) return !a._payload.s && b._payload.s;
        return std::strcmp(a._payload.s, b._payload.s) < 0;
    default:
        return false;
    }
}

bool operator<(const ElemDataPiece& a, const ElemDataPiece& b)
{
    // Compares id, then type, then value. Two pieces for the same element and type but with
    // different values therefore both stay in a set.
    if (a._id != b._id) return a._id < b._id;
    if (a._type != b._type) return static_cast<uint16_t>(a._type) < static_cast<uint16_t>(b._type);
    return a._value < b._value;
}

}  // namespace xjdb
