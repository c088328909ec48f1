/*
 * Runs the new, open, save and save-as commands on the application's current document. New and
 * open first settle what happens to unsaved changes, then obtain a document from the manager and
 * pass it to activateDocument, which swaps it in and closes the one before. Both save commands
 * hand over to saveDocument. Cancelling at any question leaves the current document in place and
 * still returns 0.
 */
#include "commands/DocumentCommands.h"

#include "commands/DialogRunner.h"
#include "commands/DocumentSaving.h"
#include "commands/MessageBoxes.h"
#include "commands/TransactionUtils.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/SketchPlane.h>
#include <xjap/DocManager.h>
#include <xjap/DocumentImpl.h>
#include <xjdb/Database.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <QCoreApplication>
#include <QFileDialog>

XJRX_DEFINE_CLASS(NewFileCommand, xjap::SimpleCommand, "NewFileCommand")
XJRX_DEFINE_CLASS(OpenFileCommand, xjap::SimpleCommand, "OpenFileCommand")
XJRX_DEFINE_CLASS(SaveFileCommand, xjap::SimpleCommand, "SaveFileCommand")
XJRX_DEFINE_CLASS(SaveAsFileCommand, xjap::SimpleCommand, "SaveAsFileCommand")

namespace {

// Uses the same "FileCmds" context as DocumentSaving.cpp; a text without a translation comes back
// unchanged.
QString tr(const char* text)
{
    return QCoreApplication::translate("FileCmds", text);
}

const QString kFileFilter = QStringLiteral("orvt files(*.orvt)");

// Makes `document` current in place of the previous one, which is closed
// last. Opened documents get their datum planes fitted to their model.
void activateDocument(xjap::Document* document, bool refitDatumPlanes)
{
    Application* application = Application::instance();
    xjap::DocManager* documents = application->getDocManager();
    // Read before the switch, since afterwards the manager's current document is no longer the one
    // to close.
    xjap::Document* previous = documents->getCurrentDocument();
    const bool current = documents->setCurrentDocument(document);
    if (refitDatumPlanes && current) {
        if (Scene* scene = application->getActiveScene())
            scene->refitDatumPlanes(document->getDatabase());
    }
    if (MainWindow* window = application->getMainWindow())
        window->setWindowTitle(QString::fromStdWString(document->getFileName()));
    // Turn first, fit second: how much of the scene the view must cover depends on its direction,
    // and on the datum planes refitted above.
    application->setActiveViewIsometric();
    application->fitActiveViewToScene();
    // The comparison keeps a document that was already current from being closed right after its
    // activation.
    if (previous && previous != document)
        documents->closeDocument(previous);
}

// Reads the file as a new document and activates it; a failure is shown.
void openAndActivate(const std::wstring& path)
{
    xjap::DocManager* documents = Application::instance()->getDocManager();
    if (!documents)
        return;
    xjap::Document* opened = nullptr;
    const xj::ErrorStatus status = documents->openDocument(path, opened);
    // Returning before activateDocument is what keeps the current document open and current after
    // a failed read.
    if (status != 0) {
        showOpenFileErrorMessage(status);
        return;
    }
    if (opened)
        activateDocument(opened, true);
}

// One row of the default plane table; normal and xDirection must be perpendicular unit vectors.
// Normal cross xDirection gives the second in-plane axis: +Y for TOP, +Z for both RIGHT and FRONT,
// e.g. (0,-1,0) x (1,0,0) = (0,0,1).
struct DefaultPlane {
    const char* name;
    xjge::Vector3 normal;
    xjge::Vector3 xDirection;
};

}  // namespace

void createDefaultDatumPlanes(NewFileCommand*, xjdb::Database* database, xjdb::Transaction* transaction)
{
    if (!database || !transaction)
        return;
    const DefaultPlane planes[] = {
        {"TOP", xjge::Vector3(0, 0, 1), xjge::Vector3(1, 0, 0)},
        {"RIGHT", xjge::Vector3(1, 0, 0), xjge::Vector3(0, 1, 0)},
        {"FRONT", xjge::Vector3(0, -1, 0), xjge::Vector3(1, 0, 0)},
    };
    for (const DefaultPlane& row : planes) {
        const xj3d::SketchPlane plane(xjge::Vector3(0, 0, 0), row.normal, row.xDirection);
        if (!plane.isValid())
            continue;
        xj3d::DatumPlane* datumPlane = nullptr;
        if (xj3d::DatumPlane::create(database, plane, datumPlane) != 0 || !datumPlane)
            continue;
        datumPlane->setName(row.name);
        // The user may hide them but never erase them.
        datumPlane->getImpl()->enableFlag(xjdb::ElementImplFlag::EraseLocked);
        transaction->addElement(datumPlane);
    }
}

int NewFileCommand::run()
{
    // 1 means cancelled or not saved, so nothing has been created yet; 0 also covers changes the
    // user chose to discard.
    if (askSaveChanges() == 1)
        return 0;
    xjap::DocManager* documents = Application::instance()->getDocManager();
    xjap::Document* document = documents ? documents->newDocument(tr("unnamed.orvt").toStdWString()) : nullptr;
    if (!document)
        return -1;
    xjdb::Database* database = document->getDatabase();
    xjdb::TransactionManagerImpl* transactions = transactionManagerOf(database);
    // Without a manager or a transaction the document is still activated, just without datum
    // planes.
    if (transactions) {
        if (xjdb::Transaction* transaction = transactions->startTransaction()) {
            createDefaultDatumPlanes(this, database, transaction);
            // The planes come with the document: no undo step, no change.
            transactions->endTransactionWithoutRecord();
            if (auto* impl = dynamic_cast<xjap::DocumentImpl*>(document))
                impl->removeFlag(xjap::kDocModified);
        }
    }
    activateDocument(document, false);
    return 0;
}

int OpenFileCommand::run()
{
    Application* application = Application::instance();
    QFileDialog dialog(application->getMainWindow(), tr("Open file"), QString(), kFileFilter);
    // Qt's own dialog is built of widgets, which a DialogScript can type into and click.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (DialogRunner::exec(dialog) != QDialog::Accepted)
        return 0;
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return 0;
    const std::wstring path = chosen.toStdWString();

    xjap::DocManager* documents = application->getDocManager();
    // A null here, from no manager or no current document, falls through to askSaveChanges, which
    // then has nothing to ask.
    auto* current = documents ? dynamic_cast<xjap::DocumentImpl*>(documents->getCurrentDocument()) : nullptr;
    // The same file, compared as typed: another spelling is another file.
    if (current && !current->isNewlyCreated() && current->getFileName() == path) {
        // Tested ahead of askSaveChanges, because saving first would overwrite the very version
        // the user may want to revert to.
        if (!current->isModified())
            return 0;
        const QString text = tr("Do you want to revert to the saved version?") + "\n" + chosen;
        const int answer = DialogRunner::showMessageBox(QMessageBox::Question, QStringLiteral("Orvex"), text,
                                                        {tr("Yes"), tr("No")}, 0, -1, application->getMainWindow());
        // Yes is index 0; No gives 1 and a box closed without a choice gives -1, so both keep the
        // edited document.
        if (answer != 0)
            return 0;
    } else if (askSaveChanges() == 1) {
        return 0;
    }
    openAndActivate(path);
    return 0;
}

int SaveFileCommand::run()
{
    // The outcome is dropped because saveDocument itself reports a failed write, and a cancelled
    // dialog needs no message.
    bool cancelled = false;
    saveDocument(false, cancelled);
    return 0;
}

int SaveAsFileCommand::run()
{
    bool cancelled = false;
    saveDocument(true, cancelled);
    return 0;
}

int openDocumentFile(const std::wstring& path)
{
    // No question about unsaved changes is asked on this path, so a caller that wants them kept
    // must call askSaveChanges first.
    openAndActivate(path);
    return 0;
}
