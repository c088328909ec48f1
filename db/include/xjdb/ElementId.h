#pragma once

#include <xjdb/Export.h>

#include <cstdint>

namespace xjdb {

// Identity of an element: a value unique in its database (1001 upwards,
// 0 for null) and the element table that holds it (1..50, 0 when unknown).
// Ids compare by value only; the table index is a lookup hint.
class XJDB_API ElementId {
public:
    constexpr ElementId() = default;
    constexpr ElementId(uint32_t value) : _value(value) {}  // NOLINT: ids are built from bare values freely
    constexpr ElementId(uint32_t value, uint32_t tableIndex) : _value(value), _tableIndex(tableIndex) {}

    constexpr uint32_t value() const { return _value; }
    constexpr uint32_t tableIndex() const { return _tableIndex; }
    constexpr bool isNull() const { return _value == 0; }

    static const ElementId kNull;
    static ElementId Null() { return ElementId(); }

    friend constexpr bool operator==(const ElementId& a, const ElementId& b) { return a._value == b._value; }
    friend constexpr bool operator!=(const ElementId& a, const ElementId& b) { return a._value != b._value; }
    friend constexpr bool operator<(const ElementId& a, const ElementId& b) { return a._value < b._value; }
    friend constexpr bool operator<=(const ElementId& a, const ElementId& b) { return a._value <= b._value; }
    friend constexpr bool operator>(const ElementId& a, const ElementId& b) { return a._value > b._value; }
    friend constexpr bool operator>=(const ElementId& a, const ElementId& b) { return a._value >= b._value; }

private:
    uint32_t _value = 0;
    uint32_t _tableIndex = 0;
};

inline const ElementId ElementId::kNull{};

}  // namespace xjdb
