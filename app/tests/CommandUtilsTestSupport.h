// A database in which tests draw sketches inside committed leaf transactions.
#pragma once

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <orvextest/ModelBuilder.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace command_utils_test {

// Gives tests a fresh database and short calls that draw sketch entities into it. draw opens one
// leaf through the model builder, adds a new sketch to it, and publishes both in _leaf and _sketch
// while the caller's body runs. The shape helpers create an entity and hand it to adopt, which
// adds it to that leaf and then to that sketch, so they may be called only from inside a draw
// body. Once draw returns, the leaf has ended and the returned sketch is ready for the code under
// test.
class SketchDatabaseTest : public ::testing::Test {
protected:
    xjdb::TransactionManager& manager() { return *db.getTransactionManager(); }

    // Runs `body` inside one leaf and commits it.
    void inLeaf(const std::function<void(xjdb::Transaction&)>& body) { model.inLeaf(body); }

    // A new sketch on the plane, drawn by `body` in the same leaf.
    xj3d::Sketch* draw(const std::function<void()>& body, const xj3d::SketchPlane& plane = xj3d::SketchPlane())
    {
        xj3d::Sketch* sketch = nullptr;
        inLeaf([&](xjdb::Transaction& leaf) {
            sketch = added(leaf, xj3d::Sketch::create(&db, plane, sketch), sketch);
            _leaf = &leaf;
            _sketch = sketch;
            body();
            // Cleared while the leaf is still open, so that neither pointer outlives the body it
            // was set for.
            _leaf = nullptr;
            _sketch = nullptr;
        });
        return sketch;
    }

    xj3d::SketchPoint* point(const xjge::Vector2& at)
    {
        xj3d::SketchPoint* e = nullptr;
        return adopt(xj3d::SketchPoint::create(&db, at, e), e);
    }
    xj3d::SketchLine* line(const xjge::Vector2& a, const xjge::Vector2& b)
    {
        xj3d::SketchLine* e = nullptr;
        return adopt(xj3d::SketchLine::create(&db, a, b, e), e);
    }
    xj3d::SketchLine* constructionLine(const xjge::Vector2& a, const xjge::Vector2& b)
    {
        xj3d::SketchLine* e = line(a, b);
        // The flag is set after the line has joined the leaf but before the leaf ends, so both are
        // committed together.
        EXPECT_EQ(e->setConstruction(true), 0);
        return e;
    }
    xj3d::SketchCenterLine* centerLine(const xjge::Vector2& a, const xjge::Vector2& b)
    {
        xj3d::SketchCenterLine* e = nullptr;
        return adopt(xj3d::SketchCenterLine::create(&db, a, b, e), e);
    }
    xj3d::SketchCircle* circle(const xjge::Vector2& centre, double radius)
    {
        xj3d::SketchCircle* e = nullptr;
        return adopt(xj3d::SketchCircle::create(&db, centre, radius, e), e);
    }
    xj3d::SketchArc* arc(const xjge::Vector2& centre, double radius, double start, double end)
    {
        xj3d::SketchArc* e = nullptr;
        return adopt(xj3d::SketchArc::create(&db, centre, radius, start, end, e), e);
    }
    // The major axis is a vector from the centre to the curve, and ratio scales it to the minor
    // one: (0, 2) with 0.5 gives half lengths 2 and 1.
    xj3d::SketchEllipse* ellipse(const xjge::Vector2& centre, const xjge::Vector2& majorAxis, double ratio)
    {
        xj3d::SketchEllipse* e = nullptr;
        return adopt(xj3d::SketchEllipse::create(&db, centre, majorAxis, ratio, e), e);
    }
    // A spline by control points and explicit knots. Its cached curve is
    // built by the chain update when the leaf commits.
    xj3d::SketchSpline* spline(unsigned degree, const std::vector<xjge::Vector2>& poles,
                               const std::vector<double>& knots, const std::vector<unsigned>& multiplicities)
    {
        xj3d::SketchSpline* e = nullptr;
        return adopt(xj3d::SketchSpline::create(&db, degree, poles, knots, multiplicities, e), e);
    }
    // Four separate lines, each starting where the last one ended, the fourth closing the loop at
    // (x0, y0).
    void rectangle(double x0, double y0, double x1, double y1)
    {
        line({x0, y0}, {x1, y0});
        line({x1, y0}, {x1, y1});
        line({x1, y1}, {x0, y1});
        line({x0, y1}, {x0, y0});
    }

    // Takes the pointer by reference, so it sees what create stored in it whatever the order in
    // which the arguments are evaluated.
    template <class T>
    T* added(xjdb::Transaction& leaf, xj::ErrorStatus status, T*& element)
    {
        return model.added(leaf, status, element);
    }

    template <class T>
    T* adopt(xj::ErrorStatus status, T*& entity)
    {
        T* result = added(*_leaf, status, entity);
        EXPECT_EQ(_sketch->addEntity(result), 0);
        return result;
    }

    xjdb::Database db;
    // Holds a reference to db, so it must be declared after it: members are built in this order
    // and destroyed in reverse.
    orvextest::ModelBuilder model{db};
    xjdb::Transaction* _leaf = nullptr;
    xj3d::Sketch* _sketch = nullptr;
};

}  // namespace command_utils_test
