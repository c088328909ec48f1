/*
 * Gives each test a shown window with the tree and the editor over a fresh document, and takes
 * both down again afterwards. The Application singleton outlives the single test, so SetUp
 * initializes it only when needed and TearDown must empty its selection. The building helpers go
 * through a ModelBuilder made anew over the same database for each call, and tests use the element
 * ids to select things and to find tree rows. A selection first counts as a pending change of the
 * manager and has to be applied.
 */
#pragma once

// A current document built through the kernel, with the feature tree and the
// property editor shown beside each other.

#include "commands/DialogRunner.h"
#include "shell/Application.h"
#include "shell/FeatureTreeWidget.h"
#include "shell/PropertyEditorWidget.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/SelManager.h>
#include <xjap/SelManagerReactor.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionImpl.h>
#include <xjdb/TransactionManagerImpl.h>

#include <orvextest/GuiDriver.h>
#include <orvextest/ModelBuilder.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <stdexcept>

namespace paneltest {

using orvextest::waitFor;

// Counts the selection manager's notifications.
struct SelectionCounter : xjap::SelManagerReactor {
    int count = 0;
    void onSelectionChanged(const xjap::SelectionSet&, const xjap::SelectionSet&, const xjap::SelectionSet&) override
    {
        ++count;
    }
};

class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = Application::instance();
        // A missing command stack marks an application not yet initialized, so later tests in the
        // same process skip this step.
        if (!app->getCmdStack())
            ASSERT_TRUE(app->initialize());
        host = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(host.get());
        // The host is the Qt parent of both widgets and deletes them, so these raw pointers end
        // with host.reset().
        tree = new FeatureTreeWidget(host.get());
        editor = new PropertyEditorWidget(host.get());
        layout->addWidget(tree);
        layout->addWidget(editor);
        host->resize(800, 600);
        host->show();
        // The window handle is null until the native window exists, so it is tested before
        // isExposed().
        ASSERT_TRUE(waitFor([this] { return host->windowHandle() && host->windowHandle()->isExposed(); }));
        // Focus checks need the window to be the active one.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get(), 20000));
        document = app->getDocManager()->newDocument(L"panel.orvt");
        ASSERT_NE(nullptr, document);
        ASSERT_TRUE(app->getDocManager()->setCurrentDocument(document));
        db = document->getDatabase();
        ASSERT_NE(nullptr, db);
        // Joins last, so count leaves out whatever notifications opening the document causes.
        app->getSelManager()->addReactor(&counter);
    }

    void TearDown() override
    {
        // The counter dies with the fixture, so it must leave the manager first; the deselection
        // below then isn't counted either.
        app->getSelManager()->removeReactor(&counter);
        app->getSelManager()->discardPendingChanges();
        // Deselects and applies while the document is still open, so that no element of it stays
        // selected once it closes.
        app->getSelManager()->deselectAll();
        app->getSelManager()->applyPendingChanges();
        // Google Test runs TearDown even after a failed assertion in SetUp, when document can
        // still be null.
        if (document)
            app->getDocManager()->closeDocument(document);
        host.reset();
    }

    orvextest::ModelBuilder model() const { return orvextest::ModelBuilder(*db); }
    xjdb::TransactionManagerImpl& manager() const { return model().manager(); }

    void inLeaf(const std::function<void(xjdb::Transaction&)>& body) { model().inLeaf(body); }

    template <class T>
    T* added(xjdb::Transaction& leaf, xj::ErrorStatus status, T*& element)
    {
        return model().added(leaf, status, element);
    }

    // The three default planes, named and erase-locked as a new document has them.
    std::vector<xjdb::ElementId> defaultPlanes()
    {
        std::vector<xjdb::ElementId> ids;
        inLeaf([&](xjdb::Transaction& leaf) {
            // The second vector is the plane's normal: RIGHT faces +X and FRONT faces -Y. The
            // order must match the names below.
            const xj3d::SketchPlane planes[3] = {
                xj3d::SketchPlane(),
                xj3d::SketchPlane(xjge::Vector3(0, 0, 0), xjge::Vector3(1, 0, 0), xjge::Vector3(0, 1, 0)),
                xj3d::SketchPlane(xjge::Vector3(0, 0, 0), xjge::Vector3(0, -1, 0), xjge::Vector3(1, 0, 0)),
            };
            const char* names[3] = {"TOP", "RIGHT", "FRONT"};
            for (int i = 0; i < 3; ++i) {
                xj3d::DatumPlane* datum = nullptr;
                added(leaf, xj3d::DatumPlane::create(db, planes[i], datum), datum);
                EXPECT_EQ(0, datum->setName(names[i]));
                datum->getImpl()->enableFlag(xjdb::ElementImplFlag::EraseLocked);
                ids.push_back(datum->getId());
            }
        });
        return ids;
    }

    xjdb::ElementId datumPlane() { return model().datumPlane(); }

    // A square sketch extruded by depth (a cut of the target when given).
    xjdb::ElementId extrusion(double size, double depth, bool cut = false,
                              const xjdb::ElementId& target = xjdb::ElementId())
    {
        return model().extrudedRectangle(0, 0, size, size, depth, cut, target);
    }

    void select(const std::vector<xjdb::ElementId>& ids)
    {
        xjap::SelectionSet set;
        for (const auto& id : ids)
            set.add(xjap::Selection(id));
        app->getSelManager()->setSelection(set);
        // Applies the selection here rather than leaving it pending, so callers can check its
        // effects on return.
        app->getSelManager()->applyPendingChanges();
    }

    QString nameOf(const xjdb::ElementId& id) const
    {
        // Gives an empty string both for an element without a row and for a row without a name
        // item.
        const auto* entry = tree->findItems(id);
        return entry && entry->nameItem ? entry->nameItem->text() : QString();
    }

    Application* app = nullptr;
    std::unique_ptr<QWidget> host;
    FeatureTreeWidget* tree = nullptr;
    PropertyEditorWidget* editor = nullptr;
    xjap::Document* document = nullptr;
    xjdb::Database* db = nullptr;
    SelectionCounter counter;
};

}  // namespace paneltest
