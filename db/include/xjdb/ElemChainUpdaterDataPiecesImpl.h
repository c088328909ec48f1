/*
 * Collects what one element reports, so that its pieces and their inputs can be read back as a
 * map. It is built with the element's id, handed to the element as the abstract interface, and
 * read through getPieces once the element has made its declarations. Because inputs are held in a
 * set, their order is lost and an input named twice counts once.
 */
#pragma once

#include <xjdb/ElemChainUpdaterDataPieces.h>

#include <map>
#include <set>

namespace xjdb {

// The report of one element: own piece -> the set of its input pieces.
class XJDB_API ElemChainUpdaterDataPiecesImpl final : public ElemChainUpdaterDataPieces {
public:
    using PieceMap = std::map<ElemDataPiece, std::set<ElemDataPiece>>;

    // The id is fixed here and has no setter, so one object serves one element.
    explicit ElemChainUpdaterDataPiecesImpl(const ElementId& id) : _id(id) {}
    virtual ~ElemChainUpdaterDataPiecesImpl() = default;

    void addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1, const Piece& in2,
                      const Piece& in3, const Piece& in4, const Piece& in5) override;
    void addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1, const Piece& in2,
                      const Piece& in3, const Piece& in4) override;
    void addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1, const Piece& in2,
                      const Piece& in3) override;
    void addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1, const Piece& in2) override;
    void addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1) override;
    void addDataPiece(ElemDataPieceType type, const XValue& value, const std::set<Piece>& inputs) override;
    void addDataPiece(ElemDataPieceType type, const XValue& value) override;
    void addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2, const Piece& in3,
                      const Piece& in4, const Piece& in5) override;
    void addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2, const Piece& in3,
                      const Piece& in4) override;
    void addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2, const Piece& in3) override;
    void addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2) override;
    void addDataPiece(ElemDataPieceType type, const Piece& in1) override;
    void addDataPiece(ElemDataPieceType type, const std::set<Piece>& inputs) override;
    void addDataPiece(ElemDataPieceType type) override;

    const ElementId& getId() const { return _id; }
    // Refers to the live map: it must not outlive this object, and later declarations show up in
    // it.
    const PieceMap& getPieces() const { return _pieces; }

private:
    // Map entries stay put when others are inserted, so a reference to one input set survives
    // further declarations.
    std::set<ElemDataPiece>& own(ElemDataPieceType type, const XValue& value);

    ElementId _id;
    // Keys include the value: ParamChanged with "a" and ParamChanged with "b" are two entries with
    // separate inputs.
    PieceMap _pieces;
};

}  // namespace xjdb
