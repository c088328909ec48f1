#include "commands/DocumentSaving.h"

#include "commands/DialogRunner.h"
#include "commands/MessageBoxes.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"

#include <xjap/DocManager.h>
#include <xjap/DocumentImpl.h>

#include <QCoreApplication>
#include <QFileDialog>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FileCmds", text);
}

xjap::DocumentImpl* currentDocument()
{
    xjap::DocManager* documents = Application::instance()->getDocManager();
    return documents ? dynamic_cast<xjap::DocumentImpl*>(documents->getCurrentDocument()) : nullptr;
}

}  // namespace

int askSaveChanges()
{
    xjap::DocumentImpl* document = currentDocument();
    if (!document || !document->isModified())
        return 0;
    const QString text =
        tr("Do you want to save the changes to") + "\n" + QString::fromStdWString(document->getFileName()) + "?";
    const int answer = DialogRunner::showMessageBox(QMessageBox::Question, QStringLiteral("Orvex"), text,
                                                    {tr("Yes"), tr("No"), tr("Cancel")}, 0, -1,
                                                    Application::instance()->getMainWindow());
    if (answer == 1)
        return 0;
    if (answer != 0)
        return 1;
    bool cancelled = false;
    // Going on after a failed write would drop the changes the user just
    // asked to keep; saveDocument has told the user why.
    return saveDocument(false, cancelled) ? 0 : 1;
}

bool saveDocument(bool saveAs, bool& cancelled)
{
    cancelled = false;
    xjap::DocumentImpl* document = currentDocument();
    if (!document)
        return false;
    QString path = QString::fromStdWString(document->getFileName());
    MainWindow* window = Application::instance()->getMainWindow();
    if (saveAs || document->isNewlyCreated()) {
        QFileDialog dialog(window, tr("Save file"), path, QStringLiteral("orvt files(*.orvt)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name without an extension gets ".orvt": the Open dialog's filter
        // would hide the file otherwise.
        dialog.setDefaultSuffix(QStringLiteral("orvt"));
        if (DialogRunner::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty()) {
            cancelled = true;
            return false;
        }
        path = dialog.selectedFiles().value(0);
    }
    if (!Application::instance()->getDocManager()->saveDocument(document, path.toStdWString())) {
        // The one report of a failed write, whoever asked for the save.
        showCriticalMessage(tr("Save file failed!"));
        return false;
    }
    if (window)
        window->setWindowTitle(path);
    return true;
}
