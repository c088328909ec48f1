// Real clicks on the rows of the program's feature tree: the row is
// expanded into view and scrolled to as a user does, then clicked. For the
// program's own tests: it needs the program's headers.
#pragma once

#include "shell/FeatureTreeWidget.h"

#include <xjdb/ElementId.h>

#include <orvextest/GuiDriver.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace orvextest {

// Clicks the element's row; with Ctrl held the row joins the selection.
inline void clickTreeRow(FeatureTreeWidget* tree, const xjdb::ElementId& id,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_TRUE(waitFor([&] { return tree->findItems(id) != nullptr; }));
    QTreeView* view = tree->getTreeView();
    view->expandAll();
    const QModelIndex index = tree->findItems(id)->nameItem->index();
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// Right-clicks the element's row, or the empty space below the rows for a
// null id, and chooses the entry of the tree's context menu.
inline bool chooseInTreeMenu(FeatureTreeWidget* tree, const xjdb::ElementId& id, const QString& text)
{
    QTreeView* view = tree->getTreeView();
    QPoint at(view->viewport()->width() / 2, view->viewport()->height() - 4);
    if (!id.isNull()) {
        if (!tree->findItems(id))
            return false;
        const QModelIndex index = tree->findItems(id)->nameItem->index();
        view->scrollTo(index);
        at = view->visualRect(index).center();
    }
    return chooseFromPopup(
        [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &event);
        },
        text);
}

}  // namespace orvextest
