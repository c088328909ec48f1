// STEP files as CAD systems write them: a colour on every face, a colour on
// every placed part of an assembly, layers and names, in AP214 and AP242.
// Presentation multiplies nothing the transfer does (a colour refers to the
// solid it paints, once for every face), so each reads through the program
// to the solids and volume that raw Open CASCADE reads from it.

#include <xj3d/ShapeFile.h>

#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ExchangeTestSupport.h"
#include "StepParts.h"

namespace xj3d {
namespace {

using test::solidVolume;

TEST(StepColours, ColouredFacesAndUsesLayersAndNamesReadAsRawOpenCascadeReadsThem)
{
    const test::TempFolder folder;
    const struct {
        const char* name;
        std::function<void(test::ColouredDocument&)> fill;
        int solids;
        double volume;
    } documents[] = {
        {"a colour on every face of a part of a hundred faces",
         [](test::ColouredDocument& d) { d.colourEveryFace(100); }, 1, test::prismVolume()},
        {"a colour, a layer and a name on each of a hundred uses",
         [](test::ColouredDocument& d) { d.colourEveryUse(100); }, 100, 100 * test::prismVolume()},
    };
    for (const auto& document : documents) {
        for (const char* schema : {"AP214IS", "AP242DIS"}) {
            SCOPED_TRACE(std::string(document.name) + ", " + schema);
            const std::string name = std::string(schema) + ".step";
            {
                test::ColouredDocument d;
                document.fill(d);
                ASSERT_TRUE(d.write(folder.file(name), schema));
            }
            // The colours are there: the file is what CAD systems write.
            EXPECT_NE(test::fileText(folder.file(name)).find("STYLED_ITEM"), std::string::npos);

            STEPControl_Reader reader;
            ASSERT_EQ(reader.ReadFile(folder.file(name).c_str()), IFSelect_RetDone);
            reader.TransferRoots();
            TopoDS_Compound raw;
            BRep_Builder().MakeCompound(raw);
            for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
                BRep_Builder().Add(raw, reader.Shape(i));
            EXPECT_EQ(test::countOf(raw, TopAbs_SOLID), document.solids);
            EXPECT_NEAR(solidVolume(raw), document.volume, 1e-6 * document.volume);

            const ShapeFileResult read = loadShapeFile(folder.wide(name));
            ASSERT_TRUE(read.ok);
            EXPECT_EQ(test::countOf(read.solids, TopAbs_SOLID), test::countOf(raw, TopAbs_SOLID));
            EXPECT_NEAR(solidVolume(read.solids), solidVolume(raw), 1e-9 * solidVolume(raw));
        }
    }
}

}  // namespace
}  // namespace xj3d
