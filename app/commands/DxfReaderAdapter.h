#pragma once

#include <dxflib/dl_creationadapter.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace xjdb {
class Database;
class Transaction;
}  // namespace xjdb

namespace xj3d {
class Sketch;
class SketchEntity;
}  // namespace xj3d

// Turns the flat 2-D geometry of a DXF file's model space into entities of
// one sketch, DXF x and y becoming the plane's u and v. Anything out of the
// XY plane, in paper space, inside a block definition, of another kind or
// refused by the kernel is dropped silently. Entities with numbers beyond
// +-1e9 and splines that give no curve (an unsupported degree, knots that
// do not fit) are dropped and counted as refused.
class DxfReaderAdapter : public DL_CreationAdapter {
public:
    DxfReaderAdapter(xjdb::Database* database, xjdb::Transaction* transaction, xj3d::Sketch* sketch);

    void addBlock(const DL_BlockData& data) override;
    void endBlock() override;
    void addPoint(const DL_PointData& data) override;
    void addLine(const DL_LineData& data) override;
    void addArc(const DL_ArcData& data) override;
    void addCircle(const DL_CircleData& data) override;
    void addEllipse(const DL_EllipseData& data) override;
    void addPolyline(const DL_PolylineData& data) override;
    void addVertex(const DL_VertexData& data) override;
    void addSpline(const DL_SplineData& data) override;
    void addControlPoint(const DL_ControlPointData& data) override;
    void addFitPoint(const DL_FitPointData& data) override;
    void addKnot(const DL_KnotData& data) override;
    void endEntity() override;

    // Entities made and added to the sketch.
    std::size_t getAddedCount() const { return added; }
    // Entities dropped for bad data.
    std::size_t getRefusedCount() const { return refused; }

private:
    struct PolylineFullData {
        DL_PolylineData header{0, 0, 0, 0};
        // Drawn seen from -Z: x and bulges change sign.
        bool mirrored = false;
        std::vector<DL_VertexData> vertices;
    };
    struct SplineFullData {
        DL_SplineData header{0, 0, 0, 0, 0};
        std::vector<DL_ControlPointData> controlPoints;
        std::vector<DL_FitPointData> fitPoints;
        std::vector<double> knots;
    };

    // Outside block definitions and not in paper space.
    bool inModelSpace();
    // The current entity's extrusion direction: +1 along +Z, -1 along -Z,
    // 0 for any other direction.
    int planeSide();
    // Adopts a created entity into the transaction and the sketch.
    void add(xj3d::SketchEntity* entity);
    // Takes an entity that was added back out of the sketch.
    void withdraw(xj3d::SketchEntity* entity);
    // Counts an entity refused for bad data; `readable` passed through.
    bool accepted(bool readable);

    void makeEllipse(const DL_EllipseData& data);
    void makePolyline(const PolylineFullData& polyline);
    void makeSegment(const DL_VertexData& from, const DL_VertexData& to);
    void makeSpline(const SplineFullData& spline);

    xjdb::Database* database;
    xjdb::Transaction* transaction;
    xj3d::Sketch* sketch;
    // Inside a named block definition: its contents never reach the sketch.
    bool inBlock = false;
    std::shared_ptr<PolylineFullData> polyline;
    std::shared_ptr<SplineFullData> spline;
    std::size_t added = 0;
    std::size_t refused = 0;
};
