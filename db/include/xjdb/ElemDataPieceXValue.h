#pragma once

#include <xjdb/Export.h>

#include <cstdint>
#include <string>

namespace xjdb {

// Small tagged value qualifying a data piece: void, int, float, double or an
// owned text (which may be null when made from a null C string).
class XJDB_API ElemDataPieceXValue {
public:
    enum Tag : uint16_t { kVoid = 0, kInteger = 1, kFloat = 2, kDouble = 3, kString = 4 };

    ElemDataPieceXValue() = default;
    ElemDataPieceXValue(int value);          // NOLINT: implicit on purpose
    ElemDataPieceXValue(float value);        // NOLINT
    ElemDataPieceXValue(double value);       // NOLINT
    ElemDataPieceXValue(const char* text);   // NOLINT
    ElemDataPieceXValue(const std::string& text);  // NOLINT
    ElemDataPieceXValue(const ElemDataPieceXValue& other);
    ElemDataPieceXValue(ElemDataPieceXValue&& other) noexcept;
    ElemDataPieceXValue& operator=(const ElemDataPieceXValue& other);
    ElemDataPieceXValue& operator=(ElemDataPieceXValue&& other) noexcept;
    ~ElemDataPieceXValue();

    static const ElemDataPieceXValue Null;

    uint16_t tag() const { return _tag; }
    bool isVoid() const { return _tag == kVoid; }
    bool isInteger() const { return _tag == kInteger; }
    bool isFloat() const { return _tag == kFloat; }
    bool isDouble() const { return _tag == kDouble; }
    bool isString() const { return _tag == kString; }

    // The payload read as that type without checking the tag.
    int getInteger() const { return _payload.i; }
    float getFloat() const { return _payload.f; }
    double getDouble() const { return _payload.d; }
    const char* getString() const { return _payload.s; }

    // Strict weak order: tag, then payload (a string without text orders
    // before every string with text).
    friend XJDB_API bool operator<(const ElemDataPieceXValue& a, const ElemDataPieceXValue& b);
    friend bool operator==(const ElemDataPieceXValue& a, const ElemDataPieceXValue& b) { return !(a < b) && !(b < a); }
    friend bool operator!=(const ElemDataPieceXValue& a, const ElemDataPieceXValue& b) { return !(a == b); }

private:
    void release();

    uint16_t _tag = kVoid;
    union Payload {
        int i;
        float f;
        double d;
        char* s;
        unsigned long long raw;
    } _payload{};
};

}  // namespace xjdb
