// Builds model elements inside committed leaf transactions of one database:
// sketches of rectangles, extrusions and cuts of them, datum planes. Every
// element is made through the kernel's own create functions, as commands
// make them.
#pragma once

#include <xj3d/DatumPlane.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/Solid.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvextest {

class ModelBuilder {
public:
    explicit ModelBuilder(xjdb::Database& database) : db(database) {}

    xjdb::TransactionManagerImpl& manager() const { return *xjdb::DatabaseImpl::of(&db)->getTransactionManager(); }

    // Runs `body` inside one leaf and commits it.
    void inLeaf(const std::function<void(xjdb::Transaction&)>& body)
    {
        xjdb::Transaction* leaf = manager().startTransaction();
        ASSERT_NE(leaf, nullptr);
        body(*leaf);
        ASSERT_EQ(manager().endTransaction(), 0);
    }

    // Adds an element just made by a create function to the open leaf. The
    // element by reference: it is read after the create call, the argument
    // before it, has filled it. A failed creation ends the test (GoogleTest
    // reports the exception).
    template <class T>
    T* added(xjdb::Transaction& leaf, xj::ErrorStatus status, T*& element)
    {
        if (status != 0 || !element)
            throw std::runtime_error("creation failed with status " + std::to_string(status));
        EXPECT_EQ(leaf.addElement(element), 0);
        return element;
    }

    // Opens the element for write in the open leaf.
    template <class T>
    T* opened(xjdb::Transaction& leaf, const xjdb::ElementId& id)
    {
        return T::cast(leaf.openElement(id));
    }
    template <class T>
    T* opened(xjdb::Transaction& leaf, const T* element)
    {
        xjdb::Element* open = leaf.openElement(element->getId());
        EXPECT_NE(open, nullptr);
        return T::cast(open);
    }

    // A sketch on the plane with the four sides of the rectangle from
    // (x0, y0) to (x1, y1), counter-clockwise from the first corner; its id.
    xjdb::ElementId rectangleSketch(const xj3d::SketchPlane& plane, double x0, double y0, double x1, double y1)
    {
        xjdb::ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) { id = rectangle(leaf, plane, x0, y0, x1, y1)->getId(); });
        return id;
    }
    xjdb::ElementId rectangleSketch(double width, double height, const xj3d::SketchPlane& plane = xj3d::SketchPlane())
    {
        return rectangleSketch(plane, 0, 0, width, height);
    }

    // An extrusion of an existing sketch; its id.
    xjdb::ElementId extrusionOf(const xjdb::ElementId& sketchId, double depth)
    {
        xjdb::ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Extrusion* extrusion = nullptr;
            added(leaf, xj3d::Extrusion::create(&db, opened<xj3d::Sketch>(leaf, sketchId), depth, extrusion),
                  extrusion);
            id = extrusion->getId();
        });
        return id;
    }

    // A width x height rectangle at (x, y) on the XY plane extruded by depth,
    // or cut by it from the target, in one leaf; the extrusion's id.
    xjdb::ElementId extrudedRectangle(double x, double y, double width, double height, double depth,
                                      bool cut = false, const xjdb::ElementId& target = xjdb::ElementId())
    {
        xjdb::ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* sketch = rectangle(leaf, xj3d::SketchPlane(), x, y, x + width, y + height);
            xj3d::Extrusion* extrusion = nullptr;
            if (cut) {
                auto* solid = target.isNull() ? nullptr : opened<xj3d::Solid>(leaf, target);
                added(leaf, xj3d::Extrusion::createCut(&db, sketch, depth, solid, extrusion), extrusion);
            } else {
                added(leaf, xj3d::Extrusion::create(&db, sketch, depth, extrusion), extrusion);
            }
            id = extrusion->getId();
        });
        return id;
    }

    xjdb::ElementId datumPlane(const xj3d::SketchPlane& plane = xj3d::SketchPlane())
    {
        xjdb::ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::DatumPlane* datum = nullptr;
            id = added(leaf, xj3d::DatumPlane::create(&db, plane, datum), datum)->getId();
        });
        return id;
    }

    // The XY, XZ and YZ datum planes in one leaf; their ids.
    std::vector<xjdb::ElementId> principalDatumPlanes()
    {
        std::vector<xjdb::ElementId> ids;
        inLeaf([&](xjdb::Transaction& leaf) {
            const xj3d::SketchPlane planes[3] = {
                xj3d::SketchPlane(),
                xj3d::SketchPlane(xjge::Vector3(0, 0, 0), xjge::Vector3(0, -1, 0), xjge::Vector3(1, 0, 0)),
                xj3d::SketchPlane(xjge::Vector3(0, 0, 0), xjge::Vector3(1, 0, 0), xjge::Vector3(0, 1, 0)),
            };
            for (const xj3d::SketchPlane& plane : planes) {
                xj3d::DatumPlane* datum = nullptr;
                added(leaf, xj3d::DatumPlane::create(&db, plane, datum), datum);
                ids.push_back(datum->getId());
            }
        });
        return ids;
    }

    // The entities of the sketch in its order.
    std::vector<xjdb::ElementId> entitiesOf(const xjdb::ElementId& sketchId) const
    {
        std::vector<xjdb::ElementId> ids;
        const auto* sketch = xj3d::Sketch::cast(db.getElement(sketchId));
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            ids.push_back(it->item());
        return ids;
    }

    xjdb::Database& db;

private:
    xj3d::Sketch* rectangle(xjdb::Transaction& leaf, const xj3d::SketchPlane& plane, double x0, double y0, double x1,
                            double y1)
    {
        xj3d::Sketch* sketch = nullptr;
        added(leaf, xj3d::Sketch::create(&db, plane, sketch), sketch);
        const xjge::Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) {
            xj3d::SketchLine* line = nullptr;
            added(leaf, xj3d::SketchLine::create(&db, corners[i], corners[(i + 1) % 4], line), line);
            EXPECT_EQ(0, sketch->addEntity(line));
        }
        return sketch;
    }
};

}  // namespace orvextest
