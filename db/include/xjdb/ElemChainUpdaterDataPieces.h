/*
 * Lets an element describe how its data is derived, so that a change in one piece can be followed
 * to the pieces computed from it. A class does this in its override of
 * reportChainUpdaterDataPieces, calling addDataPiece on the object passed in. The type, and the
 * value where one is given, name the element's own piece, and the remaining arguments are its
 * inputs. The overloads differ only in how the inputs are passed and whether a value is given.
 */
#pragma once

#include <xjdb/ElemDataPiece.h>
#include <xjdb/Export.h>

#include <set>

namespace xjdb {

// Through this an element declares its own data pieces {its id, type, value}
// and the pieces (of any element) each is computed from. Declaring a piece
// again adds to its inputs.
class XJDB_API ElemChainUpdaterDataPieces {
public:
    using XValue = ElemDataPieceXValue;
    using Piece = ElemDataPiece;

    // No id is passed for the declared piece, whereas each input carries its own id and may belong
    // to another element.
    virtual void addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1, const Piece& in2,
                              const Piece& in3, const Piece& in4, const Piece& in5) = 0;
    virtual void addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1, const Piece& in2,
                              const Piece& in3, const Piece& in4) = 0;
    virtual void addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1, const Piece& in2,
                              const Piece& in3) = 0;
    virtual void addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1, const Piece& in2) = 0;
    virtual void addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1) = 0;
    // The set form serves more than five inputs, or a number of them known only at run time.
    virtual void addDataPiece(ElemDataPieceType type, const XValue& value, const std::set<Piece>& inputs) = 0;
    // A lone number or text converts to a value, but a lone piece is taken as an input:
    // addDataPiece(ElemDataPieceType::ParamChanged, "w") declares an own piece qualified by "w",
    // not a dependency.
    virtual void addDataPiece(ElemDataPieceType type, const XValue& value) = 0;
    virtual void addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2, const Piece& in3,
                              const Piece& in4, const Piece& in5) = 0;
    virtual void addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2, const Piece& in3,
                              const Piece& in4) = 0;
    virtual void addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2, const Piece& in3) = 0;
    virtual void addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2) = 0;
    virtual void addDataPiece(ElemDataPieceType type, const Piece& in1) = 0;
    virtual void addDataPiece(ElemDataPieceType type, const std::set<Piece>& inputs) = 0;
    virtual void addDataPiece(ElemDataPieceType type) = 0;

protected:
    // Protected and not virtual, so a report cannot be deleted through this interface; the owner
    // of the concrete object destroys it.
    ~ElemChainUpdaterDataPieces() = default;
};

}  // namespace xjdb
