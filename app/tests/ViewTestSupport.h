#pragma once

// Shared pieces of the view tests: a document over a database, model
// building inside leaf transactions, the started application and waiting on
// conditions while the event loop runs.

#include "shell/Application.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Solid.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xjap/Document.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace viewtest {

// Runs the event loop until the condition holds or the time is up; the
// generous default keeps a loaded machine from failing the test.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// The framework started once for the whole test program.
inline Application* startedApplication()
{
    static const bool started = Application::instance()->initialize();
    EXPECT_TRUE(started);
    return Application::instance();
}

class TestDocument : public xjap::Document {
public:
    xjdb::Database* getDatabase() const override { return &database; }
    const std::wstring& getFileName() const override { return name; }

    mutable xjdb::Database database;
    std::wstring name = L"test.orvt";
};

// Builds model elements inside leaf transactions of one database.
class ModelBuilder {
public:
    explicit ModelBuilder(xjdb::Database& database) : db(database) {}

    xjdb::TransactionManagerImpl& manager() const { return *xjdb::DatabaseImpl::of(&db)->getTransactionManager(); }

    void inLeaf(const std::function<void(xjdb::Transaction&)>& body)
    {
        xjdb::Transaction* leaf = manager().startTransaction();
        ASSERT_NE(leaf, nullptr);
        body(*leaf);
        ASSERT_EQ(manager().endTransaction(), 0);
    }

    template <class T>
    T* added(xjdb::Transaction& leaf, xj::ErrorStatus status, T*& element)
    {
        if (status != 0 || !element)
            throw std::runtime_error("creation failed with status " + std::to_string(status));
        EXPECT_EQ(leaf.addElement(element), 0);
        return element;
    }

    template <class T>
    T* opened(xjdb::Transaction& leaf, const xjdb::ElementId& id)
    {
        return T::cast(leaf.openElement(id));
    }

    // A sketch with the four sides of a rectangle; its id.
    xjdb::ElementId rectangleSketch(double width, double height, const xj3d::SketchPlane& plane = xj3d::SketchPlane())
    {
        xjdb::ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* sketch = nullptr;
            added(leaf, xj3d::Sketch::create(&db, plane, sketch), sketch);
            const xjge::Vector2 corners[4] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
            for (int i = 0; i < 4; ++i) {
                xj3d::SketchLine* line = nullptr;
                added(leaf, xj3d::SketchLine::create(&db, corners[i], corners[(i + 1) % 4], line), line);
                EXPECT_EQ(0, sketch->addEntity(line));
            }
            id = sketch->getId();
        });
        return id;
    }

    // A width x height rectangle at (x, y) extruded by depth; the extrusion's id.
    xjdb::ElementId extrudedRectangle(double x, double y, double width, double height, double depth,
                                      bool cut = false, const xjdb::ElementId& target = xjdb::ElementId())
    {
        xjdb::ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* sketch = nullptr;
            added(leaf, xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch), sketch);
            const xjge::Vector2 corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
            for (int i = 0; i < 4; ++i) {
                xj3d::SketchLine* line = nullptr;
                added(leaf, xj3d::SketchLine::create(&db, corners[i], corners[(i + 1) % 4], line), line);
                EXPECT_EQ(0, sketch->addEntity(line));
            }
            xj3d::Extrusion* extrusion = nullptr;
            if (cut) {
                auto* solid = target.isNull() ? nullptr : xj3d::Solid::cast(leaf.openElement(target));
                added(leaf, xj3d::Extrusion::createCut(&db, sketch, depth, solid, extrusion), extrusion);
            } else {
                added(leaf, xj3d::Extrusion::create(&db, sketch, depth, extrusion), extrusion);
            }
            id = extrusion->getId();
        });
        return id;
    }

    // The three principal datum planes; their ids.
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

    std::vector<xjdb::ElementId> entitiesOf(const xjdb::ElementId& sketchId) const
    {
        std::vector<xjdb::ElementId> ids;
        const auto* sketch = xj3d::Sketch::cast(db.getElement(sketchId));
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            ids.push_back(it->item());
        return ids;
    }

    xjdb::Database& db;
};

}  // namespace viewtest
