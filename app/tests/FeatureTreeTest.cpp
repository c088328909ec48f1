// The feature tree on documents built through the kernel: rows, names,
// numbers, error marks, erasing and the selection mirror.

#include "PanelTestSupport.h"

#include <xj3d/Union.h>
#include <xjdb/Element.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QTreeView>

using namespace paneltest;

namespace {

// Only gives the suite its own name; the tree, document, database, notification counter and the
// helpers that build planes and extrusions come from the base fixture.
class FeatureTreeTest : public PanelFixture {};

// Reads column 0 of the root rows in display order, so a comparison with a list checks order as
// well as content. Nested rows, such as a sketch under its extrusion, are left out.
QStringList topLevelNames(const FeatureTreeWidget& tree)
{
    QStringList names;
    for (int row = 0; row < tree.getModel()->rowCount(); ++row)
        names << tree.getModel()->item(row, 0)->text();
    return names;
}

}  // namespace

TEST_F(FeatureTreeTest, DefaultPlanesThenFeaturesGetTheirNamesIdsAndNumbers)
{
    const auto planes = defaultPlanes();
    ASSERT_EQ(3u, planes.size());
    EXPECT_EQ(QStringList({"XOY", "YOZ", "XOZ"}), topLevelNames(*tree));
    for (int i = 0; i < 3; ++i) {
        const auto* entry = tree->findItems(planes[i]);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(QString::number(planes[i].value()), entry->idItem->text());
        // The name and the id are separate items of one entry; equal row indexes show that they
        // sit side by side in the same row.
        EXPECT_EQ(entry->idItem->index().row(), entry->nameItem->index().row());
    }
    // The default planes count towards the plane numbers although their names carry none: three
    // exist, so the next one is 4.
    EXPECT_EQ(QString("DatumPlane4"), nameOf(datumPlane()));

    const auto first = extrusion(10, 5);
    // Extrusions have a count of their own, which starts at 1 in spite of the four planes before
    // it.
    EXPECT_EQ(QString("Extrusion1"), nameOf(first));
    const xjdb::ElementId sketch = db->getElement(first)->getChildren().front();
    const auto* sketchEntry = tree->findItems(sketch);
    ASSERT_NE(nullptr, sketchEntry);
    EXPECT_EQ(QString("Sketch1"), sketchEntry->nameItem->text());
    // The sketch is a child element of the extrusion, so its row hangs under the extrusion's name
    // item and not at the top level.
    EXPECT_EQ(tree->findItems(first)->nameItem, sketchEntry->nameItem->parent());
    // A cut draws from the same count as a plain extrusion: after Extrusion1 it takes 2, and the
    // next plain one takes 3.
    EXPECT_EQ(QString("Extrusion-Cut2"), nameOf(extrusion(4, 20, true, first)));

    // Released numbers: the highest one is taken again; an undone erase
    // brings the old name back.
    const auto third = extrusion(3, 3);
    EXPECT_EQ(QString("Extrusion3"), nameOf(third));
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(0, leaf.openElement(third)->erase(true)); });
    EXPECT_EQ(nullptr, tree->findItems(third));
    const auto fourth = extrusion(2, 2);
    EXPECT_EQ(QString("Extrusion3"), nameOf(fourth));
    // The first undo takes back the fourth extrusion, the second the erase of the third. Number 3
    // is thus free again before the third returns with it.
    ASSERT_EQ(0, manager().undo());
    ASSERT_EQ(0, manager().undo());
    EXPECT_EQ(nullptr, tree->findItems(fourth));
    EXPECT_EQ(QString("Extrusion3"), nameOf(third));

    // Deactivation empties the tree; activation rebuilds it.
    app->getDocManager()->setCurrentDocument(nullptr);
    // The document is only made inactive, not closed, so the ids gathered above stay usable once
    // it is current again.
    EXPECT_EQ(0, tree->getModel()->rowCount());
    app->getDocManager()->setCurrentDocument(document);
    EXPECT_EQ(QString("XOY"), nameOf(planes[0]));
    EXPECT_EQ(QString("Extrusion1"), nameOf(first));
}

TEST_F(FeatureTreeTest, ElementErrorsMarkTheRowAndOfferErrorInformation)
{
    defaultPlanes();
    const auto solid = extrusion(10, 5);
    // The order matters: the same row goes from the error icon to the warning icon to none, so
    // each round also shows that the mark of the round before is replaced.
    const struct {
        unsigned int code;
        bool error;
    } cases[] = {{1502, true}, {7, false}, {0, false}};
    double depth = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A new depth in each round (6, 7, 8, and 9 after the loop) makes every leaf a real change
        // to the solid.
        depth += 1;
        inLeaf([&](xjdb::Transaction& leaf) {
            leaf.openElement(solid)->setParameterValue("Depth", *xjdb::ParameterValue::createDoubleUPtr(depth));
            // Code 0 writes no entry at all; a change that reports nothing must clear the mark
            // left by code 7. The entry goes in while the leaf is still open, because it belongs
            // to the current transaction.
            if (c.code)
                manager().getCurrentTransactionImpl()->getElementErrors()[solid] = c.code;
        });
        const auto* entry = tree->findItems(solid);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.code, entry->errorCode);
        const QIcon& expected = c.code == 0 ? tree->getEmptyIcon() : c.error ? tree->getErrorIcon() : tree->getWarningIcon();
        // QIcon has no equality operator; copies of one icon share their cache key, so the keys
        // are compared.
        EXPECT_EQ(expected.cacheKey(), entry->nameItem->icon().cacheKey());
    }
    // The last round left the row unmarked, so the error is set once more to make the menu offer
    // its entry.
    inLeaf([&](xjdb::Transaction& leaf) {
        leaf.openElement(solid)->setParameterValue("Depth", *xjdb::ParameterValue::createDoubleUPtr(9));
        manager().getCurrentTransactionImpl()->getElementErrors()[solid] = 1502;
    });
    // The context menu of the single marked row offers the entry; it shows
    // the code's message as a critical box.
    select({solid});
    const QRect rect = tree->getTreeView()->visualRect(tree->findItems(solid)->nameItem->index());
    QStringList menuTexts;
    // Queued before the menu is requested, because the request returns only when the menu has
    // closed; the callback runs inside the menu's own event loop. It polls, since the menu may not
    // be visible yet when the timer fires.
    QTimer::singleShot(0, [&] {
        QMenu* menu = nullptr;
        ASSERT_TRUE(waitFor([&menu] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<QMenu*>(widget); shown && shown->isVisible())
                    menu = shown;
            return menu != nullptr;
        }));
        for (QAction* action : menu->actions())
            menuTexts << action->text();
        // Closes the menu without choosing an action; the error box is opened separately below.
        menu->close();
    });
    emit tree->getTreeView()->customContextMenuRequested(rect.center());
    EXPECT_TRUE(menuTexts.contains("Erase"));
    EXPECT_TRUE(menuTexts.contains("Error Information"));
    DialogScript script;
    script.click(QMessageBox::Ok);
    // Invoked by name on an object of the same thread, the slot runs directly and returns after
    // the box is closed. The answer must therefore be scripted beforehand.
    QMetaObject::invokeMethod(tree, "onContextMenu_ShowErrorInfo");
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ(QString("Create chamfer failed!"), script.shown()[0].text);
    EXPECT_EQ(QMessageBox::Critical, script.shown()[0].icon);
}

TEST_F(FeatureTreeTest, DeleteOnThreeSelectedRowsErasesThemInOneUndoStep)
{
    const auto planes = defaultPlanes();
    const auto a = extrusion(1, 1);
    const auto b = extrusion(2, 2);
    const auto c = extrusion(3, 3);
    // Taken after the three extrusions, so the difference measured later comes from the deletion
    // alone.
    const size_t undoDepth = manager().getUndoStack().size();
    // Collapsed, the three rows are next to each other.
    tree->getTreeView()->collapseAll();
    tree->getTreeView()->setFocus();
    QTest::mouseClick(tree->getTreeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->getTreeView()->visualRect(tree->findItems(a)->nameItem->index()).center());
    // The shift-click extends the selection from a to c and takes in b without a click on it. With
    // expanded rows, the sketches between them would fall into the range too.
    QTest::mouseClick(tree->getTreeView()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      tree->getTreeView()->visualRect(tree->findItems(c)->nameItem->index()).center());
    ASSERT_EQ(3u, app->getSelManager()->getSelectionSet().count());
    QTest::keyClick(tree->getTreeView(), Qt::Key_Delete);
    EXPECT_TRUE(app->getSelManager()->getSelectionSet().isEmpty());
    EXPECT_EQ(undoDepth + 1, manager().getUndoStack().size());
    for (const auto& id : {a, b, c}) {
        EXPECT_EQ(nullptr, tree->findItems(id));
        // An erased element may be gone from the database or still be there with its erased flag
        // set; both are accepted.
        EXPECT_TRUE(!db->getElement(id) || db->getElement(id)->isErased());
    }
    // What remains are the three default planes.
    EXPECT_EQ(3, tree->getModel()->rowCount());
    ASSERT_EQ(0, manager().undo());
    EXPECT_EQ(QString("Extrusion1"), nameOf(a));
    EXPECT_EQ(QString("Extrusion2"), nameOf(b));
    EXPECT_EQ(QString("Extrusion3"), nameOf(c));

    // Erase-locked planes stay; the tree keeps their rows.
    select({planes[0]});
    tree->getTreeView()->setFocus();
    QTest::keyClick(tree->getTreeView(), Qt::Key_Delete);
    EXPECT_NE(nullptr, tree->findItems(planes[0]));
}

TEST_F(FeatureTreeTest, SelectionFollowsBothWaysWithOneNotificationPerChange)
{
    defaultPlanes();
    const auto a = extrusion(1, 1);
    const auto b = extrusion(2, 2);
    QTreeView* view = tree->getTreeView();
    // A row number is unique only under its parent, so the parent index is passed along with it.
    auto isRowSelected = [&](const xjdb::ElementId& id) {
        return view->selectionModel()->isRowSelected(tree->findItems(id)->nameItem->row(),
                                                     tree->findItems(id)->nameItem->index().parent());
    };
    // Clears what building the model has counted. The counter then runs on through the three
    // clicks, so the expected totals are 1, 2 and 3.
    counter.count = 0;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(tree->findItems(a)->nameItem->index()).center());
    EXPECT_EQ(1, counter.count);
    EXPECT_TRUE(app->getSelManager()->getSelectionSet().contains(xjap::Selection(a)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(tree->findItems(b)->nameItem->index()).center());
    EXPECT_EQ(2, counter.count);
    EXPECT_EQ(2u, app->getSelManager()->getSelectionSet().count());
    // A control-click on a selected row takes it out again and leaves b selected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(tree->findItems(a)->nameItem->index()).center());
    EXPECT_EQ(3, counter.count);
    EXPECT_FALSE(app->getSelManager()->getSelectionSet().contains(xjap::Selection(a)));
    EXPECT_TRUE(app->getSelManager()->getSelectionSet().contains(xjap::Selection(b)));

    // The other way: a face pick selects the solid's row.
    counter.count = 0;
    xjap::SelManager* sel = app->getSelManager();
    // Drops leftovers first, so that the deselection of b and the pick on a form one batch, which
    // is announced once when it is applied.
    sel->discardPendingChanges();
    sel->deselectAll();
    sel->select(xjap::Selection(xjap::kSelSolidFace, a, {1}));
    sel->applyPendingChanges();
    EXPECT_EQ(1, counter.count);
    EXPECT_TRUE(isRowSelected(a));
    EXPECT_FALSE(isRowSelected(b));
    // Still just the face: selecting the row in response must not add the whole solid as a second
    // selection, nor raise a second notification.
    EXPECT_EQ(1u, sel->getSelectionSet().count());
}

TEST_F(FeatureTreeTest, AUnionListsItsTargetFirstAndCancelBooleanFreesAllInOneStep)
{
    defaultPlanes();
    // Created in the reverse of the expected row order, so a, the later target, gets the largest
    // id and sorting by id would give a different result.
    const auto c = extrusion(1, 1);
    const auto b = extrusion(2, 2);
    const auto a = extrusion(3, 3);
    xjdb::ElementId unionId;
    inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Union* joined = nullptr;
        auto* target = xj3d::Solid::cast(leaf.openElement(a));
        std::vector<xj3d::Solid*> tools{xj3d::Solid::cast(leaf.openElement(b)), xj3d::Solid::cast(leaf.openElement(c))};
        added(leaf, xj3d::Union::create(db, target, tools, joined), joined);
        unionId = joined->getId();
    });
    const auto* entry = tree->findItems(unionId);
    ASSERT_NE(nullptr, entry);
    // The target first, though both tools have smaller ids.
    ASSERT_EQ(3, entry->nameItem->rowCount());
    EXPECT_EQ(nameOf(a), entry->nameItem->child(0)->text());
    // The tools keep the order in which they were passed, b before c, although c was created
    // first.
    EXPECT_EQ(nameOf(b), entry->nameItem->child(1)->text());
    EXPECT_EQ(nameOf(c), entry->nameItem->child(2)->text());
    const QStringList before = topLevelNames(*tree);
    // A solid used by the union moves under the union's row and leaves the top level.
    EXPECT_FALSE(before.contains(nameOf(a)));

    const size_t undoDepth = manager().getUndoStack().size();
    select({unionId});
    QTreeView* view = tree->getTreeView();
    const QRect rect = view->visualRect(entry->nameItem->index());
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        QMenu* menu = nullptr;
        ASSERT_TRUE(waitFor([&menu] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<QMenu*>(widget); shown && shown->isVisible())
                    menu = shown;
            return menu != nullptr;
        }));
        for (QAction* action : menu->actions()) {
            if (action->text() == "Cancel Boolean") {
                // A real click on the entry's rectangle triggers the action and closes the menu,
                // so the callback can return at once.
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                clicked = true;
                return;
            }
        }
        // Reached only when the entry is missing: closing the menu lets the request below return,
        // and the check of the flag then fails instead of the test hanging.
        menu->close();
    });
    emit view->customContextMenuRequested(rect.center());
    ASSERT_TRUE(clicked);
    // The command may finish after the menu has closed, so the erased state is waited for before
    // anything else is compared.
    ASSERT_TRUE(waitFor([&] { return db->getElement(unionId)->isErased(); }));
    EXPECT_EQ(undoDepth + 1, manager().getUndoStack().size());
    const QStringList after = topLevelNames(*tree);
    for (const auto& id : {a, b, c}) {
        // Freed solids have no owner, which brings each of them back as a top-level row.
        EXPECT_TRUE(db->getElement(id)->getOwner().isNull());
        EXPECT_TRUE(after.contains(nameOf(id)));
    }
    EXPECT_EQ(nullptr, tree->findItems(unionId));
    ASSERT_EQ(0, manager().undo());
    // Looked up anew, because the earlier entry went away with the erased union.
    ASSERT_NE(nullptr, tree->findItems(unionId));
    EXPECT_EQ(nameOf(a), tree->findItems(unionId)->nameItem->child(0)->text());
}
