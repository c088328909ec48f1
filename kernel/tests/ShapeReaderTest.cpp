// loadShapeFile reads each file in the reader program, a process of its own.
// Stand-ins that misbehave as a reader meeting a hostile file might (a
// fault, a stack overflow, a kill, memory beyond its limit, damaged output,
// a failing exit, output without end) fail the read and leave the test
// process as it was; the stand-in starts as the reader does, with the
// limits and the clean start the program gives it. A read can be stopped
// while it runs. The real reader reads IGES files as raw Open CASCADE
// does (the STEP and BREP samples are compared in ShapeGraphTest).

#include "ShapeReader.h"

#include <xj3d/ShapeFile.h>

#include <orvextest/BoundedChild.h>
#include <orvextest/TestData.h>

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <IGESControl_Reader.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ExchangeTestSupport.h"

namespace {

using namespace xj3d;
using namespace xj3d::test;

constexpr std::uint64_t kStandInAddressSpace = std::uint64_t(128) << 20;

// Puts the stand-in in the reader's place for one test.
class ShapeReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        detail::setShapeReaderProgram(ORVEX_READER_STANDIN);
        detail::setShapeReaderAddressSpace(kStandInAddressSpace);
    }
    void TearDown() override
    {
        detail::setShapeReaderProgram(std::string());
        detail::setShapeReaderAddressSpace(0);
        setShapeReadWait(nullptr);
        // No reader is left running or unreaped.
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    // Has the stand-in read a file that asks it for `mode`.
    ShapeFileResult read(const std::string& mode, const std::string& extension = ".step")
    {
        folder.write("file" + extension, mode + "\n");
        return loadShapeFile(folder.wide("file" + extension));
    }

    TempFolder folder;
};

double lengthOf(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return x1 - x0;
}

TEST_F(ShapeReaderTest, AReaderThatGoesWrongFailsTheRead)
{
    // What it sent is read when it went well.
    const ShapeFileResult good = read("box");
    ASSERT_TRUE(good.ok);
    EXPECT_EQ(childCount(good.solids), 1);
    EXPECT_EQ(childCount(good.others), 0);
    EXPECT_NEAR(volumeOf(good.solids), 2.0, 1e-9);
    for (const char* mode : {"fault", "overflow", "killed", "hog", "damaged", "garbage", "single", "failed", "flood"}) {
        SCOPED_TRACE(mode);
        if (std::string(mode) == "hog" && !detail::kReaderLimitsAddressSpace)
            continue;  // a sanitizer build: no limit stops it
        const ShapeFileResult result = read(mode);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.solids.IsNull());
        EXPECT_TRUE(result.others.IsNull());
    }
    // Whichever reader ran, the next read goes on as before.
    EXPECT_TRUE(read("box", ".brep").ok);
}

// Every extension the loader reads goes to the reader, any other to none.
TEST_F(ShapeReaderTest, OnlyTheExtensionsOfTheLoaderStartTheReader)
{
    for (const char* extension : {".step", ".STP", ".iges", ".Igs", ".brep"})
        EXPECT_TRUE(read("box", extension).ok) << extension;
    for (const char* extension : {".stl", ".step.gz", ""})
        EXPECT_FALSE(read("box", extension).ok) << extension;
}

// The reader starts with the limit it is given, no dumps, a signal when the
// program dies, and nothing of the program's: no blocked or ignored
// signals, no descriptors but its output, standard input and error on
// /dev/null.
TEST_F(ShapeReaderTest, TheReaderStartsLimitedAndClean)
{
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous{};
    ASSERT_EQ(sigaction(SIGUSR2, &ignore, &previous), 0);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigset_t mask;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, &mask), 0);
    const int open = ::open("/dev/null", O_RDONLY);  // inheritable
    ASSERT_GE(open, 0);

    const ShapeFileResult result = read("limits");

    close(open);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    sigaction(SIGUSR2, &previous, nullptr);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(childCount(result.solids), 2);
    TopoDS_Iterator it(result.solids);
    if (detail::kReaderLimitsAddressSpace)
        EXPECT_NEAR(lengthOf(it.Value()), double(kStandInAddressSpace >> 20), 1e-6);
    it.Next();
    EXPECT_NEAR(lengthOf(it.Value()), 1.0, 1e-6) << "start faults (bits): " << lengthOf(it.Value()) - 1;
}

// A limit the program itself runs under binds the reader too.
TEST_F(ShapeReaderTest, TheReaderNeverRaisesAnInheritedLimit)
{
    if (!detail::kReaderLimitsAddressSpace)
        GTEST_SKIP() << "a sanitizer build: the reader sets no limit";
    constexpr rlim_t inherited = rlim_t(3) << 30;
    detail::setShapeReaderAddressSpace(std::uint64_t(8) << 30);
    folder.write("limits.step", "limits\n");
    const orvextest::ChildOutcome outcome = orvextest::runBoundedChild(
        [this] {
            const ShapeFileResult result = loadShapeFile(folder.wide("limits.step"));
            if (!result.ok || childCount(result.solids) != 2)
                return 1;
            return std::abs(lengthOf(TopoDS_Iterator(result.solids).Value()) - double(inherited >> 20)) < 1e-6 ? 0
                                                                                                                : 2;
        },
        inherited, 60);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 0);
}

int waits = 0;
int waitedOn = -1;

bool stopAtTheSecondWait(int descriptor)
{
    waitedOn = descriptor;
    return ++waits < 2;
}

// A read stopped while the reader runs fails at once; the reader is killed
// and reaped (checked as every test ends).
TEST_F(ShapeReaderTest, AReadCanBeStopped)
{
    waits = 0;
    setShapeReadWait(stopAtTheSecondWait);
    EXPECT_FALSE(read("wait").ok);
    EXPECT_EQ(waits, 2);
    EXPECT_GT(waitedOn, STDERR_FILENO);
    // The descriptor is closed again.
    EXPECT_EQ(fcntl(waitedOn, F_GETFD), -1);
}

// Without the reader, nothing is read: the read fails and says why.
TEST_F(ShapeReaderTest, WithoutTheReaderNothingIsRead)
{
    const std::string missing = folder.file("no-reader");
    detail::setShapeReaderProgram(missing);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(read("box").ok);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(missing), std::string::npos) << message;
}

// The real reader reads Open CASCADE's IGES samples as raw Open CASCADE does.
TEST(ShapeReader, IgesSamplesReadAsRawOpenCascadeReadsThem)
{
    const std::string data = ORVEX_OCCT_DATA_DIR "/iges";
    ORVEXTEST_SKIP_WITHOUT((data + "/bearing.iges").c_str(), "occt-misc");
    for (const char* name : {"bearing.iges", "hammer.iges"}) {
        SCOPED_TRACE(name);
        const std::string path = data + "/" + name;
        IGESControl_Reader reader;
        ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
        reader.TransferRoots();
        TopoDS_Compound raw;
        BRep_Builder().MakeCompound(raw);
        for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
            BRep_Builder().Add(raw, reader.Shape(i));
        const ShapeFileResult read = loadShapeFile(std::filesystem::path(path).wstring());
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(countOf(read.solids, TopAbs_SOLID), countOf(raw, TopAbs_SOLID));
        EXPECT_EQ(countOf(read.solids, TopAbs_FACE) + countOf(read.others, TopAbs_FACE), countOf(raw, TopAbs_FACE));
        const double volume = solidVolume(raw);
        EXPECT_NEAR(solidVolume(read.solids), volume, 1e-9 * std::max(1.0, std::abs(volume)));
    }
}

}  // namespace
