#include "CommandBaseTestSupport.h"
#include "DialogTestSupport.h"

#include "commands/Exchange.h"
#include "commands/ExchangeCommands.h"
#include "commands/ExchangeRegistries.h"
#include "platform/OsgGLWidget.h"
#include "shell/CmdActionMgr.h"
#include "shell/ExecuteCommandEvent.h"
#include "shell/FeatureTreeWidget.h"
#include "shell/PropertyEditorWidget.h"
#include "shell/PropertyEdits.h"
#include "scene/BoxSelectRectangle.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "shell/ShapeReadWait.h"

#include "ShapeReader.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Extrusion.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/SolidImpl.h>
#include <xj3d/ShapeFile.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xjap/CmdStack.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Iterator.hxx>

#include <orvextest/FileSizeLimit.h>
#include <orvextest/ShapeCheck.h>
#include <orvextest/TestData.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <osgGA/EventQueue>
#include <osgViewer/GraphicsWindow>
#include <osgViewer/View>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using cmdbasetest::AppTest;

// The block's edges, from which the volume 10 * 20 * 5 = 1000 and the area 2 * (200 + 50 + 100) =
// 700 follow.
constexpr double kLength = 10.0, kWidth = 20.0, kDepth = 5.0;
constexpr double kVolume = kLength * kWidth * kDepth;
constexpr double kArea = 2 * (kLength * kWidth + kLength * kDepth + kWidth * kDepth);

using orvextest::countOf;
using orvextest::volumeOf;

// Surface properties give the area as the "mass". This needs faces but no solid, so it also
// measures a shape that comes back as loose faces.
double areaOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that can't be opened reads as empty, so comparing it with earlier non-empty content
    // fails as it should.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers a file dialog the way a user does: picks the filter, enters the
// path into the file-name field and presses Return.
DialogRunner::Answer choosing(const QString& filter, const QString& path)
{
    // The strings are captured by value because the answer runs later, when the dialog is open. A
    // failed ASSERT leaves only this lambda, and the dialog then stays unanswered by it.
    return [filter, path](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        const int index = types->findText(filter);
        // findText gives -1 for a filter the dialog doesn't offer, so a changed filter text shows
        // up here.
        ASSERT_GE(index, 0) << filter.toStdString();
        // The filter is chosen before the name is entered: in a save dialog Qt can rewrite the
        // suffix of a name already present when the filter changes.
        types->setCurrentIndex(index);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Set whole rather than typed key by key: typing opens the completer,
        // whose popup would take the Return while the folder still loads.
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    };
}

// The current document with an extruded 10 x 20 rectangle, 5 deep.
class ExchangeTest : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The new document holds no elements, which CancelledDialogsChangeNothing relies on when
        // it expects a count of 0.
        db = freshDocument()->getDatabase();
        ASSERT_NE(db, nullptr);
    }

    xjdb::TransactionManagerImpl& manager() const { return *xjdb::DatabaseImpl::of(db)->getTransactionManager(); }

    // Builds a sketch, its four lines and the extrusion in a single transaction, six elements in
    // all. The checks are EXPECTs because a gtest ASSERT can't be used in a function that returns
    // a value; a caller that needs the block has to look at the result.
    xj3d::Extrusion* makeBlock()
    {
        xjdb::Transaction* leaf = manager().startTransaction();
        EXPECT_NE(leaf, nullptr);
        xj3d::Sketch* sketch = nullptr;
        EXPECT_EQ(xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch), 0);
        EXPECT_EQ(leaf->addElement(sketch), 0);
        // A line starts where the one before it ends, and the last returns to the origin, so the
        // profile is a closed loop that can be extruded into a solid.
        const std::array<std::array<double, 4>, 4> lines = {{{0, 0, kLength, 0},
                                                             {kLength, 0, kLength, kWidth},
                                                             {kLength, kWidth, 0, kWidth},
                                                             {0, kWidth, 0, 0}}};
        for (const auto& l : lines) {
            xj3d::SketchLine* line = nullptr;
            EXPECT_EQ(xj3d::SketchLine::create(db, xjge::Vector2(l[0], l[1]), xjge::Vector2(l[2], l[3]), line), 0);
            EXPECT_EQ(leaf->addElement(line), 0);
            EXPECT_EQ(sketch->addEntity(line), 0);
        }
        xj3d::Extrusion* block = nullptr;
        EXPECT_EQ(xj3d::Extrusion::create(db, sketch, kDepth, block), 0);
        EXPECT_EQ(leaf->addElement(block), 0);
        EXPECT_EQ(manager().endTransaction(), 0);
        // The shape is read after the transaction has ended, since it is derived from the sketch
        // and the depth rather than set here.
        EXPECT_NEAR(volumeOf(block->getShape()), kVolume, 1e-6);
        return block;
    }

    QString file(const QString& name) const { return folder.filePath(name); }
    std::wstring wide(const QString& name) const { return file(name).toStdWString(); }

    // Everything in the folder except the given files.
    QStringList strayFiles(const QStringList& expected) const
    {
        // Hidden files are listed too, so a temporary file with a leading dot that an exporter
        // left behind is found. Folders are not listed and need no mention in `expected`.
        QStringList found = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : expected)
            found.removeAll(name);
        return found;
    }

    // Runs an import command whose file dialog `answer` works; the import
    // fails with its message and leaves the document as it was.
    void expectFailedImport(const char* command, int code, const DialogRunner::Answer& answer, const char* message)
    {
        // Counts taken before the command, to be compared after it; the caller may already have
        // elements and undo steps in the document.
        const size_t before = elementCount();
        const size_t undoSteps = manager().getUndoStack().size();
        // The answers are queued in the order the dialogs appear: first the file dialog, then the
        // failure message. executeCommand returns once both are closed.
        DialogScript script;
        script.answer(answer);
        script.click(QMessageBox::Ok);
        EXPECT_EQ(code, app->executeCommand(command));
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown().back().text, QCoreApplication::translate("FileCmds", message));
        EXPECT_EQ(script.shown().back().icon, QMessageBox::Critical);
        EXPECT_EQ(elementCount(), before);
        EXPECT_EQ(manager().getUndoStack().size(), undoSteps);
        // An import that was rolled back must not be offered for redo. This also means that a
        // caller can't have undone anything beforehand.
        EXPECT_FALSE(manager().canRedo());
        // A transaction left open would take in whatever the next command changes.
        EXPECT_EQ(manager().getCurrentTransaction(), nullptr);
    }

    size_t elementCount() const
    {
        size_t count = 0;
        for (auto it = db->newIterator(); !it->done(); it->next())
            ++count;
        return count;
    }

    // The folder and its content are deleted with the fixture, so tests can't see one another's
    // files.
    QTemporaryDir folder;
    xjdb::Database* db = nullptr;
};

// ------------------------------------------------------------ exporters

TEST_F(ExchangeTest, StepAndBrepExportsReadBackAsTheSameSolid)
{
    makeBlock();
    const struct {
        const char* name;
        std::shared_ptr<Exporter> exporter;
    } cases[] = {{"block.step", std::make_shared<StepExporter>()}, {"block.brep", std::make_shared<BrepExporter>()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.exporter->exportDatabase(db, wide(c.name)));
        TopoDS_Shape shape;
        if (QString(c.name).endsWith(".step")) {
            STEPControl_Reader reader;
            ASSERT_EQ(reader.ReadFile(file(c.name).toUtf8().constData()), IFSelect_RetDone);
            // OneShape gathers what has been transferred, so the roots have to be transferred
            // first; reading the file alone gives no shape.
            reader.TransferRoots();
            shape = reader.OneShape();
        } else {
            BRep_Builder builder;
            ASSERT_TRUE(BRepTools::Read(shape, file(c.name).toUtf8().constData(), builder));
        }
        EXPECT_EQ(countOf(shape, TopAbs_SOLID), 1);
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        // The tolerance is relative: 1e-6 of 1000 allows a difference of 0.001.
        EXPECT_NEAR(volumeOf(shape), kVolume, 1e-6 * kVolume);
        EXPECT_EQ(countOf(shape, TopAbs_FACE), 6);
    }
    // Neither exporter may leave a temporary file beside its result.
    EXPECT_TRUE(strayFiles({"block.step", "block.brep"}).isEmpty());
}

// The result is checked by its faces and their total area of 700, not by a volume, so the test
// holds even if the faces come back without a solid around them.
TEST_F(ExchangeTest, IgesExportReadsBackAsSixFacesOfTheSameArea)
{
    xj3d::Extrusion* block = makeBlock();
    ASSERT_TRUE(IgesExporter().exportElement(block, wide("block.igs")));
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(file("block.igs").toUtf8().constData()), IFSelect_RetDone);
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    EXPECT_EQ(countOf(shape, TopAbs_FACE), 6);
    EXPECT_NEAR(areaOf(shape), kArea, 1e-6 * kArea);
}

// A closed triangle mesh read from a binary STL file.
struct StlMesh {
    QByteArray header;
    uint32_t count = 0;
    // The twelve floats of a facet are its normal at 0 to 2, then the three corners at 3 to 5, 6
    // to 8 and 9 to 11.
    std::vector<std::array<float, 12>> facets;
};

// Takes the file apart by the binary STL layout: 80 bytes of header, a 4-byte count, then 50 bytes
// for a facet. The count is kept as stored, beside the facets really found, so that the test can
// compare the two.
StlMesh readStl(const QByteArray& bytes)
{
    StlMesh mesh;
    // Too short for a header and a count: the mesh stays empty with a count of 0, which the test
    // refuses.
    if (bytes.size() < 84)
        return mesh;
    mesh.header = bytes.left(80);
    std::memcpy(&mesh.count, bytes.constData() + 80, 4);
    // A record cut off at the end is not read, so a truncated file has fewer facets than its count
    // says.
    for (qsizetype at = 84; at + 50 <= bytes.size(); at += 50) {
        std::array<float, 12> facet;
        // Copies the 48 bytes of floats and leaves the two attribute bytes. memcpy is needed
        // because the records don't lie on float boundaries; the number is taken as stored, which
        // suits a little-endian machine.
        std::memcpy(facet.data(), bytes.constData() + at, 48);
        mesh.facets.push_back(facet);
    }
    return mesh;
}

TEST_F(ExchangeTest, StlIsABinaryClosedMeshOfTheSolidsVolume)
{
    makeBlock();
    ASSERT_TRUE(StlExporter().exportDatabase(db, wide("block.stl")));
    const QByteArray bytes = bytesOf(file("block.stl"));
    const StlMesh mesh = readStl(bytes);
    EXPECT_TRUE(mesh.header.startsWith("STL Exported by ORVEX["));
    // Building the array from a char pointer stops at the first NUL, so this looks at the end of
    // the text and not at the end of the 80 bytes.
    EXPECT_TRUE(QByteArray(mesh.header.constData()).endsWith("]."));
    // From the length of kStlHeaderText on, the header is filled with NULs up to byte 80.
    EXPECT_EQ(mesh.header.mid(int(std::strlen(kStlHeaderText))), QByteArray(80 - int(std::strlen(kStlHeaderText)), '\0'));
    ASSERT_GT(mesh.count, 0u);
    // Rules out both missing and trailing bytes: twelve facets, for example, have to make 84 + 600
    // = 684 bytes.
    EXPECT_EQ(bytes.size(), qsizetype(84 + 50 * mesh.count));
    ASSERT_EQ(mesh.facets.size(), mesh.count);
    // Every edge is shared by two triangles running it in opposite senses,
    // and the signed volume is the solid's.
    using Point = std::array<float, 3>;
    // Keyed by start and end, so an edge and its reverse are separate entries. Comparing floats
    // exactly works because triangles that meet have to store the same corner with the same bits.
    std::map<std::pair<Point, Point>, int> edges;
    double volume = 0.0;
    for (const auto& f : mesh.facets) {
        const Point p[3] = {{f[3], f[4], f[5]}, {f[6], f[7], f[8]}, {f[9], f[10], f[11]}};
        for (int i = 0; i < 3; ++i)
            ++edges[{p[i], p[(i + 1) % 3]}];
        // The signed volume of the tetrahedron between the origin and the facet. Over a closed
        // mesh whose facets face outward, the parts outside the solid cancel and the sum is its
        // volume; facing inward it would be negative. The products are taken in double so that
        // float rounding doesn't add up.
        volume += (double(p[0][0]) * (double(p[1][1]) * p[2][2] - double(p[1][2]) * p[2][1]) -
                   double(p[0][1]) * (double(p[1][0]) * p[2][2] - double(p[1][2]) * p[2][0]) +
                   double(p[0][2]) * (double(p[1][0]) * p[2][1] - double(p[1][1]) * p[2][0])) / 6.0;
        // Unit normals for the block's axis-aligned faces.
        EXPECT_NEAR(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2], 1.0, 1e-6);
    }
    for (const auto& [edge, count] : edges) {
        // A direction that occurs twice means two triangles disagree about their orientation, and
        // a missing reverse means a hole in the mesh.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
    }
    // Coarser than for the exact formats because the corners are stored as floats: 0.1 percent of
    // 1000 allows a difference of 1.
    EXPECT_NEAR(volume, kVolume, 1e-3 * kVolume);
}

TEST_F(ExchangeTest, StlOfADocumentWithoutSolidsWritesNothing)
{
    // With nothing to mesh the export reports failure, and it must not create an empty file
    // either.
    EXPECT_FALSE(StlExporter().exportDatabase(db, wide("empty.stl")));
    EXPECT_FALSE(QFile::exists(file("empty.stl")));
    EXPECT_TRUE(strayFiles({}).isEmpty());
}

using orvextest::FileSizeLimit;

TEST_F(ExchangeTest, AFailedExportLeavesThePreviousFileUntouched)
{
    xj3d::Extrusion* block = makeBlock();
    const struct {
        const char* name;
        std::shared_ptr<Exporter> exporter;
    } cases[] = {{"good.step", std::make_shared<StepExporter>()},
                 {"good.brep", std::make_shared<BrepExporter>()},
                 {"good.igs", std::make_shared<IgesExporter>()},
                 {"good.stl", std::make_shared<StlExporter>()}};
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.step"));
    QStringList names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files of earlier formats stay in the folder, so the list of expected names grows
        // with the loop.
        names << c.name;
        ASSERT_TRUE(c.exporter->exportElement(block, wide(c.name)));
        const QByteArray good = bytesOf(file(c.name));
        // Makes sure there is enough content for half of it to be a real break in the middle of
        // the file.
        ASSERT_GT(good.size(), 600);
        {
            // The disk fills up in the middle of the new file.
            FileSizeLimit limit(static_cast<rlim_t>(good.size() / 2));
            EXPECT_FALSE(c.exporter->exportElement(block, wide(c.name)));
        }
        // Comparing the bytes shows that the new content never went into the old file: writing
        // straight over it would have left it shortened to half.
        EXPECT_EQ(bytesOf(file(c.name)), good);
        EXPECT_FALSE(c.exporter->exportElement(block, wide("missing/") + std::wstring(c.name, c.name + std::strlen(c.name))));
        // The target name is taken by a folder, which the export must neither replace nor fill.
        EXPECT_FALSE(c.exporter->exportElement(block, wide("folder.step")));
        EXPECT_TRUE(QFileInfo(file("folder.step")).isDir());
        EXPECT_TRUE(strayFiles(names).isEmpty()) << strayFiles(names).join(", ").toStdString();
    }
    EXPECT_FALSE(QDir(file("missing")).exists());
    // A temporary file written into the folder would escape strayFiles, which doesn't look inside
    // folders, so the folder is checked separately.
    EXPECT_TRUE(QDir(file("folder.step")).isEmpty());
}

TEST_F(ExchangeTest, AFailedSketchExportLeavesThePreviousFileUntouched)
{
    makeBlock();
    const xj3d::Sketch* sketch = nullptr;
    // makeBlock creates one sketch, so the last one found is the block's profile.
    for (auto it = db->newIterator(); !it->done(); it->next())
        if (const auto* found = xj3d::Sketch::cast(db->getElement(it->item())))
            sketch = found;
    ASSERT_NE(sketch, nullptr);
    DxfSketchExporter exporter;
    ASSERT_TRUE(exporter.exportSketch(sketch, wide("good.dxf")));
    const QByteArray good = bytesOf(file("good.dxf"));
    ASSERT_GT(good.size(), 2000);
    {
        // The disk fills up in the middle of the new file.
        FileSizeLimit limit(static_cast<rlim_t>(good.size() / 2));
        EXPECT_FALSE(exporter.exportSketch(sketch, wide("good.dxf")));
    }
    EXPECT_EQ(bytesOf(file("good.dxf")), good);
    EXPECT_FALSE(exporter.exportSketch(sketch, wide("missing/sketch.dxf")));
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.dxf"));
    EXPECT_FALSE(exporter.exportSketch(sketch, wide("folder.dxf")));
    EXPECT_TRUE(QDir(file("folder.dxf")).isEmpty());
    EXPECT_TRUE(strayFiles({"good.dxf"}).isEmpty()) << strayFiles({"good.dxf"}).join(", ").toStdString();

    // Through the command, the user is told.
    xjap::SelManager* selections = app->getSelManager();
    selections->deselectAll();
    selections->select(xjap::Selection(sketch->getId()));
    // A selection is pending until it is applied, and the command works on the applied one.
    selections->applyPendingChanges();
    DialogScript script;
    script.answer(choosing("AutoCAD DXF format (*.dxf)", file("new.dxf")));
    script.click(QMessageBox::Ok);
    {
        // The limit spans the whole command, dialogs included, because the export runs inside it.
        // The limit is the same half of the earlier export, which had the same sketch as its
        // source.
        FileSizeLimit limit(static_cast<rlim_t>(good.size() / 2));
        // The command returns 0 although the export failed; the message is the only sign the user
        // gets.
        EXPECT_EQ(0, app->executeCommand("ExportSketch"));
    }
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown().front().title, QCoreApplication::translate("FileCmds", "Export sketch"));
    EXPECT_EQ(script.shown().back().text, QCoreApplication::translate("FileCmds", "Export sketch failed!"));
    EXPECT_TRUE(strayFiles({"good.dxf"}).isEmpty()) << strayFiles({"good.dxf"}).join(", ").toStdString();
    // The selection belongs to the application, not to this document, and would otherwise carry
    // over into the next test.
    selections->deselectAll();
    selections->applyPendingChanges();
}

TEST_F(ExchangeTest, OnlySolidsWithoutOwnerAreExportedWhole)
{
    TopoDS_Shape compound;
    EXPECT_FALSE(makeTopLevelSolidCompound(nullptr, compound));
    // An empty document still gives a compound, one without solids, so success here doesn't mean
    // that there is something to export.
    ASSERT_TRUE(makeTopLevelSolidCompound(db, compound));
    EXPECT_EQ(countOf(compound, TopAbs_SOLID), 0);
    makeBlock();
    makeBlock();
    ASSERT_TRUE(makeTopLevelSolidCompound(db, compound));
    // A block is one solid however many sketch elements lie beneath it, so two blocks count as
    // two.
    EXPECT_EQ(countOf(compound, TopAbs_SOLID), 2);
    EXPECT_FALSE(StepExporter().exportElement(nullptr, wide("x.step")));
    EXPECT_FALSE(StepExporter().exportDatabase(nullptr, wide("x.step")));
}

// ------------------------------------------------------------ registries and commands

TEST(ExportName, IsCutAtTheLastDotOfTheFileNameOnly)
{
    // The cases separate a dot in a folder name, as in v1.2, from one in the file name. They also
    // show that only the last suffix goes ("a.b.orvt" becomes "a.b"), and that a name whose only
    // dot is its first character is left whole.
    const struct {
        const char* path;
        const char* proposed;
    } cases[] = {
        {"unnamed.orvt", "unnamed"},
        {"/home/u/model.orvt", "/home/u/model"},
        {"/home/u/v1.2/model", "/home/u/v1.2/model"},
        {"/home/u/v1.2/model.orvt", "/home/u/v1.2/model"},
        {"/home/u/a.b.orvt", "/home/u/a.b"},
        {"/home/u/.orvt", "/home/u/.orvt"},
        {"/home/u/model", "/home/u/model"},
        {"model", "model"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(proposedExportPath(c.path), QString(c.proposed)) << c.path;
}

TEST_F(ExchangeTest, RegistriesListTheirFormatsSortedByText)
{
    // The double semicolons are what QFileDialog expects between filters. The same texts are the
    // keys for find, so changing one affects both the dialog and the lookup.
    EXPECT_EQ(ExporterManager::instance().filters(),
              QStringLiteral("BREP format (*.brep);;IGES format (*.iges *.igs);;STEP format (*.step *.stp);;"
                             "STL Mesh (*.stl)"));
    EXPECT_EQ(ImporterManager::instance().filters(),
              QStringLiteral("BREP format (*.brep);;STEP format (*.step *.stp)"));
    EXPECT_NE(std::dynamic_pointer_cast<StlExporter>(ExporterManager::instance().find("STL Mesh (*.stl)")), nullptr);
    // An unknown text gives null, which a caller has to check for.
    EXPECT_EQ(ExporterManager::instance().find("Nothing (*.x)"), nullptr);
    EXPECT_EQ(SketchExporterManager::instance().filters(), QStringLiteral("AutoCAD DXF format (*.dxf)"));
    EXPECT_NE(std::dynamic_pointer_cast<DxfSketchExporter>(
                  SketchExporterManager::instance().find("AutoCAD DXF format (*.dxf)")),
              nullptr);
}

TEST_F(ExchangeTest, ExportFileWritesTheChosenFormatThroughTheDialog)
{
    makeBlock();
    DialogScript script;
    script.answer(choosing("STEP format (*.step *.stp)", file("model.step")));
    EXPECT_EQ(0, app->executeCommand("ExportFile"));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown().front().title, QCoreApplication::translate("FileCmds", "Export file"));
    EXPECT_TRUE(script.shown().front().hasParent);
    // Reading the file back shows that the chosen filter picked the right exporter, which its mere
    // existence wouldn't.
    const xj3d::ShapeFileResult read = xj3d::loadShapeFile(wide("model.step"));
    ASSERT_TRUE(read.ok);
    EXPECT_NEAR(volumeOf(read.solids), kVolume, 1e-6 * kVolume);
}

TEST_F(ExchangeTest, ExportSolidNeedsExactlyOneSelectedSolid)
{
    xj3d::Extrusion* block = makeBlock();
    xjap::SelManager* selections = app->getSelManager();
    selections->deselectAll();
    selections->applyPendingChanges();
    // A script without answers: it only records dialogs, so that the test can show the command
    // opened none.
    DialogScript none;
    // The command's -1 is reported as a failed execution.
    EXPECT_EQ(404, app->executeCommand("ExportSolid"));
    EXPECT_TRUE(none.shown().empty());

    selections->select(xjap::Selection(block->getId()));
    selections->applyPendingChanges();
    DialogScript script;
    script.answer(choosing("BREP format (*.brep)", file("solid.brep")));
    EXPECT_EQ(0, app->executeCommand("ExportSolid"));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown().front().result, int(QDialog::Accepted));
    EXPECT_EQ(script.shown().front().title, QCoreApplication::translate("FileCmds", "Export solid"));
    const xj3d::ShapeFileResult read = xj3d::loadShapeFile(wide("solid.brep"));
    ASSERT_TRUE(read.ok);
    EXPECT_NEAR(volumeOf(read.solids), kVolume, 1e-6 * kVolume);
    selections->deselectAll();
    selections->applyPendingChanges();
}

// ------------------------------------------------------------ import

TEST_F(ExchangeTest, SampleFilesImportAndLiveInTheDocument)
{
    const struct {
        const char* sample;
        const char* name;
        const char* filter;
    } cases[] = {{ORVEX_OCCT_DATA_DIR "/step/screw.step", "screw.step", "STEP format (*.step *.stp)"},
                 {ORVEX_OCCT_DATA_DIR "/occ/bottle.brep", "bottle.brep", "BREP format (*.brep)"}};
    // The samples are checked in a loop of their own, so a missing one skips the test before
    // anything is imported rather than halfway through.
    for (const auto& c : cases)
        ORVEXTEST_SKIP_WITHOUT(c.sample, "occt-misc");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy because the source is deleted further down.
        ASSERT_TRUE(QFile::copy(c.sample, file(c.name)));
        // Counted anew in each pass, since the solid of the first sample is still in the document
        // when the second is imported.
        const size_t before = elementCount();
        DialogScript script;
        script.answer(choosing(c.filter, file(c.name)));
        EXPECT_EQ(0, app->executeCommand("ImportFile"));
        ASSERT_EQ(script.shown().size(), 1u) << "no failure message";
        EXPECT_EQ(script.shown().front().title, QCoreApplication::translate("FileCmds", "Import file"));
        ASSERT_EQ(elementCount(), before + 1);
        const xj3d::ImportedSolid* solid = nullptr;
        // Keeps the last imported solid in iteration order. In the second pass two are present,
        // and the later one is taken as the new one.
        for (auto it = db->newIterator(); !it->done(); it->next())
            if (auto* s = xj3d::ImportedSolid::cast(const_cast<xjdb::Element*>(db->getElement(it->item()))))
                solid = s;
        ASSERT_NE(solid, nullptr);
        const TopoDS_Shape shape = solid->getShape();
        ASSERT_FALSE(shape.IsNull());
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        const double volume = volumeOf(shape);
        EXPECT_GT(volume, 0.0);
        EXPECT_TRUE(manager().canUndo());

        // Saved, source gone, reopened: the shape comes from the document.
        ASSERT_EQ(db->xjOut(wide("model.orvt")), 0);
        ASSERT_TRUE(QFile::remove(file(c.name)));
        // A database of its own beside the open document, so nothing the import left in memory can
        // stand in for what the file holds.
        xjdb::Database reopened;
        ASSERT_EQ(reopened.xjIn(wide("model.orvt")), 0);
        const auto* copy = xj3d::ImportedSolid::cast(const_cast<xjdb::Element*>(reopened.getElement(solid->getId())));
        ASSERT_NE(copy, nullptr);
        TopoDS_Shape stored = copy->getShape();
        if (stored.IsNull()) {
            // Shapes are derived; a rebuild makes them from the stored base.
            xjdb::Transaction* leaf = xjdb::DatabaseImpl::of(&reopened)->getTransactionManager()->startTransaction();
            ASSERT_NE(leaf, nullptr);
            // The element is opened in the transaction before it is marked, and ending the
            // transaction brings the rebuild about; the shape is therefore fetched again
            // afterwards.
            ASSERT_EQ(leaf->openElement(copy->getId()) != nullptr, true);
            static_cast<xj3d::SolidImpl*>(copy->getImpl())->markShapeDirty();
            ASSERT_EQ(xjdb::DatabaseImpl::of(&reopened)->getTransactionManager()->endTransaction(), 0);
            stored = copy->getShape();
        }
        ASSERT_FALSE(stored.IsNull());
        EXPECT_TRUE(BRepCheck_Analyzer(stored).IsValid());
        EXPECT_NEAR(volumeOf(stored), volume, 1e-6 * volume);
        // The volume alone could match with faces merged or split, so their number is compared
        // too.
        EXPECT_EQ(countOf(stored, TopAbs_FACE), countOf(shape, TopAbs_FACE));
    }
}

TEST_F(ExchangeTest, AFileWithoutSolidsIsRefusedAndLeavesNoTrace)
{
    QFile bad(file("bad.step"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("ISO-10303-21;\nthis is not a step file\n");
    bad.close();
    // The one shell of a box: faces, but no solid.
    const TopoDS_Shape shell = TopoDS_Iterator(BRepPrimAPI_MakeBox(1, 2, 3).Shape()).Value();
    ASSERT_TRUE(BRepTools::Write(shell, file("shell.brep").toUtf8().constData()));
    const struct {
        const char* name;
        const char* filter;
    } cases[] = {{"bad.step", "STEP format (*.step *.stp)"}, {"shell.brep", "BREP format (*.brep)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ImportFile returns 0 even when it fails, unlike ImportDXF, which is expected to give
        // 404; the message is what tells failure here.
        expectFailedImport("ImportFile", 0, choosing(c.filter, file(c.name)), "Import file failed!");
    }
    EXPECT_FALSE(Importer().importFile(nullptr, wide("bad.step")));
    // A path gone before the import says so (the path test's 702).
    ImportFailure failure;
    // No file of this name was ever written. The reason comes back through the optional third
    // argument, and here too no transaction may stay open.
    EXPECT_FALSE(Importer().importFile(db, wide("missing.step"), &failure));
    EXPECT_EQ(failure.code, 702u);
    EXPECT_EQ(manager().getCurrentTransaction(), nullptr);
}

// ------------------------------------------------------------ a slow read

// Reads in the real window with a reader that does not end (the stand-in
// waits until it is killed), put in the reader's place. While the read
// runs, a driver asks the view for frames and counts them; `whileReading`
// acts once the view has drawn five.
class SlowReadTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        writeFile("slow.step", "wait");
        // Set before a test can start a read, because the program is looked up by the import and
        // not handed to it by the test.
        xj3d::detail::setShapeReaderProgram(ORVEX_READER_STANDIN);
        osgViewer::View* view = app->getActiveView()->getOsgView();
        ASSERT_NE(view, nullptr);
        QObject::connect(&driver, &QTimer::timeout, [this, view] {
            // The timer ticks all through the test but acts only while a read is waiting, an
            // action is set and that action hasn't run yet.
            if (!shapeReadWaiting() || acted || !whileReading)
                return;
            view->requestRedraw();
            // The first tick within a read notes the frame number, and later ones wait for five
            // more. If the read starts at frame 40, the action runs at frame 45 or later, which
            // proves that the window kept drawing.
            if (!reading) {
                reading = true;
                first = frames();
            } else if (frames() >= first + 5) {
                drawn = frames() - first;
                // Set before the action is called: the action can process events itself, and a
                // tick arriving then would run it a second time.
                acted = true;
                whileReading();
            }
        });
        driver.start(20);
    }
    void TearDown() override
    {
        // The timer is stopped first so that no tick runs while the fixture is taken down. The
        // reader program is a setting outside the fixture and would otherwise stay in force for
        // later tests.
        driver.stop();
        xj3d::detail::setShapeReaderProgram(std::string());
    }

    unsigned frames() const
    {
        osgViewer::View* view = app->getActiveView()->getOsgView();
        // Before the view has a frame stamp the number counts as 0.
        return view->getFrameStamp() ? view->getFrameStamp()->getFrameNumber() : 0u;
    }

    // Acts during the next read.
    void duringNextRead(std::function<void()> action)
    {
        // Clears what the last read left, so frames are counted afresh and the action can run
        // again. Call it before each further read in a test: without it `acted` stays true and
        // nothing happens.
        reading = false;
        acted = false;
        whileReading = std::move(action);
    }

    void writeFile(const QString& name, const QByteArray& text) const
    {
        QFile out(file(name));
        // Truncating matters because slow.step is rewritten with modes of different lengths.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text + "\n");
    }

    // Puts in the reader's place a reader that waits until `letGo` is
    // called, then runs the stand-in on the file it was given.
    void useGatedReader()
    {
        // A file left by an earlier read would open the gate at once.
        QFile::remove(file("go"));
        const QString script = file("gated-reader");
        QFile out(script);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do /bin/sleep 0.02; done\nexec '%2' \"$@\"\n")
                      .arg(file("go"), QStringLiteral(ORVEX_READER_STANDIN))
                      .toUtf8());
        // Closed before it is run, so that the text is on disk and the system doesn't refuse to
        // execute a file still open for writing.
        out.close();
        ASSERT_TRUE(out.setPermissions(out.permissions() | QFileDevice::ExeOwner));
        xj3d::detail::setShapeReaderProgram(script.toStdString());
    }
    // The gated reader goes on, reading slow.step as the stand-in does a
    // file that says `mode`.
    void letGo(const QByteArray& mode)
    {
        writeFile("slow.step", mode);
        writeFile("go", QByteArray());
    }

    QWindow* windowHandle() const { return window()->windowHandle(); }
    OsgGLWidget* glWidget() const { return qobject_cast<OsgGLWidget*>(app->getViewerWidget()); }
    // The buttons held down in the view's own event state.
    unsigned viewButtons() const
    {
        return glWidget()->getGraphicsWindow()->getEventQueue()->getCurrentEventState()->getButtonMask();
    }
    osg::Matrixd viewMatrix() const { return app->getActiveView()->getOsgView()->getCamera()->getViewMatrix(); }
    QLabel* readStatus() const { return window()->statusBar()->findChild<QLabel*>(QStringLiteral("readStatusLabel")); }
    // Draws `count` frames more.
    bool drawFrames(unsigned count)
    {
        // The target is fixed once at the start, and a redraw is then requested on every poll, so
        // the wait doesn't depend on something else making the view draw.
        const unsigned until = frames() + count;
        return cmdbasetest::waitFor([this, until] {
            app->getActiveView()->getOsgView()->requestRedraw();
            return frames() >= until;
        });
    }

    // An imported box, selected, and its File Path field in the property
    // panel, focused in the active window.
    ParamLineEdit* editedFilePath()
    {
        writeFile("box.step", "box");
        EXPECT_TRUE(Importer().importFile(db, wide("box.step")));
        xjdb::ElementId solid;
        // With several imported solids in the document, the last in iteration order is used; a
        // test that calls this twice has two.
        for (auto it = db->newIterator(); !it->done(); it->next())
            if (xj3d::ImportedSolid::cast(const_cast<xjdb::Element*>(db->getElement(it->item()))))
                solid = it->item();
        xjap::SelManager* selections = app->getSelManager();
        selections->selectOnly(xjap::Selection(solid));
        selections->applyPendingChanges();
        ParamLineEdit* field = nullptr;
        // The panel may fill some time after the selection is applied, so the field is looked for
        // until it is visible.
        EXPECT_TRUE(cmdbasetest::waitFor([this, &field] {
            for (auto* edit : app->getPropertyEditor()->findChildren<ParamLineEdit*>())
                if (edit->getParamName() == "FilePath" && edit->isVisible())
                    field = edit;
            return field != nullptr;
        }));
        if (!field)
            return nullptr;
        window()->activateWindow();
        // A widget gets the keyboard focus only in an active window, and losing that focus later
        // is what commits the edit.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window(), 20000));
        field->setFocus();
        EXPECT_TRUE(cmdbasetest::waitFor([field] { return field->hasFocus(); }));
        // The new path replaces the old one but is not committed yet. The caller's next click or
        // Return does that and so starts the read of slow.step.
        field->selectAll();
        QTest::keyClicks(field, file("slow.step"));
        return field;
    }

    std::function<void()> whileReading;
    QTimer driver;
    bool reading = false;
    bool acted = false;
    unsigned first = 0;
    // Frames drawn between the first tick within the read and the action.
    unsigned drawn = 0;
};

// Records the presses and releases an object is given, in order.
class InputRecorder : public QObject {
public:
    // The filter works as long as this object lives; Qt drops it when the recorder is destroyed at
    // the end of the test.
    explicit InputRecorder(QObject* watched) { watched->installEventFilter(this); }

    std::vector<QEvent::Type> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            seen.push_back(event->type());
            break;
        default:
            break;
        }
        // Returning false passes the event on, so watching doesn't change how it is handled.
        return false;
    }
};

TEST_F(SlowReadTest, EscStopsTheReadWhileTheWindowDrawsAndTakesNoInput)
{
    xj3d::Extrusion* block = makeBlock();
    xjap::SelManager* selections = app->getSelManager();
    selections->deselectAll();
    selections->applyPendingChanges();
    QWidget* view = app->getViewerWidget();
    // Runs inside the read. Escape comes last because it ends the read, and the other input has to
    // arrive while the reader is still waiting.
    whileReading = [view] {
        // Input meant for the document goes nowhere: Undo's shortcut, a
        // click on the solid in the view.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->rect().center());
        QTest::keyClick(view, Qt::Key_Escape);
    };
    expectFailedImport("ImportFile", 0, choosing("STEP format (*.step *.stp)", file("slow.step")),
                       "Import file failed!");
    EXPECT_TRUE(acted);
    EXPECT_GE(drawn, 5u);
    // Had Undo gone through, the block would be erased; had the click gone through, the selection
    // would not be empty.
    EXPECT_FALSE(block->isErased());
    EXPECT_EQ(selections->getSelectionSet().count(), 0);

    // A later import reads.
    xj3d::detail::setShapeReaderProgram(std::string());
    ASSERT_TRUE(QFile::copy(ORVEX_OCCT_DATA_DIR "/step/screw.step", file("screw.step")));
    const size_t before = elementCount();
    // Escape must stop just the one read: the same command then imports a file with no failure
    // message.
    DialogScript script;
    script.answer(choosing("STEP format (*.step *.stp)", file("screw.step")));
    EXPECT_EQ(0, app->executeCommand("ImportFile"));
    EXPECT_EQ(script.shown().size(), 1u) << "no failure message";
    EXPECT_EQ(elementCount(), before + 1);
}

// Closing the window during a read stops the read first; the window then
// closes as asked, here asking to save the changes, which the user cancels.
TEST_F(SlowReadTest, ClosingTheWindowStopsTheReadFirst)
{
    makeBlock();
    whileReading = [] { window()->close(); };
    const size_t before = elementCount();
    const size_t undoSteps = manager().getUndoStack().size();
    DialogScript script;
    script.answer(choosing("STEP format (*.step *.stp)", file("slow.step")));
    script.click(QMessageBox::Ok);
    // The third answer is for the question about saving, which appears only after executeCommand
    // has returned.
    script.click(QStringLiteral("Cancel"));
    EXPECT_EQ(0, app->executeCommand("ImportFile"));
    // At least two, not exactly two, because the save question may already have been shown by now.
    ASSERT_GE(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].text, QCoreApplication::translate("FileCmds", "Import file failed!"));
    EXPECT_EQ(elementCount(), before);
    EXPECT_EQ(manager().getUndoStack().size(), undoSteps);
    // The close goes on once the message is closed, and asks to save.
    ASSERT_TRUE(cmdbasetest::waitFor([&script] { return script.shown().size() == 3u; }));
    EXPECT_EQ(script.shown()[2].icon, QMessageBox::Question);
    // Cancelling the question keeps the window open, which the tests after this one need as well.
    EXPECT_TRUE(window()->isVisible());
}

// While the reader runs, the window shows a busy cursor and names the file
// in the status bar with the way to stop it; both go once the read is over,
// whether it read, failed or was stopped. The Chinese case reads through
// the importer itself: the file dialog's filters are translated too.
TEST_F(SlowReadTest, AReadShowsItselfUntilItEndsHoweverItEnds)
{
    const QString english = QStringLiteral("Reading slow.step... press Esc to stop.");
    const struct {
        const char* name;
        const char* mode;  // how the reader ends; none: Esc stops it
        bool reads;
        bool chinese;
        QString status;
    } cases[] = {
        {"reads", "box", true, false, english},
        {"fails", "failed", false, false, english},
        {"stopped", nullptr, false, false, english},
        {"stopped, in Chinese", nullptr, false, true, QString::fromUtf8(u8"正在读取 slow.step…… 按 Esc 键停止。")},
    };
    QLabel* status = readStatus();
    ASSERT_NE(status, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The gate is closed again and the file put back to "wait" for each case, since the case
        // before may have opened the one and changed the other.
        useGatedReader();
        writeFile("slow.step", "wait");
        // The starting values are the ones that fail the checks below, so an action that never ran
        // can't pass for a good result.
        Qt::CursorShape cursor = Qt::ArrowCursor;
        bool overridden = false;
        bool shown = false;
        QString said;
        // Capturing by reference works because the action runs during the read started further
        // down, while these locals still exist.
        duringNextRead([&] {
            overridden = QApplication::overrideCursor() != nullptr;
            if (overridden)
                cursor = QApplication::overrideCursor()->shape();
            shown = status->isVisible();
            said = status->text();
            if (c.mode)
                letGo(c.mode);
            else
                QTest::keyClick(windowHandle(), Qt::Key_Escape);
        });
        const size_t before = elementCount();
        if (c.chinese) {
            // The catalogue is in force for this block only; the cursor and the label are checked
            // after it is gone.
            dialog_test::ChineseCatalogue chinese;
            ASSERT_TRUE(chinese.loaded);
            EXPECT_FALSE(Importer().importFile(db, wide("slow.step")));
        } else {
            DialogScript script;
            script.answer(choosing("STEP format (*.step *.stp)", file("slow.step")));
            if (!c.reads)
                script.click(QMessageBox::Ok);
            EXPECT_EQ(0, app->executeCommand("ImportFile"));
            // A read that succeeds shows just the file dialog; one that fails or is stopped adds a
            // message.
            ASSERT_EQ(script.shown().size(), c.reads ? 1u : 2u);
            if (!c.reads)
                EXPECT_EQ(script.shown().back().text, QCoreApplication::translate("FileCmds", "Import file failed!"));
        }
        EXPECT_TRUE(acted);
        EXPECT_TRUE(overridden);
        EXPECT_EQ(cursor, Qt::WaitCursor);
        EXPECT_TRUE(shown);
        EXPECT_EQ(said, c.status);
        EXPECT_EQ(elementCount(), before + (c.reads ? 1 : 0));
        // Gone once the import is over.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(status->isVisible());
    }
}

// A File Path edit is committed by the focus change of the next click. A
// click in the view starts the read that way, and its button comes up while
// the reader runs: the view gets the press after the read, and the release
// after it. Moves afterwards neither orbit the view nor drag a box.
TEST_F(SlowReadTest, AButtonReleasedDuringAReadStartedByItsPressComesUpInTheView)
{
    const struct {
        const char* name;
        Qt::MouseButton button;
    } cases[] = {{"left: drags a selection box", Qt::LeftButton}, {"middle: orbits", Qt::MiddleButton}};
    InputRecorder view(glWidget());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParamLineEdit* field = editedFilePath();
        ASSERT_NE(field, nullptr);
        // The events are given to the window, so the centre of the view is converted to the
        // window's coordinates.
        const QPoint centre = glWidget()->mapTo(window(), glWidget()->rect().center());
        // The release arrives while the press that started the read is still being delivered, and
        // Escape then ends the read so that the delivery can finish.
        duringNextRead([this, &c, centre] {
            QTest::mouseRelease(windowHandle(), c.button, Qt::NoModifier, centre);
            QTest::keyClick(windowHandle(), Qt::Key_Escape);
        });
        // Setting up the field may already have sent input to the view; only this click is to be
        // compared.
        view.seen.clear();
        // The press as the window system gives it, without the event
        // processing QTest adds: the release must have followed the press by
        // the time it has been delivered, before any other event.
        QTestPrivate::qtestMouseButtons.setFlag(c.button, true);
        qt_handleMouseEvent(windowHandle(), centre, windowHandle()->mapToGlobal(centre),
                            QTestPrivate::qtestMouseButtons, c.button, QEvent::MouseButtonPress, Qt::NoModifier,
                            ++QTest::lastMouseTimestamp);
        EXPECT_TRUE(acted) << "the press started the read";
        const std::vector<QEvent::Type> pressThenRelease{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
        EXPECT_EQ(view.seen, pressThenRelease);
        // Qt's button state and the view's own are separate, and both have to be clear. A button
        // stuck in the view's state would turn the next moves into a drag.
        EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
        EXPECT_EQ(viewButtons(), 0u);

        // The click is handled in the next frames; the moves after it.
        ASSERT_TRUE(drawFrames(3));
        const osg::Matrixd before = viewMatrix();
        // Moves in five steps up to 100 by 60 pixels from the centre, far enough for an orbit or a
        // selection box to show if a button were still taken as held.
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(windowHandle(), centre + QPoint(20 * step, 12 * step));
        ASSERT_TRUE(drawFrames(3));
        EXPECT_EQ(viewButtons(), 0u);
        EXPECT_EQ(viewMatrix(), before) << "the view orbits";
        EXPECT_FALSE(app->getActiveScene()->getBoxSelectRectangle()->isShown()) << "a selection box is dragged";
        // Brings the pointer back, so the next button starts from the same place.
        QTest::mouseMove(windowHandle(), centre);
    }
}

// A key whose press commits the File Path edit and whose release comes
// during the read: the window gets the release after its press, and routes
// it as any release (here to the view, which has the focus by then).
TEST_F(SlowReadTest, AKeyReleasedDuringAReadStartedByItsPressComesUpAfterIt)
{
    ParamLineEdit* field = editedFilePath();
    ASSERT_NE(field, nullptr);
    // Two recorders: the window shows the order in which the keys arrive, the view what is routed
    // on to it.
    InputRecorder keys(windowHandle());
    InputRecorder view(glWidget());
    duringNextRead([this] {
        QTest::keyRelease(windowHandle(), Qt::Key_Return);
        QTest::keyClick(windowHandle(), Qt::Key_Escape);
    });
    // As the window system gives it, without the event processing QTest
    // adds.
    qt_handleKeyEvent(windowHandle(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(acted) << "the press started the read";
    const std::vector<QEvent::Type> pressThenRelease{QEvent::KeyPress, QEvent::KeyRelease};
    EXPECT_EQ(keys.seen, pressThenRelease);
    // The press went to the field, which had the focus then, so the view sees the release alone.
    EXPECT_EQ(view.seen, std::vector<QEvent::Type>{QEvent::KeyRelease});
}

// Commands asked for during a read run after it, in the order asked: Undo
// then Redo leave the import done (Redo then Undo would take it back), and
// a second import's file dialog opens once the first read is over.
TEST_F(SlowReadTest, CommandsAskedForDuringAReadRunAfterItInOrder)
{
    makeBlock();
    useGatedReader();
    // Erased solids are left out, so an import that was undone counts as 0 and one redone counts
    // as 1.
    const auto importedSolids = [this] {
        size_t count = 0;
        for (auto it = db->newIterator(); !it->done(); it->next())
            if (auto* solid = xj3d::ImportedSolid::cast(const_cast<xjdb::Element*>(db->getElement(it->item()))))
                count += solid->isErased() ? 0 : 1;
        return count;
    };
    // Empty until the actions are triggered, and the flag notes whether a read was still waiting
    // at that moment.
    std::vector<std::pair<std::string, bool>> ran;  // command, inside a read
    for (const char* name : {"Undo", "Redo"}) {
        QAction* action = app->getCmdActionMgr()->getAction(name);
        ASSERT_NE(action, nullptr) << name;
        QObject::connect(action, &QAction::triggered, &driver,
                         [&ran, name] { ran.emplace_back(name, shapeReadWaiting()); });
    }
    // Asked for during the read, then the reader reads a box.
    const auto asking = [this](std::vector<const char*> names) {
        return [this, names] {
            for (const char* name : names)
                QCoreApplication::postEvent(qApp, new ExecuteCommandEvent(name));
            // Delivered now, inside the read.
            QCoreApplication::sendPostedEvents();
            letGo("box");
        };
    };

    duringNextRead(asking({"Undo", "Redo"}));
    {
        DialogScript script;
        script.answer(choosing("STEP format (*.step *.stp)", file("slow.step")));
        EXPECT_EQ(0, app->executeCommand("ImportFile"));
        EXPECT_TRUE(acted);
        EXPECT_TRUE(ran.empty()) << "nothing ran inside the read";
        // The commands run from the event loop after the import has returned, so the test has to
        // wait for them.
        ASSERT_TRUE(cmdbasetest::waitFor([&ran] { return ran.size() == 2u; }));
        const std::vector<std::pair<std::string, bool>> expected{{"Undo", false}, {"Redo", false}};
        EXPECT_EQ(ran, expected);
        // Undo takes the solid away and Redo brings it back. In the opposite order Redo would find
        // nothing to do and Undo would leave 0.
        EXPECT_EQ(importedSolids(), 1u);
        EXPECT_EQ(script.shown().size(), 1u);
    }

    // Closes the gate again for the second read, which would otherwise end before the driver could
    // act.
    QFile::remove(file("go"));
    writeFile("slow.step", "wait");
    duringNextRead(asking({"ImportFile"}));
    // Starts as true so that the check below fails if the second dialog never opens.
    bool secondInsideRead = true;
    size_t importedAtSecond = 0;
    DialogScript script;
    script.answer(choosing("STEP format (*.step *.stp)", file("slow.step")));
    // Answers the import asked for during the read: it notes the state at that moment and rejects,
    // so no third solid is added.
    script.answer([&](QDialog& dialog) {
        secondInsideRead = shapeReadWaiting();
        importedAtSecond = importedSolids();
        dialog.reject();
    });
    EXPECT_EQ(0, app->executeCommand("ImportFile"));
    EXPECT_TRUE(acted);
    EXPECT_EQ(script.shown().size(), 1u) << "no dialog inside the read";
    ASSERT_TRUE(cmdbasetest::waitFor([&script] { return script.shown().size() == 2u; }));
    EXPECT_FALSE(secondInsideRead);
    // One solid from the first half of the test and one from the import that has just ended.
    EXPECT_EQ(importedAtSecond, 2u) << "the first import was over";
}

// ------------------------------------------------------------ DXF import command

class ImportDxfTest : public ExchangeTest {
protected:
    // "Import DXF" clicked in the File menu.
    void clickImportDxf()
    {
        // The menu is worked with real clicks, so the test also covers the entry's place in it.
        // File is taken to be the first menu in the bar.
        QMenuBar* bar = window()->menuBar();
        QMenu* file = bar->actions().value(0)->menu();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file->menuAction()).center());
        // The entry can be clicked only once the menu is open, because its position is taken from
        // the menu on screen.
        ASSERT_TRUE(cmdbasetest::waitFor([file] { return file->isVisible(); }));
        QAction* entry = app->getCmdActionMgr()->getAction("ImportDXF");
        ASSERT_TRUE(file->actions().contains(entry));
        QTest::mouseClick(file, Qt::LeftButton, Qt::NoModifier, file->actionGeometry(entry).center());
    }
    // The XY plane, as a new document's TOP plane.
    void selectTopPlane()
    {
        // The plane is made on the first call and reused by its id afterwards. That first call
        // adds an element and an undo step, so call this before counting either.
        if (topPlane.isNull()) {
            xjdb::Transaction* leaf = manager().startTransaction();
            ASSERT_NE(leaf, nullptr);
            xj3d::DatumPlane* plane = nullptr;
            ASSERT_EQ(xj3d::DatumPlane::create(db, xj3d::SketchPlane(), plane), 0);
            ASSERT_EQ(leaf->addElement(plane), 0);
            ASSERT_EQ(manager().endTransaction(), 0);
            topPlane = plane->getId();
        }
        xjap::SelManager* selections = app->getSelManager();
        selections->selectOnly(xjap::Selection(topPlane));
        selections->applyPendingChanges();
        ASSERT_EQ(selections->getSelectionSet().count(), 1);
    }
    void TearDown() override
    {
        // The selection lives in the application; the plane's id would mean nothing in the next
        // test's document.
        app->getSelManager()->deselectAll();
        app->getSelManager()->applyPendingChanges();
    }
    const xj3d::Sketch* newestSketch() const
    {
        // The last sketch in iteration order that isn't erased, or null. After an undo the erased
        // sketch must not be taken for the result.
        const xj3d::Sketch* found = nullptr;
        for (auto it = db->newIterator(); !it->done(); it->next())
            if (const auto* sketch = xj3d::Sketch::cast(db->getElement(it->item())))
                if (!sketch->isErased())
                    found = sketch;
        return found;
    }
    // Counts the sketch's entities.
    size_t entityCount(const xj3d::Sketch* sketch) const
    {
        size_t count = 0;
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            ++count;
        return count;
    }
    void writeDrawing(const QString& name, const QByteArray& entities)
    {
        QFile drawing(file(name));
        ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
        // Wraps the entities in the least a drawing needs, one ENTITIES section and the end mark.
        // The text passed in has to end with a line break, or its last value would run into the
        // next group code.
        drawing.write("  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n");
    }
    xjdb::ElementId topPlane;
};

TEST_F(ImportDxfTest, WithoutADatumPlaneTheUserIsAskedForOne)
{
    app->getSelManager()->deselectAll();
    app->getSelManager()->applyPendingChanges();
    const size_t before = elementCount();
    DialogScript script;
    script.click(QMessageBox::Ok);
    EXPECT_EQ(0, app->executeCommand("ImportDXF"));
    // One dialog, the warning: the selection is tested before the user is asked for a file.
    ASSERT_EQ(script.shown().size(), 1u) << "no file dialog";
    EXPECT_EQ(script.shown().front().text,
              QCoreApplication::translate("FileCmds", "Please first select a datum plane."));
    EXPECT_EQ(script.shown().front().icon, QMessageBox::Warning);
    EXPECT_EQ(elementCount(), before);
}

TEST_F(ImportDxfTest, AnImportIsOneUndoStepShownInTheTree)
{
    // A line from (0, 0) to (10, 0) and a circle of radius 2 around (5, 5). Groups 10 and 20 hold
    // the first point, 11 and 21 the second, 40 the radius.
    writeDrawing("two.dxf", "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n10\n 21\n0\n"
                            "  0\nCIRCLE\n  8\n0\n 10\n5\n 20\n5\n 40\n2\n");
    selectTopPlane();
    const size_t before = elementCount();
    const size_t undoSteps = manager().getUndoStack().size();
    DialogScript script;
    script.answer(choosing("AutoCAD DXF format (*.dxf)", file("two.dxf")));
    clickImportDxf();
    // Three elements are expected, the sketch with its line and circle. The wait is needed because
    // the menu click may return before the import is over.
    ASSERT_TRUE(cmdbasetest::waitFor([&] { return script.shown().size() == 1 && elementCount() == before + 3; }));
    EXPECT_EQ(script.shown().front().title, QCoreApplication::translate("FileCmds", "Import DXF file"));
    EXPECT_TRUE(script.shown().front().hasParent);
    EXPECT_EQ(elementCount(), before + 3);
    // However many entities the drawing has, one undo takes the whole import back.
    EXPECT_EQ(manager().getUndoStack().size(), undoSteps + 1);
    const xj3d::Sketch* sketch = newestSketch();
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(entityCount(sketch), 2u);
    EXPECT_EQ(sketch->getPlane().getNormal(), xjge::Vector3(0, 0, 1));
    // The tree may be updated after the import, so the item is waited for.
    ASSERT_TRUE(cmdbasetest::waitFor([&] { return app->getFeatureTree()->findItems(sketch->getId()) != nullptr; }));

    EXPECT_EQ(0, app->executeCommand("Undo"));
    EXPECT_EQ(elementCount(), before);
    EXPECT_EQ(newestSketch(), nullptr);
}

TEST_F(ImportDxfTest, UnusableUnreadableAndCancelled)
{
    writeDrawing("text.dxf", "  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n  1\nhello\n");
    selectTopPlane();
    // Nothing usable: an empty sketch all the same.
    size_t before = elementCount();
    {
        DialogScript script;
        script.answer(choosing("AutoCAD DXF format (*.dxf)", file("text.dxf")));
        EXPECT_EQ(0, app->executeCommand("ImportDXF"));
        EXPECT_EQ(script.shown().size(), 1u);
    }
    EXPECT_EQ(elementCount(), before + 1);
    ASSERT_NE(newestSketch(), nullptr);
    EXPECT_EQ(entityCount(newestSketch()), 0u);

    // The chosen file is gone by the time it is read (the command's -1 is
    // reported as a failed execution).
    writeDrawing("gone.dxf", "");
    // The command takes its plane from the selection, so the plane is selected again before each
    // further import.
    selectTopPlane();
    // The file has to exist while the dialog is answered, because an open dialog refuses a missing
    // one. It is removed after the choice and before the command reads it.
    const auto removing = [this](QDialog& dialog) {
        choosing("AutoCAD DXF format (*.dxf)", file("gone.dxf"))(dialog);
        QFile::remove(file("gone.dxf"));
    };
    // The count of elements can't show an aborted sketch that still holds an id; the largest id
    // does.
    const uint32_t largestId = xjdb::DatabaseImpl::of(db)->getLargestIdValue();
    expectFailedImport("ImportDXF", 404, removing, "Import DXF file failed!");
    EXPECT_EQ(xjdb::DatabaseImpl::of(db)->getLargestIdValue(), largestId) << "the aborted sketch lingers";
    before = elementCount();
    const size_t undoSteps = manager().getUndoStack().size();

    selectTopPlane();
    {
        DialogScript script;
        // Answers the file dialog itself, so one dialog in all is expected and no failure message.
        script.click(QMessageBox::Cancel);
        EXPECT_EQ(0, app->executeCommand("ImportDXF"));
        EXPECT_EQ(script.shown().size(), 1u);
    }
    EXPECT_EQ(elementCount(), before);
    EXPECT_EQ(manager().getUndoStack().size(), undoSteps);
}

// dxflib reads a line through a buffer of 1,024 bytes and looped for good on
// a longer one; such a file, and one whose entities all have numbers that
// are no numbers, fail the import and leave the open document as it was.
TEST_F(ImportDxfTest, LongLinesAndUnreadableNumbersFailAndKeepTheDocument)
{
    const xj3d::Extrusion* block = makeBlock();
    ASSERT_NE(block, nullptr);
    const QByteArray line = "  0\nLINE\n 10\n0\n 20\n0\n 11\n10\n 21\n0\n";
    // A line on a layer of the given name, which puts a text line of chosen length into an
    // otherwise good drawing.
    const auto layered = [&](const QByteArray& layer) {
        return "  0\nLINE\n  8\n" + layer + "\n 10\n0\n 20\n0\n 11\n10\n 21\n0\n";
    };
    // The buffer of 1,024 bytes also has to hold the terminator, so 1,023 bytes fit and 1,024
    // don't. A carriage return counts as a byte (1,023 + 1), and so do the blanks before a group
    // code (1,020 + 4). The first and fourth cases hold a good line as well: one overlong line
    // fails the whole file instead of importing the rest.
    const struct {
        const char* name;
        QByteArray entities;
    } failing[] = {
        {"text of 1,100 characters", "  0\nTEXT\n 10\n0\n 20\n0\n 40\n1\n  1\n" + QByteArray(1100, 'A') + "\n" + line},
        {"layer name of 1,024 characters", layered(QByteArray(1024, 'L'))},
        {"layer name of 1,023 characters and a carriage return", layered(QByteArray(1023, 'L') + "\r")},
        {"a 1,024-byte group code line", QByteArray(1020, ' ') + "   0\n" + line},
        {"unreadable numbers only",
         "  0\nLINE\n 10\nnan\n 20\n0\n 11\n1\n 21\n1\n  0\nCIRCLE\n 10\n0\n 20\n0\n 40\n12abc\n"},
    };
    selectTopPlane();
    for (const auto& c : failing) {
        SCOPED_TRACE(c.name);
        writeDrawing("hostile.dxf", c.entities);
        selectTopPlane();
        expectFailedImport("ImportDXF", 404, choosing("AutoCAD DXF format (*.dxf)", file("hostile.dxf")),
                           "Import DXF file failed!");
        // The block is measured after each failure, to show that the open document kept its
        // geometry as well as its counts.
        EXPECT_NEAR(volumeOf(block->getShape()), kVolume, 1e-6);
    }

    // The longest line dxflib reads still imports.
    writeDrawing("longest.dxf", layered(QByteArray(1023, 'L')));
    selectTopPlane();
    const size_t undoSteps = manager().getUndoStack().size();
    DialogScript script;
    script.answer(choosing("AutoCAD DXF format (*.dxf)", file("longest.dxf")));
    EXPECT_EQ(0, app->executeCommand("ImportDXF"));
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(manager().getUndoStack().size(), undoSteps + 1);
    ASSERT_NE(newestSketch(), nullptr);
    EXPECT_EQ(entityCount(newestSketch()), 1u);
}

TEST_F(ExchangeTest, CancelledDialogsChangeNothing)
{
    for (const char* command : {"ImportFile", "ExportFile"}) {
        SCOPED_TRACE(command);
        DialogScript script;
        script.click(QMessageBox::Cancel);
        EXPECT_EQ(0, app->executeCommand(command));
        EXPECT_EQ(script.shown().size(), 1u);
        // The document starts empty, so 0 shows that nothing was added. ExportFile opens its
        // dialog even with nothing to export, and cancelling it must leave no file.
        EXPECT_EQ(elementCount(), 0u);
        EXPECT_TRUE(strayFiles({}).isEmpty());
    }
}

}  // namespace
