// How an import ends in the real window when the reader does not end as it
// should: a reader that closes its output and goes on is ended (after a
// moment, or at once by Esc), and a reader that cannot be started has a
// message of its own. The stand-in reader is put in the reader's place.

#include "CommandBaseTestSupport.h"

#include "shell/ShapeReadWait.h"

#include "ShapeReader.h"

#include <xj3d/ShapeFile.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/TransactionManagerImpl.h>

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>

#include <sys/wait.h>

namespace {

using cmdbasetest::AppTest;
using cmdbasetest::choosing;

const QString kStepFilter = QStringLiteral("STEP format (*.step *.stp)");
const QString kBrepFilter = QStringLiteral("BREP format (*.brep)");

QString fileCommandText(const char* text)
{
    return QCoreApplication::translate("FileCmds", text);
}

class ReaderEndTest : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        db = freshDocument()->getDatabase();
        ASSERT_NE(db, nullptr);
        xj3d::detail::setShapeReaderProgram(ORVEX_READER_STANDIN);
    }
    void TearDown() override
    {
        xj3d::detail::setShapeReaderProgram(std::string());
        xj3d::detail::setShapeReaderEndTime(0);
        xj3d::detail::setShapeReaderProcessorSeconds(0);
        // No reader is left running or unreaped.
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    // A file in the folder that asks the stand-in for `mode`.
    QString fileAsking(const QString& name, const char* mode)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(mode);
        file.write("\n");
        return path;
    }

    size_t elementCount() const
    {
        size_t count = 0;
        for (auto it = db->newIterator(); !it->done(); it->next())
            ++count;
        return count;
    }

    // Runs "ImportFile" on `path` through its dialog; the import fails with
    // `message` in a critical box and leaves the document as it was.
    void expectFailedImport(const QString& filter, const QString& path, const QString& message)
    {
        const size_t before = elementCount();
        const size_t undoSteps = xjdb::DatabaseImpl::of(db)->getTransactionManager()->getUndoStack().size();
        DialogScript script;
        script.answer(choosing(filter, path));
        script.click(QMessageBox::Ok);
        EXPECT_EQ(0, app->executeCommand("ImportFile"));
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown().back().text, message);
        EXPECT_EQ(script.shown().back().icon, QMessageBox::Critical);
        EXPECT_EQ(elementCount(), before);
        EXPECT_EQ(xjdb::DatabaseImpl::of(db)->getTransactionManager()->getUndoStack().size(), undoSteps);
        EXPECT_FALSE(shapeReadWaiting());
    }

    QTemporaryDir folder;
    xjdb::Database* db = nullptr;
};

// The stand-in sends a whole box, closes its output and would exit well a
// minute later: it is ended instead, and the import fails.
TEST_F(ReaderEndTest, AReaderThatClosesItsOutputAndGoesOnIsEnded)
{
    expectFailedImport(kStepFilter, fileAsking(QStringLiteral("closed.step"), "closed"),
                       fileCommandText("Import file failed!"));
}

// Given ten minutes to end, the same reader is ended by Esc pressed in the
// view while the program waits for its end.
TEST_F(ReaderEndTest, EscEndsTheWaitForTheReadersEnd)
{
    xj3d::detail::setShapeReaderEndTime(600000);
    const QString path = fileAsking(QStringLiteral("closed.step"), "closed");
    QWidget* view = app->getViewerWidget();
    ASSERT_NE(view, nullptr);
    bool pressed = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // The stand-in has closed its output: the wait now is for its end.
        if (pressed || !shapeReadWaiting() || !QFileInfo::exists(path + QStringLiteral(".closed")))
            return;
        pressed = true;
        QTest::keyClick(view, Qt::Key_Escape);
    });
    driver.start(20);
    expectFailedImport(kStepFilter, path, fileCommandText("Import file failed!"));
    driver.stop();
    EXPECT_TRUE(pressed);
}

// Without the reader program the message names it, unlike that of a file
// that cannot be read; the next import with the reader reads as before.
TEST_F(ReaderEndTest, AMissingReaderHasAMessageOfItsOwn)
{
    const QString path = fileAsking(QStringLiteral("box.brep"), "box");
    xj3d::detail::setShapeReaderProgram(folder.filePath(QStringLiteral("no-reader")).toStdString());
    const QString message = fileCommandText("Import file failed: the file reader %1 cannot be started")
                                .arg(QStringLiteral("xj3dshapereader"));
    EXPECT_NE(message, fileCommandText("Import file failed!"));
    expectFailedImport(kBrepFilter, path, message);

    xj3d::detail::setShapeReaderProgram(ORVEX_READER_STANDIN);
    const size_t before = elementCount();
    DialogScript script;
    script.answer(choosing(kBrepFilter, path));
    EXPECT_EQ(0, app->executeCommand("ImportFile"));
    EXPECT_EQ(script.shown().size(), 1u) << "no failure message";
    EXPECT_EQ(elementCount(), before + 1);
}

// A refused import says why, as the reader tells it: nothing at the path or
// no regular file there (the file dialog lets neither through; a file can
// go between the dialog and the read), a file it may not read or hold, a
// model it refused for the read cost or for the shape-size bound, with the
// count and the bound, a reader ended by its processor-time bound, with the
// bound. Each leaves the document as it was; a later import reads.
TEST_F(ReaderEndTest, ARefusedImportSaysWhy)
{
    xj3d::detail::setShapeReaderProcessorSeconds(1);
    const QString large = QString::number(xj3d::detail::shapeReaderAddressSpace() / 2);
    const struct {
        const char* name;
        const char* mode;  // for the stand-in
        QString message;
    } cases[] = {
        {"gone.step", "gone", fileCommandText("Import file failed: no such file")},
        {"folder.step", "notfile", fileCommandText("Import file failed: not a regular file")},
        {"denied.step", "denied", fileCommandText("Import file failed: no permission to read the file")},
        {"large.step", "large",
         fileCommandText("Import file failed: the file is too large for the file reader (at most %1 bytes)").arg(large)},
        {"costly.step", "costly",
         fileCommandText("Import file failed: reading the model would cost beyond the read-cost bound")},
        {"shapes.step", "shapes",
         fileCommandText("Import file failed: the model expands to %1 sub-shapes, beyond the bound of %2")
             .arg(QStringLiteral("123456789"), QStringLiteral("16777216"))},
        {"spin.step", "spin",
         fileCommandText("Import file failed: the file reader passed its bound of %1 s of processor time")
             .arg(QStringLiteral("1"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fileAsking(QLatin1String(c.name), c.mode);
        EXPECT_NE(c.message, fileCommandText("Import file failed!"));
        expectFailedImport(kStepFilter, path, c.message);
    }
    xj3d::detail::setShapeReaderProcessorSeconds(0);
    const QString path = fileAsking(QStringLiteral("box.step"), "box");
    const size_t before = elementCount();
    DialogScript script;
    script.answer(choosing(kStepFilter, path));
    EXPECT_EQ(0, app->executeCommand("ImportFile"));
    EXPECT_EQ(script.shown().size(), 1u) << "no failure message";
    EXPECT_EQ(elementCount(), before + 1);
}

}  // namespace
