/*
 * Checks what loadShapeFile makes of BREP, STEP and IGES files, which Open CASCADE writes here and
 * the loader reads back. The tests build shapes of known volume and face count, save them in the
 * fixture's temporary folder and look at the two shapes of the result: solids in one, loose faces
 * in the other. Writers take the narrow path from the folder, the loader the wide one. A failed
 * read has to come back as a result that is not ok, with both shapes null. The last test calls
 * splitShape directly on shapes in memory.
 */
#include <xj3d/ShapeFile.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_CompSolid.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include "ExchangeTestSupport.h"

namespace {

using namespace xj3d;
using namespace xj3d::test;

// A cube with its lowest corner at (x, 0, 0). box(0, 1) and box(3, 2) lie apart, with volumes 1
// and 8, which gives the 9 expected below.
TopoDS_Shape box(double x, double size)
{
    return BRepPrimAPI_MakeBox(gp_Pnt(x, 0, 0), size, size, size).Shape();
}

// A unit square on the plane z = 0 that belongs to no solid.
TopoDS_Shape freeFace()
{
    return BRepBuilderAPI_MakeFace(gp_Pln(gp::Origin(), gp::DZ()), 0, 1, 0, 1).Shape();
}

TopoDS_Compound compoundOf(std::initializer_list<TopoDS_Shape> shapes)
{
    BRep_Builder builder;
    TopoDS_Compound compound;
    // Has to come before Add, which cannot add to a compound that is still null.
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& shape : shapes)
        builder.Add(compound, shape);
    return compound;
}

void writeStep(const std::string& path, const TopoDS_Shape& shape)
{
    STEPControl_Writer writer;
    // A failed ASSERT_ leaves only this helper; the calling test goes on and then fails on reading
    // the file.
    ASSERT_EQ(writer.Transfer(shape, STEPControl_AsIs), IFSelect_RetDone);
    ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
}

class ShapeFileTest : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(ShapeFileTest, BrepFilesAreSortedIntoSolidsAndFaces)
{
    const TopoDS_Shape shell = TopoDS_Iterator(box(0, 1)).Value();  // the box's one shell
    TopoDS_CompSolid compSolid;
    BRep_Builder builder;
    builder.MakeCompSolid(compSolid);
    builder.Add(compSolid, box(5, 1));
    // In the nested case the two boxes outside the compsolid give 1 + 8 = 9. Were the box inside
    // the compsolid taken as well, there would be 3 solids and a volume of 10. The bare shell
    // gives its six faces one by one.
    const struct {
        const char* name;
        TopoDS_Shape shape;
        int solids;
        int faces;
        double volume;
    } cases[] = {
        {"solid.brep", box(0, 2), 1, 0, 8.0},
        {"shell.brep", shell, 0, 6, 0.0},
        // Searched at every depth; the compsolid and a loose edge give nothing.
        {"nested.brep",
         compoundOf({compoundOf({box(0, 1), compoundOf({freeFace(), box(3, 2)})}), compSolid,
                     TopoDS_Iterator(freeFace()).Value()}),
         2, 1, 9.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BRepTools::Write(c.shape, folder.file(c.name).c_str()));
        const ShapeFileResult result = loadShapeFile(folder.wide(c.name));
        ASSERT_TRUE(result.ok);
        // Both shapes must exist even when nothing falls into one of them, such as the solids of
        // the shell case.
        ASSERT_FALSE(result.solids.IsNull());
        ASSERT_FALSE(result.others.IsNull());
        EXPECT_EQ(result.solids.ShapeType(), TopAbs_COMPOUND);
        EXPECT_EQ(childCount(result.solids), c.solids);
        EXPECT_EQ(childCount(result.others), c.faces);
        EXPECT_NEAR(volumeOf(result.solids), c.volume, 1e-9);
    }
}

TEST_F(ShapeFileTest, PlacementsInsideTheFileAreKept)
{
    gp_Trsf move;
    move.SetTranslation(gp_Vec(10, 0, 0));
    TopoDS_Compound inner = compoundOf({box(0, 1)});
    // The move sits on the compound above the box, not on the box, so it is lost if the solid is
    // taken out without its parent's location.
    const TopoDS_Shape placed = inner.Moved(TopLoc_Location(move));
    ASSERT_TRUE(BRepTools::Write(compoundOf({placed}), folder.file("placed.brep").c_str()));
    const ShapeFileResult result = loadShapeFile(folder.wide("placed.brep"));
    ASSERT_TRUE(result.ok);
    GProp_GProps props;
    BRepGProp::VolumeProperties(result.solids, props);
    // The box spans x 0..1 before the move and 10..11 after it; a lost placement would give 0.5.
    EXPECT_NEAR(props.CentreOfMass().X(), 10.5, 1e-9);
}

TEST_F(ShapeFileTest, StepFilesOfAnyCaseAreRead)
{
    writeStep(folder.file("PART.STP"), compoundOf({box(0, 1), box(3, 2), freeFace()}));
    const ShapeFileResult result = loadShapeFile(folder.wide("PART.STP"));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(childCount(result.solids), 2);
    EXPECT_EQ(childCount(result.others), 1);
    EXPECT_NEAR(volumeOf(result.solids), 9.0, 1e-6);
}

TEST_F(ShapeFileTest, IgesFilesGiveTheirFaces)
{
    // Sets up Open CASCADE's IGES translation before the writer is used.
    IGESControl_Controller::Init();
    IGESControl_Writer writer;
    writer.AddShape(box(0, 2));
    writer.ComputeModel();
    ASSERT_TRUE(writer.Write(folder.file("part.igs").c_str()));
    const ShapeFileResult result = loadShapeFile(folder.wide("part.igs"));
    ASSERT_TRUE(result.ok);
    // The sum holds whether the box comes back as loose faces or as a solid.
    EXPECT_EQ(countOf(result.others, TopAbs_FACE) + countOf(result.solids, TopAbs_FACE), 6);
}

TEST_F(ShapeFileTest, FailuresAreResultsNeverExceptions)
{
    writeStep(folder.file("good.step"), box(0, 1));
    // These two copies hold a valid STEP model, so only their names can be the reason for refusing
    // them.
    std::filesystem::copy_file(folder.file("good.step"), folder.file("part.stp.gz"));
    std::filesystem::copy_file(folder.file("good.step"), folder.file("noextension"));
    std::filesystem::create_directory(folder.file("folder.step"));
    folder.write("corrupt.step", "ISO-10303-21;\nHEADER;\nthis is no step file\n");
    // Announces three locations, but the text ends before they are given.
    folder.write("corrupt.brep", "DBRep_DrawableShape\nCASCADE Topology V1\nLocations 3\n1\n");
    folder.write("empty.brep", "");
    for (const char* name : {"missing.step", "part.stp.gz", "noextension", "folder.step", "corrupt.step",
                             "corrupt.brep", "empty.brep"}) {
        SCOPED_TRACE(name);
        ShapeFileResult result;
        // The assignment is inside the macro so that result can still be examined after it.
        ASSERT_NO_THROW(result = loadShapeFile(folder.wide(name)));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.solids.IsNull());
        EXPECT_TRUE(result.others.IsNull());
    }
    // Shows that the model behind the renamed copies is readable under a proper name.
    EXPECT_TRUE(loadShapeFile(folder.wide("good.step")).ok);
}

TEST(SplitShape, IgnoresNullShapes)
{
    TopoDS_Builder builder;
    TopoDS_Compound solids;
    TopoDS_Compound others;
    builder.MakeCompound(solids);
    builder.MakeCompound(others);
    // Copies of a shape share the underlying compound, so what is added through s or o goes into
    // the compounds made above.
    TopoDS_Shape s = solids;
    TopoDS_Shape o = others;
    // The null shape must add nothing; the sphere after it shows that the same compounds still
    // take a solid.
    splitShape(builder, s, o, TopoDS_Shape());
    splitShape(builder, s, o, BRepPrimAPI_MakeSphere(1.0).Shape());
    EXPECT_EQ(childCount(s), 1);
    EXPECT_EQ(childCount(o), 0);
}

}  // namespace
