#pragma once

// The real main window as the program builds it, driven through its toolbar
// buttons and keys, and the documents it shows.

#include "commands/DialogRunner.h"
#include "shell/Application.h"
#include "shell/CmdActionMgr.h"
#include "shell/MainWindow.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xjap/DocManager.h>
#include <xjap/DocumentImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <orvextest/GuiDriver.h>
#include <orvextest/ModelBuilder.h>
#include <orvextest/ShapeCheck.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace doctest {

using orvextest::waitFor;

// Answers a file dialog the way a user does: picks the file type when one
// is named, puts the path into its file name field and presses Return.
inline DialogRunner::Answer choosingFile(const QString& path, const QString& filter = QString())
{
    return [path, filter](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files)
            return;
        if (!filter.isEmpty()) {
            auto* types = files->findChild<QComboBox*>("fileTypeCombo");
            const int index = types ? types->findText(filter) : -1;
            EXPECT_GE(index, 0) << filter.toStdString();
            if (index < 0)
                return;
            types->setCurrentIndex(index);
        }
        auto* field = files->findChild<QLineEdit*>("fileNameEdit");
        if (!field)
            return;
        // The dialog takes a file selected in its list before the name in
        // the field. It selects the file it was opened on (the current
        // document), and typing drops that selection only while the field
        // has the keyboard focus, which it lacks until the window manager
        // has activated the dialog, late on a busy machine. Dropped here, so
        // that the dialog goes by the name typed, as it does for a user.
        if (auto* list = files->findChild<QAbstractItemView*>("listView"))
            list->clearSelection();
        field->setFocus(Qt::TabFocusReason);
        // Pasted in one piece: typed letter by letter, the dialog's
        // completer pops up and may take the Return key.
        field->selectAll();
        field->insert(path);
        QTest::keyClick(field, Qt::Key_Return);
    };
}

// Every test starts the program's window afresh (each test runs in its own
// process), so it begins exactly where a user begins.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app->getCmdStack() || app->initialize());
        window = new MainWindow(nullptr);
        window->show();
        ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    }

    void TearDown() override
    {
        // The program keeps its window to the end of the process.
        window->hide();
    }

    QAction* action(const char* name) const { return app->getCmdActionMgr()->getAction(name); }

    // A click on the command's toolbar button, or on its menu entry when no
    // toolbar shows it.
    void click(const char* name)
    {
        QAction* target = action(name);
        ASSERT_NE(nullptr, target) << name;
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            QWidget* button = bar->widgetForAction(target);
            if (button && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        target->trigger();
    }

    void key(int keyCode, Qt::KeyboardModifiers modifiers)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 20000));
        QTest::keyClick(window, static_cast<Qt::Key>(keyCode), modifiers);
    }

    xjap::DocumentImpl* document() const
    {
        return dynamic_cast<xjap::DocumentImpl*>(app->getDocManager()->getCurrentDocument());
    }
    xjdb::Database* database() const { return app->getCurrentDatabase(); }
    xjdb::TransactionManagerImpl* transactions() const
    {
        return dynamic_cast<xjdb::TransactionManagerImpl*>(database()->getTransactionManager());
    }

    // The live elements of the current document in id order.
    std::vector<const xjdb::Element*> elements() const
    {
        std::vector<const xjdb::Element*> live;
        for (auto it = database()->newIterator(); !it->done(); it->next()) {
            const xjdb::Element* element = database()->getElement(it->item());
            if (element && !element->isErased())
                live.push_back(element);
        }
        return live;
    }

    std::vector<std::string> datumPlaneNames() const
    {
        std::vector<std::string> names;
        for (const xjdb::Element* element : elements())
            if (const auto* plane = xj3d::DatumPlane::cast(element))
                names.push_back(plane->getName());
        return names;
    }

    const xj3d::Extrusion* extrusion() const
    {
        for (const xjdb::Element* element : elements())
            if (const auto* solid = xj3d::Extrusion::cast(element))
                return solid;
        return nullptr;
    }

    // A 10 x 20 rectangle on the XY plane extruded by 5, as one undo step.
    xjdb::ElementId makeBlock() { return orvextest::ModelBuilder(*database()).extrudedRectangle(0, 0, 10, 20, 5.0); }

    static double volumeOf(const xj3d::Extrusion* solid) { return orvextest::volumeOf(solid->getShape()); }
    static int faceCount(const xj3d::Extrusion* solid) { return orvextest::countOf(solid->getShape(), TopAbs_FACE); }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Application* app = Application::instance();
    MainWindow* window = nullptr;
};

}  // namespace doctest
