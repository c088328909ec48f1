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
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <IGESControl_Reader.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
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
        detail::setShapeReaderEndTime(0);
        detail::setShapeReaderProcessorSeconds(0);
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
    // Of a BREP file the reader sends the file's own text: the same checks
    // hold it, though a lone box is BREP text as a file may hold it.
    for (const char* extension : {".step", ".brep"}) {
        for (const char* mode :
             {"fault", "overflow", "killed", "hog", "damaged", "garbage", "single", "failed", "flood"}) {
            SCOPED_TRACE(std::string(mode) + extension);
            if (std::string(mode) == "hog" && !detail::kReaderLimitsAddressSpace)
                continue;  // a sanitizer build: no limit stops it
            const ShapeFileResult result = read(mode, extension);
            if (std::string(mode) == "single" && std::string(extension) == ".brep") {
                ASSERT_TRUE(result.ok);
                EXPECT_NEAR(volumeOf(result.solids), 2.0, 1e-9);
                continue;
            }
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.solids.IsNull());
            EXPECT_TRUE(result.others.IsNull());
        }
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

// The reader starts with the limits it is given (its address space, its
// processor time with a few seconds of grace before SIGKILL), no dumps, a
// signal when the program dies, and nothing of the program's: no blocked or
// ignored signals, no descriptors but its output, standard input and error
// on /dev/null.
TEST_F(ShapeReaderTest, TheReaderStartsLimitedAndClean)
{
    // The program's own bound, unless a test sets another.
    EXPECT_GE(detail::shapeReaderProcessorSeconds(), 600u);
    detail::setShapeReaderProcessorSeconds(77);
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
    ASSERT_EQ(childCount(result.solids), 3);
    TopoDS_Iterator it(result.solids);
    if (detail::kReaderLimitsAddressSpace)
        EXPECT_NEAR(lengthOf(it.Value()), double(kStandInAddressSpace >> 20), 1e-6);
    it.Next();
    EXPECT_NEAR(lengthOf(it.Value()), 1.0, 1e-6) << "start faults (bits): " << lengthOf(it.Value()) - 1;
    it.Next();
    Bnd_Box time;
    BRepBndLib::Add(it.Value(), time);
    double x0, y0, z0, x1, y1, z1;
    time.Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x1 - x0, 77.0, 1e-6);
    EXPECT_NEAR(y1 - y0, 77.0 + detail::kReaderProcessorGrace, 1e-6);
}

// A reader that keeps the processor busy is ended by its processor-time
// bound, also without a window's wait: the read fails with that cause and
// its bound, and says so.
TEST_F(ShapeReaderTest, AReaderPastItsProcessorTimeIsEndedWithItsOwnCause)
{
    detail::setShapeReaderProcessorSeconds(1);
    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    const ShapeFileResult result = read("spin");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.readerMissing);
    EXPECT_EQ(result.failure, ShapeFileFailure::TimeBound);
    EXPECT_EQ(result.bound, 1u);
    // Processor time is at most wall time; the stand-in would spin a minute.
    EXPECT_LT(seconds, 30.0);
    EXPECT_NE(message.find("processor time"), std::string::npos) << message;
    EXPECT_NE(message.find(folder.file("file.step")), std::string::npos) << message;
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
            if (!result.ok)
                return 1;
            return childCount(result.solids) == 3 &&
                           std::abs(lengthOf(TopoDS_Iterator(result.solids).Value()) - double(inherited >> 20)) < 1e-6
                       ? 0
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

// A reader that closes its output and goes on is ended: its read fails,
// though what it sent was whole and it would exit well a minute later.
TEST_F(ShapeReaderTest, AReaderThatClosesItsOutputAndGoesOnIsEnded)
{
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(read("closed").ok);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(folder.file("file.step")), std::string::npos) << message;
}

int outputWaitedOn = -1;
int endWaitedOn = -1;

// Lets the wait for the output go on, and stops the first other wait.
bool stopTheWaitForTheEnd(int descriptor)
{
    if (outputWaitedOn < 0 || descriptor == outputWaitedOn) {
        outputWaitedOn = descriptor;
        return true;
    }
    endWaitedOn = descriptor;
    return false;
}

// The wait for the end of a reader that has closed its output goes through
// the installed wait too, and stopping it ends the read at once (here the
// reader would be given ten minutes to end).
TEST_F(ShapeReaderTest, TheWaitForTheReadersEndCanBeStopped)
{
    detail::setShapeReaderEndTime(600000);
    outputWaitedOn = endWaitedOn = -1;
    setShapeReadWait(stopTheWaitForTheEnd);
    EXPECT_FALSE(read("closed").ok);
    EXPECT_GT(outputWaitedOn, STDERR_FILENO);
    EXPECT_GT(endWaitedOn, STDERR_FILENO);
    // Both descriptors are closed again.
    EXPECT_EQ(fcntl(outputWaitedOn, F_GETFD), -1);
    EXPECT_EQ(fcntl(endWaitedOn, F_GETFD), -1);
}

// Without the reader, nothing is read: the read fails, tells that the
// reader is missing (a reader that fails does not) and says why.
TEST_F(ShapeReaderTest, WithoutTheReaderNothingIsRead)
{
    const std::string missing = folder.file("no-reader");
    folder.write("not-a-program", "box\n");
    for (const std::string& program : {missing, folder.file("not-a-program")}) {
        SCOPED_TRACE(program);
        detail::setShapeReaderProgram(program);
        ::testing::internal::CaptureStderr();
        const ShapeFileResult result = read("box");
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.readerMissing);
        EXPECT_NE(message.find(program), std::string::npos) << message;
    }
    detail::setShapeReaderProgram(ORVEX_READER_STANDIN);
    const ShapeFileResult failed = read("failed");
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.readerMissing);
}

// The real reader opens the path once without waiting and reads only what
// it opened: given nothing at the path, a file it may not read, no regular
// file (as after a swap behind the program's check), or one larger than it
// may hold, it ends at once with a status of its own, which the program
// tells with its cause; a regular file it reads.
TEST(ShapeReader, ReadsOnlyARegularFileItMayHold)
{
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.file("fifo.brep").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.file("folder.brep"));
    {
        // Sparse: no more than its size is asked of the disk.
        const int large = ::open(folder.file("large.brep").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(large, 0);
        ASSERT_EQ(ftruncate(large, off_t(detail::shapeReaderAddressSpace() / 2 + 1)), 0);
        close(large);
    }
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(2, 3, 4).Shape();
    ASSERT_TRUE(BRepTools::Write(box, folder.file("box.brep").c_str()));
    ASSERT_TRUE(BRepTools::Write(box, folder.file("unreadable.brep").c_str()));
    ASSERT_EQ(chmod(folder.file("unreadable.brep").c_str(), 0), 0);
    // Whoever may read every file reads this one too.
    const bool permissionsBind = ::access(folder.file("unreadable.brep").c_str(), R_OK) != 0;
    const struct {
        const char* name;
        detail::ReaderOutcome outcome;
        const char* why;  // in the message
    } cases[] = {{"fifo.brep", detail::ReaderOutcome::NotAFile, "no regular file"},
                 {"folder.brep", detail::ReaderOutcome::NotAFile, "no regular file"},
                 {"large.brep", detail::ReaderOutcome::TooLarge, "too large"},
                 {"missing.brep", detail::ReaderOutcome::NoSuchFile, "no such file"},
                 {"unreadable.brep", detail::ReaderOutcome::NoPermission, "may not be read"},
                 {"box.brep", detail::ReaderOutcome::Read, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.outcome == detail::ReaderOutcome::NoPermission && !permissionsBind) {
            std::printf("%s: skipped, file permissions do not bind this user\n", c.name);
            continue;
        }
        const std::string path = folder.file(c.name);
        std::string text;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(detail::runShapeReader(path, text), c.outcome);
        const std::string message = ::testing::internal::GetCapturedStderr();
        if (c.why) {
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
            EXPECT_TRUE(text.empty());
        } else {
            std::istringstream sent(text);
            EXPECT_NEAR(solidVolume(readBrepShape(sent)), 24.0, 1e-9);
        }
    }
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
