// Shapes under a locale that writes "2,5". The program sets the C locale from
// the environment (QApplication calls setlocale(LC_ALL, "")), so a user of a
// German, French or Russian desktop runs it under one. The numbers of shape
// files and of the shapes a document keeps must read and write the same
// whatever it is: an imported solid whose stored text no longer reads is
// lost at the next save. Each case runs in a child process that sets the
// locale as the program does, so that no other test runs under it.

#include <xj3d/ImportedSolid.h>
#include <xj3d/ImportedSolidImpl.h>
#include <xj3d/ShapeFile.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <orvextest/BoundedChild.h>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <locale.h>

#include "ExchangeTestSupport.h"

namespace xj3d {
namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

// The checks made under the locale; the child ends with the number of the
// first that fails.
enum Check {
    kAllHeld,
    kLocaleNotSet,
    kFileImports,
    kFileVolume,
    kDocumentOpens,
    kOpenedSolid,
    kOpenedVolume,
    kDocumentSaves,
    kSavedAsUnderC,
    kSavedReopens,
    kReopenedVolume,
    kSolidImports,
    kImportedVolume,
    kImportedSavesAsUnderC,
};

const char* const kCheckNames[] = {
    "all held",
    "the locale could not be set as the program sets it",
    "the .brep file imports",
    "the imported file's solid has the cylinder's volume",
    "the document opens",
    "the opened document holds its imported solid with a shape",
    "the opened solid has the cylinder's volume",
    "the document saves",
    "the document saved under the locale is the one saved under the C locale",
    "the saved document opens again",
    "the solid opened again has the cylinder's volume",
    "an imported solid made under the locale reads its file",
    "the solid imported under the locale has the cylinder's volume",
    "the document of that import is the one made under the C locale",
};

bool commaLocaleAvailable()
{
    const locale_t locale = newlocale(LC_ALL_MASK, kCommaLocale, static_cast<locale_t>(nullptr));
    if (!locale)
        return false;
    freelocale(locale);
    return true;
}

// Runs `work` in a child under the locale, set through the environment and
// setlocale(LC_ALL, "") as the program sets it.
orvextest::ChildOutcome underCommaLocale(const std::function<int()>& work)
{
    return orvextest::runBoundedChild(
        [&work] {
            setenv("LC_ALL", kCommaLocale, 1);
            if (!std::setlocale(LC_ALL, "") || std::strcmp(std::localeconv()->decimal_point, ",") != 0)
                return int(kLocaleNotSet);
            return work();
        },
        rlim_t(2) << 30, 60);
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Imports the file as the import command does: a new imported solid in one
// leaf, read by the rebuild that ends it.
const ImportedSolidImpl* importInto(xjdb::Database& db, const std::wstring& path)
{
    xjdb::TransactionManagerImpl& manager = *xjdb::DatabaseImpl::of(&db)->getTransactionManager();
    xjdb::Transaction* leaf = manager.startTransaction();
    ImportedSolid* solid = nullptr;
    if (!leaf || ImportedSolid::create(&db, path, solid) != 0 || leaf->addElement(solid) != 0 ||
        manager.endTransaction() != 0)
        return nullptr;
    return static_cast<const ImportedSolidImpl*>(solid->getImpl());
}

// The document's one imported solid; null when it holds none.
const ImportedSolidImpl* importedSolidOf(const xjdb::Database& db)
{
    for (auto it = db.newIterator(); !it->done(); it->next()) {
        const xjdb::Element* element = db.getElement(it->item());
        if (element && ImportedSolid::cast(const_cast<xjdb::Element*>(element)))
            return static_cast<const ImportedSolidImpl*>(element->getImpl());
    }
    return nullptr;
}

class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip would read as a pass: the locale is part of the set-up.
        if (!commaLocaleAvailable())
            FAIL() << "the locale " << kCommaLocale
                   << " is not available; scripts/setup.sh generates it (locale-gen)";
        // A cylinder whose text is full of fractions, written by Open
        // CASCADE itself, and its volume as Open CASCADE computes it.
        const TopoDS_Shape cylinder =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.5, -1.25, 2.75), gp_Dir(0.6, 0, 0.8)), 2.5, 7.25).Shape();
        ASSERT_TRUE(BRepTools::Write(cylinder, folder.file("cylinder.brep").c_str()));
        ASSERT_NE(bytesOf(folder.file("cylinder.brep")).find("2.5"), std::string::npos);
        volume = test::volumeOf(cylinder);
        ASSERT_GT(volume, 100.0);
        // The document of the imported cylinder, made under the C locale.
        xjdb::Database db;
        const ImportedSolidImpl* solid = importInto(db, folder.wide("cylinder.brep"));
        ASSERT_NE(solid, nullptr);
        ASSERT_FALSE(solid->getInitShape().IsNull());
        ASSERT_EQ(db.xjOut(folder.wide("made.orvt")), 0);
    }

    bool hasVolume(const TopoDS_Shape& shape) const
    {
        return !shape.IsNull() && std::fabs(test::volumeOf(shape) - volume) <= 1e-9 * volume;
    }

    // kAllHeld when the imported solid is there with the cylinder's volume,
    // otherwise the check that fails.
    int held(const ImportedSolidImpl* solid, Check there, Check itsVolume) const
    {
        if (!solid || solid->getInitShape().IsNull())
            return there;
        return hasVolume(solid->getInitShape()) ? kAllHeld : itsVolume;
    }

    // kAllHeld when the document saves as `name` to the bytes saved under the
    // C locale.
    int savedAsMade(xjdb::Database& db, const std::string& name, Check same) const
    {
        if (db.xjOut(folder.wide(name)) != 0)
            return kDocumentSaves;
        return bytesOf(folder.file(name)) == bytesOf(folder.file("made.orvt")) ? kAllHeld : same;
    }

    void expectAllHeld(const orvextest::ChildOutcome& outcome) const
    {
        ASSERT_TRUE(outcome.exited) << "ended by signal " << outcome.signal;
        ASSERT_GE(outcome.code, 0);
        ASSERT_LT(outcome.code, static_cast<int>(std::size(kCheckNames))) << outcome.code;
        EXPECT_EQ(outcome.code, kAllHeld) << "failed: " << kCheckNames[outcome.code];
    }

    test::TempFolder folder;
    double volume = 0.0;
};

TEST_F(DecimalCommaLocale, ABrepFileImportsWithItsSolid)
{
    expectAllHeld(underCommaLocale([this] {
        const ShapeFileResult result = loadShapeFile(folder.wide("cylinder.brep"));
        if (!result.ok || test::childCount(result.solids) != 1)
            return kFileImports;
        return hasVolume(result.solids) ? kAllHeld : kFileVolume;
    }));
}

TEST_F(DecimalCommaLocale, ADocumentWithAnImportedSolidOpensSavesAndReopensUnchanged)
{
    expectAllHeld(underCommaLocale([this] {
        xjdb::Database db;
        if (db.xjIn(folder.wide("made.orvt")) != 0)
            return int(kDocumentOpens);
        if (const int failed = held(importedSolidOf(db), kOpenedSolid, kOpenedVolume))
            return failed;
        if (const int failed = savedAsMade(db, "saved.orvt", kSavedAsUnderC))
            return failed;
        xjdb::Database reopened;
        if (reopened.xjIn(folder.wide("saved.orvt")) != 0)
            return int(kSavedReopens);
        return held(importedSolidOf(reopened), kSavedReopens, kReopenedVolume);
    }));
}

TEST_F(DecimalCommaLocale, AnImportMadeUnderTheLocaleKeepsTheSameDocument)
{
    expectAllHeld(underCommaLocale([this] {
        xjdb::Database db;
        if (const int failed = held(importInto(db, folder.wide("cylinder.brep")), kSolidImports, kImportedVolume))
            return failed;
        return savedAsMade(db, "imported.orvt", kImportedSavesAsUnderC);
    }));
}

}  // namespace
}  // namespace xj3d
