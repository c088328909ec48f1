/*
 * Checks a solid whose shape is read from a file on disk, from the path check and the read through
 * to the recorded element, its errors, undo and the saved document. The fixture writes a box and a
 * cylinder file into a folder, and the import helper creates the element and adds it in one leaf,
 * so tests look at errors and shapes after that leaf has ended. Failing reads are provoked by
 * swapping the reader program, its processor time or the wait callback. These settings outlive a
 * single call, so each test that changes them sets them again before it ends.
 */
#include "ShapeReader.h"
#include "ShapeSize.h"

#include <xj3d/ImportedSolid.h>
#include <xj3d/ImportedSolidImpl.h>
#include <xj3d/ParamNames.h>
#include <xj3d/ShapeFile.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/ElementImpl.h>
#include <xjdb/ParameterValue.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <STEPControl_Writer.hxx>

#include <gtest/gtest.h>

#include "ExchangeTestSupport.h"
#include "KernelTestSupport.h"

namespace {

using namespace xj3d;
using namespace xj3d::test;

// GoogleTest builds a new fixture for each test, so a test may overwrite or delete the two files
// without affecting the others. The volumes tell the files apart: the box has 2 * 3 * 4 = 24, the
// cylinder pi * 1 * 1 * 2, about 6.283.
class ImportedSolidTest : public KernelTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test starts without its
        // input files.
        ASSERT_TRUE(BRepTools::Write(BRepPrimAPI_MakeBox(2, 3, 4).Shape(), folder.file("box.brep").c_str()));
        ASSERT_TRUE(BRepTools::Write(BRepPrimAPI_MakeCylinder(1, 2).Shape(), folder.file("cyl.brep").c_str()));
    }

    // Creates the solid in one leaf and commits it; null when create refused.
    ImportedSolid* import(const std::wstring& path, xj::ErrorStatus expected = 0)
    {
        ImportedSolid* solid = nullptr;
        inLeaf([&](xjdb::Transaction& leaf) {
            // EXPECT rather than ASSERT, because ASSERT inside the lambda would leave only the
            // lambda. The pointer starts as null, and the check below it keeps a refused solid
            // from being added.
            EXPECT_EQ(ImportedSolid::create(&db, path, solid), expected);
            if (solid)
                EXPECT_EQ(leaf.addElement(solid), 0);
        });
        return solid;
    }

    // Only elements with an error are looked up with success; an id missing from the map is
    // reported as 0, so 0 means no error.
    unsigned int errorOf(const xjdb::Element* element) const
    {
        const auto errors = manager().getElementErrors();
        const auto found = errors.find(element->getId());
        return found == errors.end() ? 0 : found->second;
    }

    // The cast is unchecked: the solid must not be null, which is why callers assert that first.
    static ImportedSolidImpl* implOf(const ImportedSolid* solid)
    {
        return static_cast<ImportedSolidImpl*>(solid->getImpl());
    }

    TempFolder folder;
};

TEST_F(ImportedSolidTest, ReadsTheFileAndNamesFacesAndEdges)
{
    ImportedSolid* solid = import(folder.wide("box.brep"));
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(errorOf(solid), 0u);
    const TopoDS_Shape shape = solid->getShape();
    ASSERT_FALSE(shape.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    EXPECT_NEAR(volumeOf(shape), 24.0, 1e-9);
    EXPECT_EQ(countOf(shape, TopAbs_FACE), 6);
    EXPECT_EQ(std::string(solid->getClassInfo().className()), std::string("xj3d::ImportedSolid"));
    auto* impl = implOf(solid);
    EXPECT_FALSE(impl->needsReload());
    ASSERT_NE(impl->getTopoNaming(), nullptr);
    const auto value = impl->getParameterValue(ParamNames::IMPORTED_SOLID_PARAM_FILE_PATH);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->asString(), folder.file("box.brep"));
}

TEST_F(ImportedSolidTest, PathTestCodes)
{
    std::filesystem::create_directory(folder.file("folder.step"));
    // The content is a bare "x" in each file, so the code 0 for the STEP and BREP names shows that
    // the path check does not look inside the file.
    for (const char* name : {"Block.STEP", "a.Brep", "a.stp", "a.igs", "a.iges", "a.step.bak", ".step"})
        folder.write(name, "x");
    const struct {
        std::string name;
        // Endings count without regard to case, and only the last one counts: "a.step.bak" gives
        // 704, as does a name that is nothing but ".step". The last two entries have an accepted
        // ending, so their codes come from the file system: 702 for no such file, 703 for a
        // folder.
        xj::ErrorStatus code;
    } cases[] = {
        {"Block.STEP", 0}, {"a.Brep", 0},      {"a.stp", 0},        {"a.igs", 704},    {"a.iges", 704},
        {"a.step.bak", 704}, {".step", 704},   {"missing.step", 702}, {"folder.step", 703},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkImportFilePath(folder.wide(c.name)), c.code);
    }
}

TEST_F(ImportedSolidTest, ARefusedPathLeavesNoElement)
{
    EXPECT_EQ(import(folder.wide("missing.brep"), 702), nullptr);
    ImportedSolid* none = nullptr;
    // The path is good here, so the 22 can only come from the null database.
    EXPECT_EQ(ImportedSolid::create(nullptr, folder.wide("box.brep"), none), 22);
    EXPECT_EQ(none, nullptr);
    size_t count = 0;
    for (auto it = db.newIterator(); !it->done(); it->next())
        ++count;
    EXPECT_EQ(count, 0u);
}

TEST_F(ImportedSolidTest, UnreadableOrSolidlessFilesGiveElementErrors)
{
    folder.write("bad.step", "ISO-10303-21;\nnonsense\n");
    // The iterator's first child of the box solid is its shell. The file can therefore be read but
    // holds no solid, which gives 101 and not the 1080 of unreadable content.
    ASSERT_TRUE(BRepTools::Write(TopoDS_Iterator(BRepPrimAPI_MakeBox(1, 1, 1).Shape()).Value(),
                                 folder.file("shell.brep").c_str()));
    // A good file read without the reader program gives an error of its own.
    const struct {
        const char* name;
        bool withoutReader;
        unsigned int code;
    } cases[] = {{"bad.step", false, 1080}, {"shell.brep", false, 101}, {"box.brep", true, 1081}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        detail::setShapeReaderProgram(c.withoutReader ? folder.file("no-reader") : std::string());
        ImportedSolid* solid = import(folder.wide(c.name));
        // Set again before the assertions, since a failing ASSERT_NE returns at once and would
        // leave the missing program in place for later tests.
        detail::setShapeReaderProgram(std::string());
        ASSERT_NE(solid, nullptr);
        EXPECT_EQ(errorOf(solid), c.code);
        EXPECT_TRUE(solid->getShape().IsNull());
        EXPECT_TRUE(implOf(solid)->getInitShape().IsNull());
    }
}

// A read refused for a cause the reader tells gives that cause's element
// error, and the figures of the bound it passed (a stand-in reader ends as
// the reader does for each); a read that goes well after it leaves none.
TEST_F(ImportedSolidTest, ARefusedReadGivesTheErrorOfItsCause)
{
    // The destructor restores the settings even when an ASSERT leaves the test early. It runs at
    // the end of the test, so the good read after the loop uses the same program.
    struct StandIn {
        StandIn()
        {
            detail::setShapeReaderProgram(ORVEX_READER_STANDIN);
            // This one second is the bound that the "spin" case expects back.
            detail::setShapeReaderProcessorSeconds(1);
        }
        ~StandIn()
        {
            detail::setShapeReaderProgram(std::string());
            detail::setShapeReaderProcessorSeconds(0);
        }
    } standIn;
    const struct {
        const char* mode;
        unsigned int code;
        unsigned long long count;
        unsigned long long bound;
    } cases[] = {
        {"shapes", 1082, 123456789, detail::kMaxShapeOccurrences},
        {"costly", 1083, 0, 0},
        {"spin", 1084, 0, 1},
        {"denied", 1085, 0, 0},
        {"gone", 1086, 0, 0},
        {"notfile", 1087, 0, 0},
        {"large", 1088, 0, detail::shapeReaderAddressSpace() / 2},
        {"failed", 1080, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string name = std::string(c.mode) + ".step";
        folder.write(name, std::string(c.mode) + "\n");
        ::testing::internal::CaptureStderr();
        // The capture must end before the assertions: GoogleTest allows one stderr capture at a
        // time, so an early return would break the next one.
        ImportedSolid* solid = import(folder.wide(name));
        ::testing::internal::GetCapturedStderr();
        // A failed read does not refuse the element: create still returns 0, and the failure shows
        // up as an element error with a null shape.
        ASSERT_NE(solid, nullptr);
        EXPECT_EQ(errorOf(solid), c.code);
        EXPECT_TRUE(solid->getShape().IsNull());
        const ImportedSolidImpl::ReadFailure& failure = implOf(solid)->lastReadFailure();
        EXPECT_EQ(failure.code, xj::ErrorStatus(c.code));
        EXPECT_EQ(failure.count, c.count);
        EXPECT_EQ(failure.bound, c.bound);
    }
    folder.write("box.step", "box\n");
    ImportedSolid* read = import(folder.wide("box.step"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(errorOf(read), 0u);
    EXPECT_EQ(implOf(read)->lastReadFailure().code, 0);
    // The 2.0 is the volume of what the replaced reader delivers, not the 24 of the fixture's box.
    EXPECT_NEAR(volumeOf(read->getShape()), 2.0, 1e-9);
}

TEST_F(ImportedSolidTest, FilePathParameterChangesAreUndoneTogetherWithTheShape)
{
    ImportedSolid* solid = import(folder.wide("box.brep"));
    ASSERT_NE(solid, nullptr);
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* open = opened(leaf, solid);
        EXPECT_EQ(open->getImpl()->setParameterValue(ParamNames::IMPORTED_SOLID_PARAM_FILE_PATH,
                                                     *xjdb::ParameterValue::createStringUPtr(folder.file("cyl.brep"))),
                  0);
    });
    EXPECT_NEAR(volumeOf(solid->getShape()), 3.141592653589793 * 2.0, 1e-6);
    // The file is gone: undo and redo work from the recorded shapes alone.
    std::filesystem::remove(folder.file("box.brep"));
    std::filesystem::remove(folder.file("cyl.brep"));
    // The import and the edit were separate leaves, so one undo takes back the edit alone and the
    // solid itself remains.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_NEAR(volumeOf(implOf(solid)->getInitShape()), 24.0, 1e-9);
    EXPECT_EQ(implOf(solid)->getFilePath(), folder.wide("box.brep"));
    ASSERT_EQ(manager().redo(), 0);
    EXPECT_NEAR(volumeOf(implOf(solid)->getInitShape()), 3.141592653589793 * 2.0, 1e-6);
}

// Returning false from the wait callback stops the read. The argument is not needed for that.
bool stopTheRead(int)
{
    return false;
}

// A path edit whose read the user stops records the read error, as a file
// that cannot be read does; undo brings the old path and shape back.
TEST_F(ImportedSolidTest, AStoppedReadOfAPathEditGivesTheReadError)
{
    // Imported before the reader is replaced, so that undo has a real box to return to.
    ImportedSolid* solid = import(folder.wide("box.brep"));
    ASSERT_NE(solid, nullptr);
    // A reader that would never end.
    folder.write("slow.step", "wait\n");
    detail::setShapeReaderProgram(ORVEX_READER_STANDIN);
    setShapeReadWait(stopTheRead);
    // The edit itself returns 0, because the path is accepted; the stopped read appears only as
    // the element's error afterwards.
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* open = opened(leaf, solid);
        EXPECT_EQ(open->getImpl()->setParameterValue(ParamNames::IMPORTED_SOLID_PARAM_FILE_PATH,
                                                     *xjdb::ParameterValue::createStringUPtr(folder.file("slow.step"))),
                  0);
    });
    setShapeReadWait(nullptr);
    detail::setShapeReaderProgram(std::string());
    EXPECT_EQ(errorOf(solid), 1080u);
    EXPECT_TRUE(solid->getShape().IsNull());
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_NEAR(volumeOf(implOf(solid)->getInitShape()), 24.0, 1e-9);
    EXPECT_EQ(implOf(solid)->getFilePath(), folder.wide("box.brep"));
}

TEST_F(ImportedSolidTest, SettingTheSamePathAgainReadsTheChangedFile)
{
    ImportedSolid* solid = import(folder.wide("box.brep"));
    ASSERT_NE(solid, nullptr);
    // Same path, new content: a volume of 24 afterwards would mean that the equal path was taken
    // as no change and the file not read again.
    ASSERT_TRUE(BRepTools::Write(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), folder.file("box.brep").c_str()));
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, solid)->setFilePath(folder.wide("box.brep")), 0); });
    EXPECT_NEAR(volumeOf(solid->getShape()), 1.0, 1e-9);
}

TEST_F(ImportedSolidTest, FilePathParameterRefusals)
{
    ImportedSolid* solid = import(folder.wide("box.brep"));
    ASSERT_NE(solid, nullptr);
    inLeaf([&](xjdb::Transaction& leaf) {
        xjdb::ElementImpl* impl = opened(leaf, solid)->getImpl();
        const std::string key = ParamNames::IMPORTED_SOLID_PARAM_FILE_PATH;
        EXPECT_EQ(impl->setParameterValue(key, *xjdb::ParameterValue::createDoubleUPtr(1.0)), 30);
        // Not UTF-8: refused with a code, no exception.
        EXPECT_EQ(impl->setParameterValue(key, *xjdb::ParameterValue::createStringUPtr("/tmp/\xff.step")), 30);
        // The value is of the right type here, so 71 is about the unknown name, while 30 above is
        // about the value.
        EXPECT_EQ(impl->setParameterValue("Depth", *xjdb::ParameterValue::createStringUPtr("x")), 71);
        EXPECT_EQ(impl->setParameterValue(key, *xjdb::ParameterValue::createStringUPtr(folder.file("no.step"))), 702);
        const auto names = impl->listParameterNames();
        EXPECT_EQ(names.back(), key);
    });
    // None of the four refused values may have replaced the path, even in part.
    EXPECT_EQ(implOf(solid)->getFilePath(), folder.wide("box.brep"));
}

TEST_F(ImportedSolidTest, TheDocumentCarriesTheShapeNotTheFile)
{
    ImportedSolid* solid = import(folder.wide("box.brep"));
    ASSERT_NE(solid, nullptr);
    ASSERT_EQ(db.xjOut(folder.wide("model.orvt")), 0);
    // Deleted before the document is opened, so the shape can only come from the document.
    std::filesystem::remove(folder.file("box.brep"));
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(folder.wide("model.orvt")), 0);
    // The element is found by the id it had in the first database. The const_cast is there because
    // getElement returns a const pointer.
    const auto* copy = ImportedSolid::cast(const_cast<xjdb::Element*>(reopened.getElement(solid->getId())));
    ASSERT_NE(copy, nullptr);
    const auto* impl = static_cast<const ImportedSolidImpl*>(copy->getImpl());
    EXPECT_FALSE(impl->needsReload());
    EXPECT_EQ(impl->getFilePath(), folder.wide("box.brep"));
    EXPECT_NEAR(volumeOf(impl->getInitShape()), 24.0, 1e-9);
    EXPECT_EQ(countOf(impl->getInitShape(), TopAbs_FACE), 6);
}

TEST_F(ImportedSolidTest, DamagedRecordStringsGiveEmptyValues)
{
    ImportedSolid* solid = import(folder.wide("box.brep"));
    ASSERT_NE(solid, nullptr);
    ASSERT_EQ(db.xjOut(folder.wide("model.orvt")), 0);
    std::ifstream in(folder.file("model.orvt"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Replace the two tokens of the record by undecodable ones.
    const std::string pathToken = "ImportedSolid";
    ASSERT_NE(text.find(pathToken), std::string::npos);
    // The first "#" after the class name marks the end of the record, and the tokens are found
    // backwards from it.
    const size_t hash = text.find('#', text.find(pathToken));
    ASSERT_NE(hash, std::string::npos);
    // The record's last two tokens precede its "#".
    size_t end = text.find_last_not_of(' ', hash - 1) + 1;
    // Each end is one past the token's last character. With "x ab cd #" the "#" is at 8, so end is
    // 7, shapeStart 5, pathEnd 4 and pathStart 2.
    size_t shapeStart = text.find_last_of(' ', end - 1) + 1;
    size_t pathEnd = text.find_last_not_of(' ', shapeStart - 1) + 1;
    size_t pathStart = text.find_last_of(' ', pathEnd - 1) + 1;
    // The later token goes first: replacing the path before it would change the text length and
    // make shapeStart and end wrong.
    text.replace(shapeStart, end - shapeStart, "*bad*");
    text.replace(pathStart, pathEnd - pathStart, "*bad*");
    folder.write("damaged.orvt", text);
    xjdb::Database reopened;
    // The document still opens with 0; the damage costs only the two values, not the element.
    ASSERT_EQ(reopened.xjIn(folder.wide("damaged.orvt")), 0);
    const auto* copy = reopened.getElement(solid->getId());
    ASSERT_NE(copy, nullptr);
    const auto* impl = static_cast<const ImportedSolidImpl*>(copy->getImpl());
    EXPECT_TRUE(impl->getFilePath().empty());
    EXPECT_TRUE(impl->getInitShape().IsNull());
}

}  // namespace
