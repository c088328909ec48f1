#pragma once

// The application with its main window, shared by the command base tests.

#include "commands/DialogRunner.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"

#include <xjap/DocManager.h>
#include <xjap/Document.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <orvextest/GuiDriver.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cmdbasetest {

using orvextest::waitFor;

// Answers a file dialog: the filter when given, the path typed into the
// file-name field, then Return.
inline DialogRunner::Answer choosing(const QString& filter, const QString& path)
{
    return [filter, path](QDialog& dialog) {
        ASSERT_NE(qobject_cast<QFileDialog*>(&dialog), nullptr);
        if (!filter.isEmpty())
            qobject_cast<QFileDialog*>(&dialog)->selectNameFilter(filter);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    };
}

class AppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Application* app = Application::instance();
        if (!app->getCmdStack()) {
            ASSERT_TRUE(app->initialize());
        }
        if (!window()) {
            // Start-up commands that fail without a document report it; the
            // script closes those boxes.
            static DialogScript script;
            window() = new MainWindow(nullptr);
            window()->show();
            ASSERT_TRUE(waitFor([] { return window()->windowHandle() && window()->windowHandle()->isExposed(); }));
        }
    }
    // Kept to the end of the process: it must outlive every test.
    static MainWindow*& window()
    {
        static MainWindow* w = nullptr;
        return w;
    }
    // A current document (the file commands come later).
    static xjap::Document* ensureDocument()
    {
        xjap::DocManager* docs = Application::instance()->getDocManager();
        if (!docs->getCurrentDocument())
            docs->setCurrentDocument(docs->newDocument(L"Untitled"));
        return docs->getCurrentDocument();
    }
    // Closes the current document and makes a new, empty one current.
    static xjap::Document* freshDocument()
    {
        xjap::DocManager* docs = Application::instance()->getDocManager();
        if (xjap::Document* old = docs->getCurrentDocument())
            docs->closeDocument(old);
        xjap::Document* document = docs->newDocument(L"unnamed.orvt");
        docs->setCurrentDocument(document);
        return document;
    }
    Application* app = Application::instance();
};

}  // namespace cmdbasetest
