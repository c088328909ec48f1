/*
 * Names a unit of change small enough to be tracked by itself. Pieces serve as keys in sets and
 * maps, both for the dirty pieces of an element and for the inputs in a chain report, so
 * everything rests on their ordering.
 */
#pragma once

#include <xjdb/ElemDataPieceType.h>
#include <xjdb/ElemDataPieceXValue.h>
#include <xjdb/ElementId.h>
#include <xjdb/Export.h>

#include <cstdint>
#include <string>

namespace xjdb {

// One kind of data of one element: {element id, type, value}. Ordered by id
// value, type, then value.
class XJDB_API ElemDataPiece {
public:
    ElemDataPiece() = default;
    // Leaving out the value gives a void one, which is not equal to a piece of the same id and
    // type that has a value.
    ElemDataPiece(const ElementId& id, ElemDataPieceType type, const ElemDataPieceXValue& value = ElemDataPieceXValue())
        : _id(id), _type(type), _value(value)
    {
    }

    const ElementId& getId() const { return _id; }
    ElemDataPieceType getType() const { return _type; }
    const ElemDataPieceXValue& getValue() const { return _value; }

    friend XJDB_API bool operator<(const ElemDataPiece& a, const ElemDataPiece& b);
    // Follows from the ordering, so the id's table index plays no part: ids (1001, 1) and (1001,
    // 5) give equal pieces if type and value agree.
    friend bool operator==(const ElemDataPiece& a, const ElemDataPiece& b) { return !(a < b) && !(b < a); }
    friend bool operator!=(const ElemDataPiece& a, const ElemDataPiece& b) { return !(a == b); }

private:
    ElementId _id;
    ElemDataPieceType _type = ElemDataPieceType::UserDefined;
    ElemDataPieceXValue _value;
};

}  // namespace xjdb
