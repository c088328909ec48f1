/*
 * Runs the export and import commands: each checks the document or the selection, asks for a file
 * and hands its path to a format handler. The filter text from the dialog is the key that finds
 * the handler in its registry; for exports, the typed name may first switch it to another key. The
 * DXF import makes its handler itself. A run returns -1 when something it needs is missing and 0
 * on a cancel. A failed export or file import shows a message and still returns 0, while a failed
 * DXF import returns -1.
 */
#include "commands/ExchangeCommands.h"

#include "commands/DialogRunner.h"
#include "commands/Exchange.h"
#include "commands/ExchangeRegistries.h"
#include "commands/MessageBoxes.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/ShapeFile.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/Solid.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

XJRX_DEFINE_CLASS(ExportFileCommand, xjap::SimpleCommand, "ExportFileCommand")
XJRX_DEFINE_CLASS(ExportSolidCommand, xjap::SimpleCommand, "ExportSolidCommand")
XJRX_DEFINE_CLASS(ExportSketchCommand, xjap::SimpleCommand, "ExportSketchCommand")
XJRX_DEFINE_CLASS(ImportFileCommand, xjap::SimpleCommand, "ImportFileCommand")
XJRX_DEFINE_CLASS(ImportDxfCommand, xjap::SimpleCommand, "ImportDxfCommand")

namespace {

// The context FileCmds is part of the lookup, so translations of these texts must be filed under
// it.
QString tr(const char* text)
{
    return QCoreApplication::translate("FileCmds", text);
}

// What a failed import says: its cause, where the imported solid's read
// error or the path test tells one (see ImportedSolid.h), with the figures of
// the bound the read passed.
QString importFailureText(const ImportFailure& failure)
{
    // Only some cases read the figures: 1082 takes count and bound, 1084 takes bound as seconds
    // and 1088 as bytes, so code that sets one of these must fill them in that unit. Any code not
    // listed gets the general text.
    switch (failure.code) {
    case 1081:
        return tr("Import file failed: the file reader %1 cannot be started")
            .arg(QLatin1String(xj3d::kShapeReaderName));
    case 1082:
        return tr("Import file failed: the model expands to %1 sub-shapes, beyond the bound of %2")
            .arg(QString::number(failure.count), QString::number(failure.bound));
    case 1083:
        return tr("Import file failed: reading the model would cost beyond the read-cost bound");
    case 1084:
        return tr("Import file failed: the file reader passed its bound of %1 s of processor time")
            .arg(QString::number(failure.bound));
    case 1085:
        return tr("Import file failed: no permission to read the file");
    case 702:
    case 1086:
        return tr("Import file failed: no such file");
    case 703:
    case 1087:
        return tr("Import file failed: not a regular file");
    case 1088:
        return tr("Import file failed: the file is too large for the file reader (at most %1 bytes)")
            .arg(QString::number(failure.bound));
    default:
        return tr("Import file failed!");
    }
}

xjap::Document* currentDocument()
{
    xjap::DocManager* documents = Application::instance()->getDocManager();
    return documents ? documents->getCurrentDocument() : nullptr;
}

// The extensions a filter names, lower case, in order: "STEP format (*.step
// *.stp)" gives step and stp.
QStringList filterExtensions(const QString& filter)
{
    QStringList extensions;
    // Needs letters or digits right after "*.", so a filter such as "All files (*)" gives an empty
    // list.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    for (auto it = pattern.globalMatch(filter); it.hasNext();)
        extensions << it.next().captured(1).toLower();
    return extensions;
}

struct ChosenFile {
    QString path;    // empty when cancelled
    QString filter;  // the selected filter
};

// The save dialog (the platform's own where there is one) or the open dialog
// (always Qt's), parented by the main window and run through the dialog
// runner.
ChosenFile chooseFile(bool save, const QString& caption, const QString& start, const QString& filters)
{
    QFileDialog dialog(Application::instance()->getMainWindow(), caption, start, filters);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A cancel gives an empty path, the one sign callers test; value(0) gives the same if the
    // dialog returns no file.
    if (DialogRunner::exec(dialog) != QDialog::Accepted)
        return {};
    return {dialog.selectedFiles().value(0), dialog.selectedNameFilter()};
}

// The element of the one selection; null unless exactly one is selected.
const xjdb::Element* singleSelectedElement(xjdb::Database* database)
{
    xjap::SelManager* selections = Application::instance()->getSelManager();
    if (!selections || !database)
        return nullptr;
    const xjap::SelectionSet& set = selections->getSelectionSet();
    // Tested before begin() is dereferenced, since an empty set has no first item.
    if (set.count() != 1)
        return nullptr;
    return database->getElement(set.items().begin()->getElementId());
}

// The file chosen in an export dialog, with the format its name calls for;
// an empty path when cancelled.
template <class Manager>
ChosenFile chooseExportFile(const QString& caption, const QString& start, const Manager& manager)
{
    const ChosenFile chosen = chooseFile(true, caption, start, manager.filters());
    if (chosen.path.isEmpty())
        return chosen;
    // The name can call for another format than the selected one: "part.stp" typed under the BREP
    // filter comes back with the STEP filter. The candidates are the registry's own keys, so the
    // caller's find() knows whichever is picked.
    const ExportTarget target = resolveExportTarget(chosen.path, chosen.filter, manager.exporters().keys());
    return {target.path, target.filter};
}

}  // namespace

ExportTarget resolveExportTarget(const QString& typedPath, const QString& selectedFilter, const QStringList& filters)
{
    const QFileInfo info(typedPath);
    // Lower case to match filterExtensions: "Part.STP" gives "stp". The dot in "/a/v1.2/model"
    // belongs to a folder and gives nothing.
    const QString suffix = info.fileName().contains(QLatin1Char('.')) ? info.suffix().toLower() : QString();
    if (!suffix.isEmpty()) {
        // The selected filter goes first, so it is kept even if another one names the same
        // extension.
        if (filterExtensions(selectedFilter).contains(suffix))
            return {typedPath, selectedFilter};
        for (const QString& filter : filters)
            if (filterExtensions(filter).contains(suffix))
                return {typedPath, filter};
    }
    // Reached with no extension or with one that no filter names. Under the STEP filter "model"
    // becomes "model.step" and "model.v2" becomes "model.v2.step". A filter without patterns
    // leaves the name as typed.
    const QStringList extensions = filterExtensions(selectedFilter);
    if (extensions.isEmpty())
        return {typedPath, selectedFilter};
    return {typedPath + QLatin1Char('.') + extensions.first(), selectedFilter};
}

QString proposedExportPath(const QString& documentPath)
{
    const int slash = documentPath.lastIndexOf(QLatin1Char('/'));
    const int nameStart = slash + 1;
    const int dot = documentPath.lastIndexOf(QLatin1Char('.'));
    // In "/a/v1.2/model.orvt" the name starts at 8 and the dot is at 13, so the first 13
    // characters remain. In "/a/v1.2/model" the last dot, at 5, lies in a folder name, and in
    // "/a/.orvt" it is at 3, where the name starts: both stay whole. Without slash or dot the test
    // is -1 <= 0, which also keeps the name.
    if (dot <= nameStart)
        return documentPath;
    return documentPath.left(dot);
}

int ExportFileCommand::run()
{
    xjap::Document* document = currentDocument();
    if (!document || !document->getDatabase())
        return -1;
    const QString proposed = proposedExportPath(QString::fromStdWString(document->getFileName()));
    const ChosenFile chosen = chooseExportFile(tr("Export file"), proposed, ExporterManager::instance());
    if (chosen.path.isEmpty())
        return 0;
    const std::shared_ptr<Exporter> exporter = ExporterManager::instance().find(chosen.filter);
    if (!exporter)
        return -1;
    if (!exporter->exportDatabase(document->getDatabase(), chosen.path.toStdWString()))
        showCriticalMessage(tr("Export file failed!"));
    return 0;
}

int ExportSolidCommand::run()
{
    xjap::Document* document = currentDocument();
    xjdb::Database* database = document ? document->getDatabase() : nullptr;
    const xjdb::Element* element = singleSelectedElement(database);
    // The cast is only a test, made before the dialog so that no file is asked for in vain; the
    // exporter gets the element and finds the solid's shape itself.
    if (!xj3d::Solid::cast(const_cast<xjdb::Element*>(element)))
        return -1;
    const ChosenFile chosen = chooseExportFile(tr("Export solid"), QString(), ExporterManager::instance());
    if (chosen.path.isEmpty())
        return 0;
    const std::shared_ptr<Exporter> exporter = ExporterManager::instance().find(chosen.filter);
    if (!exporter)
        return -1;
    if (!exporter->exportElement(element, chosen.path.toStdWString()))
        showCriticalMessage(tr("Export solid failed!"));
    return 0;
}

int ExportSketchCommand::run()
{
    xjap::Document* document = currentDocument();
    xjdb::Database* database = document ? document->getDatabase() : nullptr;
    const auto* sketch = xj3d::Sketch::cast(const_cast<xjdb::Element*>(singleSelectedElement(database)));
    if (!sketch)
        return -1;
    // Sketch formats have a registry of their own, so a name ending in .stp is not recognised here
    // and gets .dxf added.
    const ChosenFile chosen = chooseExportFile(tr("Export sketch"), QString(), SketchExporterManager::instance());
    if (chosen.path.isEmpty())
        return 0;
    const std::shared_ptr<SketchExporter> exporter = SketchExporterManager::instance().find(chosen.filter);
    if (!exporter)
        return -1;
    if (!exporter->exportSketch(sketch, chosen.path.toStdWString()))
        showCriticalMessage(tr("Export sketch failed!"));
    return 0;
}

int ImportFileCommand::run()
{
    xjap::Document* document = currentDocument();
    if (!document || !document->getDatabase())
        return -1;
    if (ImporterManager::instance().importers().isEmpty())
        return -1;
    const ChosenFile chosen = chooseFile(false, tr("Import file"), QString(), ImporterManager::instance().filters());
    if (chosen.path.isEmpty())
        return 0;
    // The selected filter alone decides the importer; unlike in an export, the file's extension is
    // not looked at.
    const std::shared_ptr<Importer> importer = ImporterManager::instance().find(chosen.filter);
    if (!importer)
        return -1;
    ImportFailure failure;
    if (importer->importFile(document->getDatabase(), chosen.path.toStdWString(), &failure))
        return 0;
    showCriticalMessage(importFailureText(failure));
    return 0;
}

int ImportDxfCommand::run()
{
    xjap::Document* document = currentDocument();
    xjdb::Database* database = document ? document->getDatabase() : nullptr;
    if (!database)
        return -1;
    const auto* datumPlane = xj3d::DatumPlane::cast(singleSelectedElement(database));
    if (!datumPlane) {
        showWarningMessage(tr("Please first select a datum plane."));
        return 0;
    }
    // Read and checked before the dialog, so an invalid plane ends the command without asking for
    // a file.
    const xj3d::SketchPlane plane = datumPlane->getPlane();
    if (!plane.isValid())
        return -1;
    // The importer is fixed below, so this filter only narrows the file list and chosen.filter is
    // not read.
    const ChosenFile chosen = chooseFile(false, tr("Import DXF file"), QString(), tr("AutoCAD DXF format (*.dxf)"));
    if (chosen.path.isEmpty())
        return 0;
    // Started only after the dialog, so a cancel leaves no transaction open. From here on each way
    // out must close it: endTransaction on success, abortTransaction or discardImport on failure.
    xjdb::TransactionManager* transactions = database->getTransactionManager();
    xjdb::Transaction* transaction = transactions ? transactions->startTransaction() : nullptr;
    if (!transaction)
        return -1;
    xj3d::Sketch* sketch = nullptr;
    if (xj3d::Sketch::create(database, plane, sketch) != 0 || !sketch) {
        transactions->abortTransaction();
        showCriticalMessage(tr("Import DXF file failed!"));
        return -1;
    }
    SketchImporter::addCreated(transaction, sketch);
    if (!DxfSketchImporter().importSketch(transaction, sketch, chosen.path.toStdWString())) {
        // Everything the import made goes with the transaction.
        SketchImporter::discardImport(transactions, sketch);
        showCriticalMessage(tr("Import DXF file failed!"));
        return -1;
    }
    transactions->endTransaction();
    return 0;
}
