/*
 * Builds a stack of touching boxes through the application's document and transaction layers and
 * reads back the result's volume and the bottom box's depth. buildStack must run first: it sets
 * the database pointer and the bottom element's id, which the other methods use. Both readers look
 * the element up by that id on each call, so they see its current state. A failed setup step ends
 * the process.
 */
#pragma once

// The model of the Depth-edit benchmarks: a 10 x 20 extrusion of depth 5 on
// the XY plane and 49 more of the same rectangle on planes 5 apart, each
// fused into the bottom one as a tool of its chain, in a new current
// document.

#include "shell/Application.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjdb/Database.h>
#include <xjdb/ParameterValue.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace stackbench {

constexpr int kStackSize = 50;
// Both the depth of a box and the spacing of the planes: box i fills z from 5i to 5i + 5, so
// neighbours share a face without gap or overlap.
constexpr double kLayer = 5.0;

// Callers pass the modelling calls themselves as the condition, so it has to be evaluated in every
// build, unlike an assert under NDEBUG.
inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "setup failed: %s\n", what);
        std::exit(1);
    }
}

struct StackModel {
    xjap::Document* document = nullptr;
    xjdb::Database* db = nullptr;
    xjdb::ElementId bottom;

    xj3d::Extrusion* extrusion(xjdb::Transaction& leaf, double z)
    {
        xj3d::Sketch* sketch = nullptr;
        const xj3d::SketchPlane plane(xjge::Vector3(0, 0, z), xjge::Vector3(0, 0, 1), xjge::Vector3(1, 0, 0));
        require(xj3d::Sketch::create(db, plane, sketch) == 0 && leaf.addElement(sketch) == 0, "sketch");
        const xjge::Vector2 corners[4] = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
        for (int i = 0; i < 4; ++i) {
            xj3d::SketchLine* line = nullptr;
            // The modulo closes the outline: for i = 3 the line runs from (0, 20) back to (0, 0).
            require(xj3d::SketchLine::create(db, corners[i], corners[(i + 1) % 4], line) == 0, "line");
            require(leaf.addElement(line) == 0 && sketch->addEntity(line) == 0, "line added");
        }
        xj3d::Extrusion* made = nullptr;
        require(xj3d::Extrusion::create(db, sketch, kLayer, made) == 0 && leaf.addElement(made) == 0, "extrusion");
        return made;
    }

    // Makes the document current and builds the stack in one leaf.
    void buildStack(const wchar_t* name)
    {
        Application* app = Application::instance();
        document = app->getDocManager()->newDocument(name);
        require(document && app->getDocManager()->setCurrentDocument(document), "document");
        db = document->getDatabase();
        xjdb::TransactionManager* transactions = db->getTransactionManager();
        xjdb::Transaction* leaf = transactions->startTransaction();
        require(leaf != nullptr, "leaf");
        xj3d::Extrusion* host = extrusion(*leaf, 0.0);
        bottom = host->getId();
        // Layer 0 is the host, so the tools start at 1; the last sits at z = 245 and ends at 250.
        for (int i = 1; i < kStackSize; ++i)
            require(host->addModification(extrusion(*leaf, kLayer * i)) == 0, "tool");
        require(transactions->endTransaction() == 0, "model");
        // Each layer adds 10 x 20 x 5 = 1000, so 50 layers give 50000.
        require(std::fabs(volume() - 1000.0 * kStackSize) < 1e-6, "stack volume");
    }

    double volume() const
    {
        const auto* solid = xj3d::Solid::cast(db->getElement(bottom));
        GProp_GProps props;
        BRepGProp::VolumeProperties(solid->getShape(), props);
        return props.Mass();
    }

    // Returns 0 when the bottom element doesn't cast to an extrusion.
    double bottomDepth() const
    {
        const auto* solid = xj3d::Extrusion::cast(db->getElement(bottom));
        return solid ? solid->getDepth() : 0.0;
    }
};

}  // namespace stackbench
