// A mirror's plane in the property editor's plane controls, picked in the
// feature tree and edited with real key and mouse input.

#include "PanelTestSupport.h"

#include <xj3d/Mirror.h>
#include <xj3d/Solid.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

using namespace paneltest;

namespace {

class MirrorPlaneEditTest : public PanelFixture {
protected:
    // A 10 x 10 x 5 block mirrored in the plane x = 0, with a second mirror
    // after it in the plane x = 20 when asked.
    void makeMirrors(bool second = false)
    {
        hostId = extrusion(10, 5);
        inLeaf([&](xjdb::Transaction& leaf) {
            auto* host = xj3d::Solid::cast(leaf.openElement(hostId));
            xj3d::Mirror* mirror = nullptr;
            added(leaf, xj3d::Mirror::create(db, host, plane(0), mirror), mirror);
            mirrorId = mirror->getId();
            if (second) {
                added(leaf, xj3d::Mirror::create(db, host, plane(20), mirror), mirror);
                otherId = mirror->getId();
            }
        });
    }

    static xj3d::SketchPlane plane(double x)
    {
        return xj3d::SketchPlane(xjge::Vector3(x, 0, 0), xjge::Vector3(1, 0, 0), xjge::Vector3(0, 1, 0));
    }

    const xj3d::Mirror* mirror() const { return xj3d::Mirror::cast(db->getElement(mirrorId)); }

    double hostXMin() const
    {
        Bnd_Box box;
        BRepBndLib::Add(xj3d::Solid::cast(db->getElement(hostId))->getShape(), box);
        double xmin, ymin, zmin, xmax, ymax, zmax;
        box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
        return xmin;
    }

    // Clicks the element's row in the tree, with `modifier` held.
    void clickRow(const xjdb::ElementId& id, Qt::KeyboardModifiers modifier = Qt::NoModifier)
    {
        tree->getTreeView()->expandAll();
        const auto* entry = tree->findItems(id);
        ASSERT_NE(nullptr, entry);
        QTreeView* view = tree->getTreeView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifier,
                          view->visualRect(entry->nameItem->index()).center());
    }

    // Types into a plane field as a user does: focus, select all, keys.
    void typeInto(QLineEdit* field, const QString& text)
    {
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get(), 20000));
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(waitFor([field] { return field->hasFocus(); }));
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Clicks Apply and returns the text of the one message box it shows.
    QString apply()
    {
        DialogScript script;
        script.click(QMessageBox::Ok);
        QTest::mouseClick(editor->getPlaneControls()->applyButton, Qt::LeftButton);
        EXPECT_EQ(1u, script.shown().size());
        return script.shown().empty() ? QString() : script.shown()[0].text;
    }

    xjdb::ElementId hostId;
    xjdb::ElementId mirrorId;
    xjdb::ElementId otherId;
};

}  // namespace

TEST_F(MirrorPlaneEditTest, ShowsThePlaneAndAppliesANewOriginInOneStep)
{
    makeMirrors();
    EXPECT_NEAR(-10.0, hostXMin(), 1e-6);
    clickRow(mirrorId);
    ASSERT_TRUE(waitFor([this] { return editor->getPlaneControls() != nullptr; }));
    const auto* controls = editor->getPlaneControls();
    QStringList shown;
    for (QLineEdit* field : controls->fields)
        shown << field->text();
    EXPECT_EQ(QStringList({"0", "0", "0", "1", "0", "0", "0", "1", "0"}), shown);

    const size_t undoDepth = manager().getUndoStack().size();
    typeInto(controls->fields[0], "2");
    EXPECT_EQ(QString("Modify successfully."), apply());
    EXPECT_EQ(undoDepth + 1, manager().getUndoStack().size());
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    EXPECT_EQ(xjge::Vector3(2, 0, 0), mirror()->getPlane().getOrigin());
    // The block 0 .. 10 reflected in x = 2 reaches down to -6.
    EXPECT_NEAR(-6.0, hostXMin(), 1e-6);
    // The panel was rebuilt with the stored plane.
    ASSERT_NE(nullptr, editor->getPlaneControls());
    EXPECT_EQ(QString("2"), editor->getPlaneControls()->fields[0]->text());

    ASSERT_EQ(0, manager().undo());
    EXPECT_EQ(xjge::Vector3(0, 0, 0), mirror()->getPlane().getOrigin());
    EXPECT_NEAR(-10.0, hostXMin(), 1e-6);
}

TEST_F(MirrorPlaneEditTest, RefusedOrUnchangedPlanesLeaveNoTransaction)
{
    makeMirrors();
    clickRow(mirrorId);
    ASSERT_TRUE(waitFor([this] { return editor->getPlaneControls() != nullptr; }));
    const size_t undoDepth = manager().getUndoStack().size();

    // An unchanged plane: nothing to record.
    EXPECT_EQ(QString("Modify successfully."), apply());
    EXPECT_EQ(undoDepth, manager().getUndoStack().size());
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());

    // A normal along the X axis: no plane.
    const auto* controls = editor->getPlaneControls();
    ASSERT_NE(nullptr, controls);
    typeInto(controls->fields[3], "0");
    typeInto(controls->fields[4], "1");
    EXPECT_EQ(QString("Invalid input."), apply());
    EXPECT_EQ(undoDepth, manager().getUndoStack().size());
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    EXPECT_EQ(xjge::Vector3(1, 0, 0), mirror()->getPlane().getNormal());
    EXPECT_NEAR(-10.0, hostXMin(), 1e-6);
}

TEST_F(MirrorPlaneEditTest, TwoMirrorsShowNoPlaneControls)
{
    makeMirrors(true);
    clickRow(mirrorId);
    ASSERT_TRUE(waitFor([this] { return editor->getPlaneControls() != nullptr; }));
    clickRow(otherId, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([this] { return app->getSelManager()->getSelectionSet().count() == 2; }));
    EXPECT_EQ(nullptr, editor->getPlaneControls());
    EXPECT_TRUE(editor->findChildren<QPushButton*>().isEmpty());
}
