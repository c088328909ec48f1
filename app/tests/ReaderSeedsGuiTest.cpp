// The inputs the fuzz targets found faults with (fuzz/regressions) and the
// damaged BREP sample of Open CASCADE, given to the program's own commands
// in the main window: "OpenFile" for documents and stored shape tokens,
// "ImportFile" for STEP and BREP text, "ImportDXF" for DXF files, and text
// typed into a property field for the expression fields. A read that fails
// shows the command's usual message and leaves the current document and its
// undo history as they were; nothing crashes or hangs.

#include "CommandBaseTestSupport.h"

#include "commands/DxfSketchImporter.h"
#include "commands/TransactionUtils.h"
#include "dialogs/FieldParsing.h"
#include "shell/PropertyEditorWidget.h"
#include "shell/PropertyEdits.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Encodings.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchPlane.h>
#include <xjap/DocumentImpl.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/ParameterValue.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <orvextest/ModelBuilder.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using cmdbasetest::AppTest;
using cmdbasetest::choosing;
using cmdbasetest::waitFor;

const char* const kFaceSample = "/usr/share/opencascade/data/occ/face1.brep";

// The seeds of one fuzz target, in name order.
QStringList seedsOf(const char* target)
{
    const QDir folder(QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/regressions/") + QLatin1String(target));
    QStringList files;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample with the type digit of its first edge's first curve
// representation changed from 1 to 3, which kept the BREP reader looping.
QByteArray damagedFaceSample()
{
    QByteArray text = bytesOf(QString::fromLatin1(kFaceSample));
    const int edge = text.indexOf("\nEd\n");
    const int representation = edge < 0 ? -1 : text.indexOf('\n', edge + 4);
    if (representation < 0 || text.at(representation + 1) != '1')
        return QByteArray();
    text[representation + 1] = '3';
    return text;
}

// A current document holding the default TOP plane and an extruded square
// (two undo steps), the plane selected for "ImportDXF".
class ReaderSeedsTest : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        freshDocument();
    }
    void TearDown() override
    {
        app->getSelManager()->deselectAll();
        app->getSelManager()->applyPendingChanges();
    }

    void freshDocument()
    {
        document = AppTest::freshDocument();
        db = document->getDatabase();
        ASSERT_NE(db, nullptr);
        orvextest::ModelBuilder model(*db);
        model.inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::DatumPlane* plane = nullptr;
            model.added(leaf, xj3d::DatumPlane::create(db, xj3d::SketchPlane(), plane), plane);
            topPlane = plane->getId();
        });
        block = model.extrudedRectangle(0, 0, 10, 10, 5, false, xjdb::ElementId());
    }

    xjdb::TransactionManagerImpl& manager() const { return *xjdb::DatabaseImpl::of(db)->getTransactionManager(); }

    size_t elementCount() const
    {
        size_t count = 0;
        for (auto it = db->newIterator(); !it->done(); it->next())
            ++count;
        return count;
    }

    void select(const xjdb::ElementId& id)
    {
        xjap::SelManager* selections = app->getSelManager();
        selections->selectOnly(xjap::Selection(id));
        selections->applyPendingChanges();
        ASSERT_EQ(selections->getSelectionSet().count(), 1);
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Runs the command on the chosen file. A failure shows `message` after
    // the file dialog (and, for "OpenFile", the question whether to save the
    // changes, answered "No") and changes nothing; a success adds one undo
    // step or, for "OpenFile", makes the file the current document. True
    // when the command failed.
    bool run(const char* command, const QString& filter, const QString& path, const char* context,
             const char* message, const std::function<void(xjdb::Database*)>& opened = {})
    {
        SCOPED_TRACE(path.toStdString());
        const bool opening = QByteArray(command) == "OpenFile";
        const size_t before = elementCount();
        const size_t undoSteps = manager().getUndoStack().size();
        xjap::Document* current = document;
        // Asked whether to save the changes only when there are any.
        auto* impl = dynamic_cast<xjap::DocumentImpl*>(current);
        const bool asked = opening && impl && impl->isModified();
        DialogScript script;
        script.answer(choosing(filter, path));
        if (asked)
            script.click(QStringLiteral("No"));
        script.click(QMessageBox::Ok);
        app->executeCommand(command);
        const size_t dialogs = asked ? 2u : 1u;
        EXPECT_TRUE(script.shown().size() == dialogs || script.shown().size() == dialogs + 1);
        if (script.shown().size() == dialogs + 1) {
            // An import refused for a bound says which: the read cost, or the
            // shape-size bound with the count and the bound.
            const QString shown = script.shown().back().text;
            const QString costly = QCoreApplication::translate(
                "FileCmds", "Import file failed: reading the model would cost beyond the read-cost bound");
            const QString beyond =
                QCoreApplication::translate(
                    "FileCmds", "Import file failed: the model expands to %1 sub-shapes, beyond the bound of %2")
                    .section(QStringLiteral("%1"), 0, 0);
            const bool bound = QByteArray(command) == "ImportFile" && (shown == costly || shown.startsWith(beyond));
            if (!bound)
                EXPECT_EQ(shown, QCoreApplication::translate(context, message));
            EXPECT_EQ(script.shown().back().icon, QMessageBox::Critical);
            EXPECT_EQ(app->getDocManager()->getCurrentDocument(), current);
            EXPECT_EQ(elementCount(), before);
            EXPECT_EQ(manager().getUndoStack().size(), undoSteps);
            EXPECT_EQ(manager().getCurrentTransaction(), nullptr);
            return true;
        }
        if (opening) {
            xjap::Document* now = app->getDocManager()->getCurrentDocument();
            EXPECT_NE(now, current);
            if (opened && now)
                opened(now->getDatabase());
            freshDocument();
        } else {
            EXPECT_EQ(manager().getUndoStack().size(), undoSteps + 1);
        }
        return false;
    }

    QTemporaryDir folder;
    xjap::Document* document = nullptr;
    xjdb::Database* db = nullptr;
    xjdb::ElementId topPlane;
    xjdb::ElementId block;
};

TEST_F(ReaderSeedsTest, ShapeTextFailsImportFileOrImports)
{
    const QByteArray damaged = damagedFaceSample();
    if (!damaged.isEmpty())
        EXPECT_TRUE(run("ImportFile", QStringLiteral("BREP format (*.brep)"), write("damaged_face1.brep", damaged),
                        "FileCmds", "Import file failed!"));
    std::vector<std::pair<QString, QString>> files;  // filter, path
    for (const QString& seed : seedsOf("shape")) {
        const QByteArray bytes = bytesOf(seed);
        const QString name = QFileInfo(seed).fileName();
        if (bytes.startsWith('B'))
            files.emplace_back(QStringLiteral("BREP format (*.brep)"), write(name + ".brep", bytes.mid(1)));
        else if (bytes.startsWith('S'))
            files.emplace_back(QStringLiteral("STEP format (*.step *.stp)"), write(name + ".step", bytes.mid(1)));
    }
    for (const auto& file : files)
        run("ImportFile", file.first, file.second, "FileCmds", "Import file failed!");
}

TEST_F(ReaderSeedsTest, DocumentsAndStoredShapesFailOpenFileOrOpen)
{
    QStringList files;
    for (const QString& seed : seedsOf("document"))
        files << write(QFileInfo(seed).fileName() + ".orvt", bytesOf(seed));
    const int documents = files.size();
    // Stored shape tokens, the damaged sample's among them, as the shape of
    // an imported solid: the document opens with an empty solid.
    std::vector<QByteArray> tokens;
    const QByteArray damaged = damagedFaceSample();
    if (!damaged.isEmpty())
        tokens.push_back(QByteArray::fromStdString(xj3d::base64Encode(damaged.toStdString())));
    for (const QString& seed : seedsOf("shape")) {
        const QByteArray bytes = bytesOf(seed);
        if (!bytes.isEmpty() && !bytes.startsWith('B') && !bytes.startsWith('S') && !bytes.contains(' ') &&
            !bytes.contains('\n'))
            tokens.push_back(bytes);
    }
    for (size_t i = 0; i < tokens.size(); ++i)
        files << write(QStringLiteral("token%1.orvt").arg(i),
                       "XJORT\n0 9 0\nELEMENTS\n1\nxj3d::ImportedSolid 1001 0 0 0 0 " +
                           QByteArray::fromStdString(xj3d::wstringToBase64(L"/tmp/shape.brep")) + " " + tokens[i] +
                           " #\nENDELEMS\nEOF\n");
    ASSERT_FALSE(files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        const bool failed = run("OpenFile", QString(), files[i], "MessageBox", "Invalid file!");
        if (i >= documents)
            EXPECT_FALSE(failed) << "a document with an unreadable stored shape opens";
    }
}

// The crafted files that took the program down, froze it or took
// gigabytes: STEP representations mapping themselves, entity numbers defined
// twice beside damaged statements, BREP text with counts
// of 1e8, fail "ImportFile" with its message; a document with a sketch
// plane at 1e308 fails "OpenFile" as a damaged document, one whose stored
// shape has such counts opens without that shape.
TEST_F(ReaderSeedsTest, CraftedFilesFailTheirCommandsAndLeaveTheDocument)
{
    const QString folder = QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/regressions/");
    for (const char* seed :
         {"step_mapped_item_maps_its_own_representation", "step_mapped_items_map_each_other",
          "step_numbers_defined_twice_beside_damaged_statements", "brep_polygon3d_of_1e8_nodes",
          "brep_bspline_curve_of_1e8_poles",
          "brep_location_product_raised_to_1e8", "step_trimmed_curve_trims_itself", "step_oriented_edge_of_itself",
          "step_surfaces_offsetting_each_other", "step_composite_curves_doubling_16_levels",
          "step_assembly_doubling_22_levels", "step_lists_nested_1000_deep", "step_bspline_knot_multiplicity_2e9",
          "brep_compounds_doubling_62_levels_on_a_vertex", "brep_compounds_nested_2000_deep"}) {
        SCOPED_TRACE(seed);
        const QByteArray bytes = bytesOf(folder + "shape/" + QLatin1String(seed));
        ASSERT_FALSE(bytes.isEmpty());
        const bool step = bytes.startsWith('S');
        const QString path = write(QLatin1String(seed) + (step ? ".step" : ".brep"), bytes.mid(1));
        EXPECT_TRUE(run("ImportFile",
                        step ? QStringLiteral("STEP format (*.step *.stp)") : QStringLiteral("BREP format (*.brep)"),
                        path, "FileCmds", "Import file failed!"));
    }
    const QString farAway = write(QStringLiteral("far_away.orvt"),
                                  bytesOf(folder + QStringLiteral("document/sketch_plane_origin_1e308")));
    EXPECT_TRUE(run("OpenFile", QString(), farAway, "MessageBox", "Invalid file!"));
    for (const char* seed : {"stored_shape_polygon3d_of_1e8_nodes", "stored_shape_compounds_doubling_62_levels",
                             "stored_shape_compounds_nested_2000_deep"}) {
        SCOPED_TRACE(seed);
        const QString stored = write(QStringLiteral("stored.orvt"),
                                     bytesOf(folder + QStringLiteral("document/") + QLatin1String(seed)));
        // The imported solid is there, without a shape, and says why.
        const auto emptySolid = [](xjdb::Database* opened) {
            auto* solid = xj3d::ImportedSolid::cast(opened->getElement(xjdb::ElementId(1001u)));
            ASSERT_NE(solid, nullptr);
            EXPECT_TRUE(solid->getShape().IsNull());
            EXPECT_EQ(rebuildErrorOf(opened, solid->getId()), 101u);
        };
        EXPECT_FALSE(run("OpenFile", QString(), stored, "MessageBox", "Invalid file!", emptySolid));
    }
}

TEST_F(ReaderSeedsTest, DxfFilesFailImportDxfOrImport)
{
    for (const QString& seed : seedsOf("dxf")) {
        select(topPlane);
        run("ImportDXF", QStringLiteral("AutoCAD DXF format (*.dxf)"),
            write(QFileInfo(seed).fileName() + ".dxf", bytesOf(seed)), "FileCmds", "Import DXF file failed!");
    }
}

// Every seed's text typed into the extrusion's depth field of the main
// window's property editor: refused with a critical message or silently, the
// old text back and nothing changed; or stored as a finite depth.
TEST_F(ReaderSeedsTest, ExpressionsTypedIntoAPropertyField)
{
    QStringList texts = {QStringLiteral("=1/0"), QStringLiteral("=sqrt(-1)"), QStringLiteral("=t*")};
    for (const QString& seed : seedsOf("expression")) {
        QString text = QString::fromUtf8(bytesOf(seed).mid(2));
        text.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")));
        texts << text;
    }
    PropertyEditorWidget* editor = app->getPropertyEditor();
    ASSERT_NE(editor, nullptr);
    select(block);
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ParamLineEdit* field = nullptr;
        ASSERT_TRUE(waitFor([&] {
            for (auto* edit : editor->findChildren<ParamLineEdit*>())
                if (edit->getParamName() == "Depth" && edit->isVisible())
                    field = edit;
            return field != nullptr;
        }));
        const QString shown = field->text();
        const double depth = db->getElement(block)->getParameterValue("Depth")->asDouble();
        const size_t undoSteps = manager().getUndoStack().size();
        DialogScript script;
        script.click(QMessageBox::Ok);
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window(), 20000));
        field->setFocus();
        ASSERT_TRUE(waitFor([field] { return field->hasFocus(); }));
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        const double now = db->getElement(block)->getParameterValue("Depth")->asDouble();
        EXPECT_TRUE(std::isfinite(now));
        EXPECT_EQ(manager().getCurrentTransaction(), nullptr);
        if (now == depth && manager().getUndoStack().size() == undoSteps) {
            EXPECT_LE(script.shown().size(), 1u);
            if (!script.shown().empty())
                EXPECT_EQ(script.shown().front().icon, QMessageBox::Critical);
            EXPECT_EQ(field->text(), shown);
        } else {
            // Accepted: one undo step; put the depth back by undoing it.
            EXPECT_EQ(manager().getUndoStack().size(), undoSteps + 1);
            EXPECT_EQ(0, app->executeCommand("Undo"));
        }
    }
}

// The seeds through the entries the fuzz targets call, without windows: the
// first byte of an expression seed picks the field as there.
TEST(ReaderSeedEntries, ExpressionSeedsGiveFiniteValuesOrRefusals)
{
    for (const QString& seed : seedsOf("expression")) {
        SCOPED_TRACE(seed.toStdString());
        const QByteArray bytes = bytesOf(seed);
        if (bytes.size() < 2)
            continue;
        const QString text = QString::fromUtf8(bytes.mid(2));
        const std::unique_ptr<xjdb::ParameterValue> kinds[] = {
            xjdb::ParameterValue::createIntegerUPtr(0), xjdb::ParameterValue::createDoubleUPtr(0.0)};
        for (const auto& kind : kinds) {
            const ParsedParameter parsed = parseParameterText(*kind, text);
            if (parsed.value && parsed.value->isDouble())
                EXPECT_TRUE(std::isfinite(parsed.value->asDouble()));
        }
        const QStringList fields = (text + "\n\n\n").split('\n');
        const EquationSamples samples =
            sampleEquation(fields[0], fields[1], fields[2], fields[3], 1 + uchar(bytes[1]) % 120, 3, 100);
        for (const xjge::Vector2& point : samples.points)
            EXPECT_TRUE(std::isfinite(point.x()) && std::isfinite(point.y()));
        EXPECT_TRUE(samples.ok || samples.points.empty());
    }
}

TEST(ReaderSeedEntries, DxfSeedsImportOrLeaveNothing)
{
    for (const QString& seed : seedsOf("dxf")) {
        SCOPED_TRACE(seed.toStdString());
        xjdb::Database database;
        auto& manager = *xjdb::DatabaseImpl::of(&database)->getTransactionManager();
        xjdb::Transaction* leaf = manager.startTransaction();
        ASSERT_NE(leaf, nullptr);
        xj3d::Sketch* sketch = nullptr;
        ASSERT_EQ(xj3d::Sketch::create(&database, xj3d::SketchPlane(), sketch), 0);
        leaf->addElement(sketch);
        const QByteArray bytes = bytesOf(seed);
        if (DxfSketchImporter().importSketchText(leaf, sketch, std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
            EXPECT_EQ(manager.endTransaction(), 0);
        } else {
            SketchImporter::discardImport(&manager, sketch);
            EXPECT_TRUE(database.newIterator()->done());
        }
    }
}

}  // namespace
