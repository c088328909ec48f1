#pragma once

#include "commands/OneShotCommand.h"

#include <QString>
#include <QStringList>

// All top-level solids of the document to one STEP, IGES, BREP or STL file.
class ExportFileCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(ExportFileCommand);
    int run() override;
};

// The one selected solid (a selected face stands for its solid).
class ExportSolidCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(ExportSolidCommand);
    int run() override;
};

// The one selected sketch, through the sketch exporters.
class ExportSketchCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(ExportSketchCommand);
    int run() override;
};

// A STEP or BREP file as a new imported solid.
class ImportFileCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(ImportFileCommand);
    int run() override;
};

// A DXF file as a new sketch on the selected datum plane, in one undo step.
class ImportDxfCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(ImportDxfCommand);
    int run() override;
};

// The export path proposed for a document: its path without the extension of
// the file name ("/a/v1.2/model.orvt" gives "/a/v1.2/model"); a name without
// a dot, or whose only dot leads it, is kept whole.
QString proposedExportPath(const QString& documentPath);

// Where an export goes and in which format, from the name the user typed and
// the filter selected in the dialog. A typed extension that one of the
// filters names picks that filter (the name is kept); any other name gets the
// selected filter's first extension. `filters` are the dialog's filters,
// each ending in its patterns, as "STEP format (*.step *.stp)".
struct ExportTarget {
    QString path;
    QString filter;
};
ExportTarget resolveExportTarget(const QString& typedPath, const QString& selectedFilter, const QStringList& filters);
