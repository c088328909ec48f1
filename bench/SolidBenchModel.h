#pragma once

// The database and the modelling steps the solid benchmarks share: sketches
// of closed polygons, their extrusions, a depth change in a leaf of its own,
// and the planar face an extrusion sweeps, built the way it builds it.

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchProfile.h>
#include <xj3d/SketchShapeBuilder.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace solidbench {

inline void require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

// The corners of a regular polygon of `count` sides around the origin.
inline std::vector<xjge::Vector2> regularPolygon(int count, double radius)
{
    std::vector<xjge::Vector2> points;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

// The square (0, 0)-(10, 10).
inline const std::vector<xjge::Vector2> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class Model {
public:
    Model() : _manager(*xjdb::DatabaseImpl::of(&_db)->getTransactionManager()) {}

    xjdb::Database& db() { return _db; }
    xjdb::TransactionManagerImpl& manager() { return _manager; }
    xjdb::Transaction& begin()
    {
        xjdb::Transaction* leaf = _manager.startTransaction();
        require(leaf != nullptr, "no leaf");
        return *leaf;
    }
    void commit() { require(_manager.endTransaction() == 0, "commit failed"); }

    // A closed polygon of lines through `points` (sketch coordinates).
    xj3d::Sketch* polygon(xjdb::Transaction& leaf, const xj3d::SketchPlane& plane,
                          const std::vector<xjge::Vector2>& points)
    {
        xj3d::Sketch* sketch = nullptr;
        require(xj3d::Sketch::create(&_db, plane, sketch) == 0 && leaf.addElement(sketch) == 0, "sketch");
        for (size_t i = 0; i < points.size(); ++i) {
            xj3d::SketchLine* line = nullptr;
            require(xj3d::SketchLine::create(&_db, points[i], points[(i + 1) % points.size()], line) == 0, "line");
            require(leaf.addElement(line) == 0 && sketch->addEntity(line) == 0, "entity");
        }
        return sketch;
    }

    xj3d::Extrusion* extrude(xjdb::Transaction& leaf, xj3d::Sketch* sketch, double depth)
    {
        xj3d::Extrusion* extrusion = nullptr;
        require(xj3d::Extrusion::create(&_db, sketch, depth, extrusion) == 0 && leaf.addElement(extrusion) == 0,
                "extrusion");
        return extrusion;
    }

    // Sets the depth in a leaf of its own; committing it rebuilds.
    void setDepth(const xjdb::ElementId& id, double depth)
    {
        xjdb::Transaction& leaf = begin();
        xj3d::Extrusion* extrusion = xj3d::Extrusion::cast(leaf.openElement(id));
        require(extrusion && extrusion->setDepth(depth) == 0, "depth");
        commit();
    }

    const xj3d::Extrusion* extrusion(const xjdb::ElementId& id) const
    {
        return xj3d::Extrusion::cast(_db.getElement(id));
    }

private:
    xjdb::Database _db;
    xjdb::TransactionManagerImpl& _manager;
};

// The planar face the extrusion sweeps, made the way the extrusion makes it.
inline TopoDS_Face profileFace(const xj3d::Sketch* sketch)
{
    xj3d::SketchProfile profile(sketch, 1e-5);
    require(profile.check() && profile.getFaces().size() == 1, "profile");
    std::vector<xj3d::ProfileEdge> records;
    const xj3d::ProfileFaceResult made = xj3d::makeProfileFace(sketch, *profile.getFaces().front(), records);
    require(made.status == 0, "face");
    return TopoDS::Face(made.face);
}

}  // namespace solidbench
