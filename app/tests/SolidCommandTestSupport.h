#pragma once

// The main window of the extrusion tests with solids built through the
// kernel: boxes and cylinders placed where a test wants them, the principal
// datum planes, clicks in the feature tree, and the command that runs.

#include "ExtrudeCommandTestSupport.h"

#include "shell/FeatureTreeWidget.h"

#include <xj3d/Box.h>
#include <xj3d/Cylinder.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>

#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>

#include <orvextest/TreeDriver.h>

namespace extrudetest {

class SolidCommandFixture : public ExtrudeFixture {
protected:
    template <class T>
    T* running() const
    {
        return dynamic_cast<T*>(app->getCmdManager()->getCurrentExecutor());
    }

    size_t undoDepth() const { return manager().getUndoStack().size(); }

    xjdb::ElementId box(double length, double width, double height, const xjge::Vector3& at = {0, 0, 0})
    {
        xjdb::ElementId id;
        orvextest::ModelBuilder builder = model();
        builder.inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Box* made = nullptr;
            builder.added(leaf, xj3d::Box::create(db, length, width, height, made), made);
            EXPECT_EQ(0, made->setPosition(at));
            id = made->getId();
        });
        return id;
    }

    xjdb::ElementId cylinder(double radius, double height, const xjge::Vector3& at)
    {
        xjdb::ElementId id;
        orvextest::ModelBuilder builder = model();
        builder.inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Cylinder* made = nullptr;
            builder.added(leaf, xj3d::Cylinder::create(db, radius, height, made), made);
            EXPECT_EQ(0, made->setPosition(at));
            id = made->getId();
        });
        return id;
    }

    void select(const xjap::Selection& selection)
    {
        xjap::SelectionSet set;
        set.add(selection);
        app->getSelManager()->setSelection(set);
        app->getSelManager()->applyPendingChanges();
    }

    // A real click on the element's row of the feature tree.
    void clickInTree(const xjdb::ElementId& id) { orvextest::clickTreeRow(app->getFeatureTree(), id); }

    // The next dialog gets the values in its fields, then its "Ok".
    static DialogScript& typeOk(DialogScript& script, const QStringList& values)
    {
        return script.answer(DialogScript::typing(values, DialogScript::clicking(QString("Ok"))));
    }

    // Types the text into the command's input and presses Return.
    void enter(const QString& text)
    {
        type(text);
        key(Qt::Key_Return);
    }

    // A typed value the step refuses: the text stays until Escape clears it.
    void enterRefused(const QString& text)
    {
        enter(text);
        key(Qt::Key_Escape);
    }

    Bnd_Box boundsOf(const xjdb::ElementId& id) const
    {
        Bnd_Box bounds;
        BRepBndLib::AddOptimal(solid(id)->getShape(), bounds, false, false);
        return bounds;
    }

    // The ids of the solids of the class, not erased.
    template <class T>
    std::vector<xjdb::ElementId> elementsOf() const
    {
        std::vector<xjdb::ElementId> ids;
        for (auto it = db->newIterator(); !it->done(); it->next())
            if (T::cast(db->getElement(it->item())))
                ids.push_back(it->item());
        return ids;
    }
};

}  // namespace extrudetest
