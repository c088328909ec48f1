// New, Open, Save and Save As on the real main window, the document named on
// the command line, closing the window, and saves that fail.

#include "DocumentCommandTestSupport.h"

#include "commands/DocumentCommands.h"
#include "scene/CameraOperations.h"
#include "scene/View.h"
#include "shell/ProgramEntry.h"

#include <orvextest/FileSizeLimit.h>

#include <osgViewer/View>

#include <QDir>

#include <algorithm>
#include <QTemporaryDir>

namespace doctest {
namespace {

// Drives the document commands end to end and compares four views of the outcome: the in-memory
// document, the undo state, the window title and the bytes on disk. A test builds state with
// makeBlock or saveAs, queues its dialog replies on a DialogScript, then triggers a command or a
// startup function. Replies have to be queued before the trigger, because the dialogs have come
// and gone by the time it returns, and they are used up in the order queued. Within one test the
// steps share the current document and the temporary folder, so the order of cases often matters.
const std::vector<std::string> kDefaultPlanes = {"TOP", "RIGHT", "FRONT"};

class DocumentCommandTest : public MainWindowTest {
protected:
    // The base class has to run first, since it creates the window the commands act on. The folder
    // is checked here because the file paths in these tests are built from it.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // Saves the current document under `name` through Save's dialog.
    QString saveAs(const char* name)
    {
        const QString path = folder.filePath(name);
        DialogScript script;
        script.answer(choosingFile(path));
        click("SaveAsFile");
        EXPECT_TRUE(script.allAnswered());
        return path;
    }

    // The script belongs to the caller, who can inspect the shown dialogs afterwards. The file
    // choice is appended here and the click follows at once, so this fits tests where the file
    // dialog is the sole question. A test that expects a further question queues its replies by
    // hand and clicks OpenFile itself.
    void open(const QString& path, DialogScript& script)
    {
        script.answer(choosingFile(path));
        click("OpenFile");
    }

    // Removed with its contents when the fixture is destroyed, so a test that lists the folder
    // sees just the files it caused itself.
    QTemporaryDir folder;
};

TEST_F(DocumentCommandTest, StartupEndsInANewDocumentWithTheDatumPlanesInTheIsometricView)
{
    ASSERT_NE(nullptr, document());
    EXPECT_EQ(L"unnamed.orvt", document()->getFileName());
    EXPECT_TRUE(document()->isNewlyCreated());
    EXPECT_FALSE(document()->isModified());
    EXPECT_EQ(kDefaultPlanes, datumPlaneNames());
    EXPECT_EQ(QString("unnamed.orvt"), window->windowTitle());
    // The undo manager and the two actions are checked separately: an empty undo stack does not by
    // itself prove that the buttons were refreshed.
    EXPECT_FALSE(transactions()->canUndo());
    EXPECT_FALSE(action("Undo")->isEnabled());
    EXPECT_FALSE(action("Redo")->isEnabled());

    osg::Vec3d direction;
    ASSERT_TRUE(getViewDirection(app->getActiveView()->getOsgView(), direction));
    // The length of the difference bounds the error of x, y and z in one comparison, and also
    // fails for a view along the same axis from the opposite side.
    EXPECT_NEAR(0.0, (direction - isometricViewDirection()).length(), 1e-6);

    // The default planes cannot be erased.
    xjdb::Transaction* leaf = transactions()->startTransaction();
    ASSERT_NE(nullptr, leaf);
    // The loop runs over the vector elements() returned, not over a live database iterator, so
    // attempts to erase cannot disturb it. A nonzero result from erase is the refusal being
    // tested.
    for (const xjdb::Element* element : elements()) {
        xjdb::Element* plane = leaf->openElement(element->getId());
        ASSERT_NE(nullptr, plane);
        EXPECT_NE(0, plane->erase());
    }
    // Closes the transaction opened above. The names are compared again afterwards, so a plane
    // that was erased in spite of the returned code would still be noticed.
    transactions()->abortTransaction();
    EXPECT_EQ(kDefaultPlanes, datumPlaneNames());
}

TEST_F(DocumentCommandTest, NewAsksAboutAModifiedDocumentAndGivesThePlanesWithoutAnUndoStep)
{
    struct Case {
        const char* answer;  // empty: the box is closed without an answer
        bool replaced;
        bool saved;
    };
    // The two answers that keep the document come first, so the second round adds its block to the
    // one left by the first. "No" then replaces that document, and "Yes" starts from the fresh
    // one.
    const Case cases[] = {{"Cancel", false, false}, {"", false, false}, {"No", true, false}, {"Yes", true, true}};
    int saves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        makeBlock();
        xjap::Document* before = document();
        ASSERT_TRUE(document()->isModified());
        // The counter gives each round its own name, new0.orvt to new3.orvt. Since a file can then
        // only come from its own round, its existence shows whether that round saved.
        const QString path = folder.filePath(QString("new%1.orvt").arg(saves++));
        DialogScript script;
        // An empty answer queues no click at all, which is how the closed box is expressed.
        if (*c.answer)
            script.click(QString(c.answer));
        if (c.saved)
            script.answer(choosingFile(path));
        click("NewFile");
        ASSERT_FALSE(script.shown().empty());
        // The name is the same in all four rounds, because the document has not been saved yet at
        // the moment the question appears.
        EXPECT_EQ("Do you want to save the changes to\nunnamed.orvt?", script.shown()[0].text);
        EXPECT_EQ(c.saved, QFile::exists(path));
        if (!c.replaced) {
            EXPECT_EQ(before, document());
            EXPECT_TRUE(document()->isModified());
            EXPECT_NE(nullptr, extrusion());
            // The checks below describe a fresh document and would fail on one that was kept.
            continue;
        }
        EXPECT_NE(before, document());
        EXPECT_EQ(kDefaultPlanes, datumPlaneNames());
        // Three elements are the planes alone, so nothing of the block, its sketch included, has
        // been carried over.
        EXPECT_EQ(3u, elements().size());
        EXPECT_FALSE(document()->isModified());
        EXPECT_FALSE(action("Undo")->isEnabled());
        EXPECT_FALSE(transactions()->canUndo());
    }
}

TEST_F(DocumentCommandTest, SaveSaveAsAndOpenRoundTripASolid)
{
    makeBlock();
    const double volume = volumeOf(extrusion());
    // 10 x 20 x 5 gives 1000, and a box has 6 faces. Both are asserted before saving, so a later
    // mismatch points at the round trip and not at the model.
    ASSERT_NEAR(1000.0, volume, 1e-6);
    const int faces = faceCount(extrusion());
    ASSERT_EQ(6, faces);

    // A never-saved document asks where to go, proposing its default name.
    const QString first = folder.filePath("block.orvt");
    {
        DialogScript script;
        script.answer(choosingFile(first));
        click("SaveFile");
        ASSERT_EQ(1u, script.shown().size());
        EXPECT_EQ("QFileDialog", script.shown()[0].className);
        EXPECT_EQ("Save file", script.shown()[0].title);
    }
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(first, window->windowTitle());
    EXPECT_FALSE(document()->isModified());
    EXPECT_FALSE(document()->isNewlyCreated());

    // A saved document writes silently to its file.
    makeBlock();
    // Read after the second block is made but before it is saved, so these bytes still describe
    // one block. The comparison below fails if the silent save wrote nothing.
    const QByteArray once = bytesOf(first);
    {
        // No reply is queued; the script is here to record any dialog that should not have
        // appeared.
        DialogScript script;
        click("SaveFile");
        EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_NE(once, bytesOf(first));
    EXPECT_FALSE(document()->isModified());
    // Takes the second block out of memory only. block.orvt on disk keeps two blocks, while
    // copy.orvt, written next, gets one.
    transactions()->undo();
    const QString second = saveAs("copy.orvt");
    EXPECT_EQ(second.toStdWString(), document()->getFileName());

    {
        DialogScript script;
        click("NewFile");
        EXPECT_TRUE(script.shown().empty()) << "a saved document asks nothing";
    }
    EXPECT_EQ(nullptr, extrusion());

    // The order matters: copy.orvt is opened last and is the document counted after the loop. The
    // volume check holds for both files, because the two blocks in block.orvt have the same size
    // and extrusion() returns just the first.
    for (const QString& path : {first, second}) {
        SCOPED_TRACE(path.toStdString());
        DialogScript script;
        open(path, script);
        EXPECT_TRUE(script.allAnswered());
        EXPECT_EQ(path.toStdWString(), document()->getFileName());
        EXPECT_EQ(path, window->windowTitle());
        EXPECT_FALSE(document()->isModified());
        EXPECT_EQ(kDefaultPlanes, datumPlaneNames());
        ASSERT_NE(nullptr, extrusion());
        EXPECT_NEAR(volume, volumeOf(extrusion()), 1e-6);
        EXPECT_EQ(faces, faceCount(extrusion()));
        EXPECT_FALSE(action("Undo")->isEnabled());
    }
    // Kept in a variable because elements() returns a new vector on each call, and the begin and
    // end given to count_if must come from the same one.
    const std::vector<const xjdb::Element*> live = elements();
    EXPECT_EQ(1, std::count_if(live.begin(), live.end(),
                                [](const xjdb::Element* e) { return xj3d::Extrusion::cast(e) != nullptr; }))
        << "the second save was made after undoing the second block";
}

TEST_F(DocumentCommandTest, ReopeningTheCurrentFileRevertsOnlyWhenAsked)
{
    const QString path = saveAs("same.orvt");
    {
        DialogScript script;
        // The same pointer afterwards shows that the document was not reloaded. The single dialog
        // is the file dialog itself.
        xjap::Document* before = document();
        open(path, script);
        EXPECT_EQ(1u, script.shown().size()) << "an unmodified current file is already open";
        EXPECT_EQ(before, document());
    }
    // "No" has to come first: it leaves the block in place, so the second round finds the document
    // still modified and makes no new one. "Yes" then returns to the file, which was saved before
    // any block existed.
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        if (!extrusion())
            makeBlock();
        DialogScript script;
        script.answer(choosingFile(path));
        script.click(QString(answer));
        click("OpenFile");
        ASSERT_EQ(2u, script.shown().size());
        EXPECT_EQ("Do you want to revert to the saved version?\n" + path, script.shown()[1].text);
        // The answer is turned into a std::string so that its text is compared and not the
        // pointer.
        EXPECT_EQ(std::string(answer) == "No", extrusion() != nullptr);
        EXPECT_EQ(std::string(answer) == "No", document()->isModified());
    }
}

TEST_F(DocumentCommandTest, OpeningAnUnreadableOrCorruptFileKeepsTheCurrentDocument)
{
    struct Case {
        const char* name;
        const char* content;  // null: the file does not exist
        const char* message;
    };
    // The 9 9 9 file is complete with zero elements, so its header numbers are what sets it apart.
    // The truncated one announces three elements and ends before the first. A null message means
    // the text is checked for a phrase instead of in full.
    const Case cases[] = {
        {"garbage.orvt", "this is not a document\n", "Invalid file!"},
        {"newer.orvt", "XJORT 9 9 9\nELEMENTS 0\nENDELEMS\nEOF\n", nullptr},
        {"truncated.orvt", "XJORT 0 9 0\nELEMENTS 3\n", "Invalid file!"},
        {"missing.orvt", nullptr, "Cannot open file!"},
    };
    makeBlock();
    xjap::Document* before = document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        // The QFile lives only in this block; its destructor closes it, so the content is on disk
        // before the command reads it.
        if (c.content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        DialogScript script;
        if (c.content) {
            script.answer(choosingFile(path));
            // Answers the question about the unsaved block, which comes after the file has been
            // chosen. Even though the changes were given up here, the document has to survive when
            // the new file cannot be read.
            script.click(QString("No"));
            script.click(QMessageBox::Ok);
            click("OpenFile");
            ASSERT_EQ(3u, script.shown().size());
        } else {
            // The dialog refuses a missing file; the same reading path runs
            // for the document named on the command line.
            script.click(QMessageBox::Ok);
            // Called directly, the function asks nothing about unsaved changes, so the error box
            // is the one dialog expected.
            openDocumentFile(path.toStdWString());
            ASSERT_EQ(1u, script.shown().size());
        }
        const ShownDialog& shown = script.shown().back();
        EXPECT_EQ(QMessageBox::Critical, shown.icon);
        if (c.message)
            EXPECT_EQ(c.message, shown.text);
        else
            EXPECT_TRUE(shown.text.contains("newer version")) << shown.text.toStdString();
        EXPECT_EQ(before, document());
        EXPECT_TRUE(document()->isModified());
        EXPECT_NE(nullptr, extrusion());
    }
}

TEST_F(DocumentCommandTest, TheDocumentNamedOnTheCommandLineIsOpenedAtStartup)
{
    makeBlock();
    const QString path = saveAs("argument.orvt");
    // The file has just been saved, so no question comes up. With the block gone, an extrusion
    // seen later can only come from the opened file.
    click("NewFile");
    ASSERT_EQ(nullptr, extrusion());

    // The argument lists below hold raw pointers into these byte arrays, so the arrays must
    // outlive the cases.
    QByteArray program("Orvex");
    const QByteArray missing = folder.filePath("nothing-here.orvt").toLocal8Bit();
    const QByteArray directory = folder.path().toLocal8Bit();
    const QByteArray file = path.toLocal8Bit();
    struct Case {
        const char* why;
        std::vector<char*> arguments;
        bool opened;
    };
    // The case that opens the file stands last, because the others expect no extrusion and would
    // fail once the block is loaded.
    const Case cases[] = {
        {"a missing path", {program.data(), const_cast<char*>(missing.data())}, false},
        {"a folder", {program.data(), const_cast<char*>(directory.data())}, false},
        {"two arguments", {program.data(), const_cast<char*>(file.data()), const_cast<char*>(file.data())}, false},
        {"no argument", {program.data()}, false},
        {"one existing file", {program.data(), const_cast<char*>(file.data())}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        xjap::Document* before = document();
        DialogScript script;
        std::vector<char*> argv = c.arguments;
        // An argument vector ends with a null pointer that is not part of the count: for one file,
        // argc is 2 and argv has three entries.
        argv.push_back(nullptr);
        openStartupDocument(static_cast<int>(c.arguments.size()), argv.data());
        // No case may show a dialog, not even the missing path, although openDocumentFile reports
        // a missing file when called directly.
        EXPECT_TRUE(script.shown().empty());
        EXPECT_EQ(c.opened, before != document());
        EXPECT_EQ(c.opened, extrusion() != nullptr);
    }
    EXPECT_EQ(path, window->windowTitle());
}

TEST_F(DocumentCommandTest, ClosingAModifiedDocumentAsksAndHonoursCancel)
{
    makeBlock();
    xjap::Document* before = document();
    {
        // Cancel is tried first because it must leave everything in place for the second attempt;
        // "No" closes the window and leaves no current document.
        DialogScript script;
        script.click(QString("Cancel"));
        EXPECT_FALSE(window->close());
        ASSERT_EQ(1u, script.shown().size());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(before, document());
        EXPECT_TRUE(document()->isModified());
    }
    {
        DialogScript script;
        script.click(QString("No"));
        EXPECT_TRUE(window->close());
        EXPECT_EQ(1u, script.shown().size());
        EXPECT_EQ(nullptr, document());
    }
}

using orvextest::FileSizeLimit;

TEST_F(DocumentCommandTest, AFailedSaveKeepsTheFileSaysSoOnceAndStopsWhatWouldDropTheChanges)
{
    const QString path = saveAs("kept.orvt");
    const QByteArray saved = bytesOf(path);
    ASSERT_FALSE(saved.isEmpty());
    makeBlock();
    const QString title = window->windowTitle();

    // An empty string among the answers stands for the file dialog, any other for a button. The
    // error box is not listed, as its Ok is queued for every case, but it does count in dialogs:
    // OpenFile shows the file dialog, the question and the error, which makes 3.
    struct Case {
        const char* command;  // null: closing the window
        std::vector<QString> answers;
        size_t dialogs;
    };
    const Case cases[] = {
        {"SaveFile", {}, 1},
        {"NewFile", {"Yes"}, 2},
        {"OpenFile", {"", "Yes"}, 3},
        {nullptr, {"Yes"}, 2},
    };
    xjap::Document* before = document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command ? c.command : "close");
        // The limit is the size of the file saved without a block, so the document, now larger by
        // one block, no longer fits. It is set anew in each round and ends with it.
        FileSizeLimit limit(static_cast<rlim_t>(saved.size()));
        ASSERT_TRUE(limit.ok);
        DialogScript script;
        for (const QString& answer : c.answers) {
            if (answer.isEmpty())
                script.answer(choosingFile(path + ".other"));
            else
                script.click(answer);
        }
        script.click(QMessageBox::Ok);
        if (c.command) {
            if (std::string(c.command) == "OpenFile") {
                // A file that exists, other than the current one.
                QFile other(path + ".other");
                // Opening for writing creates an empty file, which stays within the limit. The
                // dialog would refuse a name that does not exist, and the save question would
                // never be reached.
                ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            }
            click(c.command);
        } else {
            EXPECT_FALSE(window->close());
        }
        ASSERT_EQ(c.dialogs, script.shown().size());
        EXPECT_EQ("Save file failed!", script.shown().back().text);
        // Counts across all dialogs, so an error reported twice on its way up is caught as well.
        EXPECT_EQ(1, std::count_if(script.shown().begin(), script.shown().end(),
                                   [](const ShownDialog& d) { return d.text == "Save file failed!"; }));
        EXPECT_EQ(saved, bytesOf(path));
        EXPECT_EQ(before, document());
        EXPECT_TRUE(document()->isModified());
        EXPECT_NE(nullptr, extrusion());
        EXPECT_EQ(title, window->windowTitle());
        EXPECT_TRUE(window->isVisible());
        // Cleared in each round so that the listing after the loop shows only what the failed
        // saves left. For the cases that made no such file the call just returns false.
        QFile::remove(path + ".other");
    }
    EXPECT_EQ(QStringList{"kept.orvt"}, QDir(folder.path()).entryList(QDir::Files)) << "no temporary file is left";

    // Save As to a new file fails as the disk fills up: the document keeps
    // its name and its changes, and no part of the new file is left. (The
    // file dialog accepts the new name without a question of its own.)
    {
        FileSizeLimit limit(static_cast<rlim_t>(saved.size()));
        ASSERT_TRUE(limit.ok);
        DialogScript script;
        script.answer(choosingFile(folder.filePath("other.orvt")));
        script.click(QMessageBox::Ok);
        click("SaveAsFile");
        ASSERT_EQ(2u, script.shown().size());
        EXPECT_EQ("Save file failed!", script.shown()[1].text);
        EXPECT_TRUE(script.allAnswered());
    }
    EXPECT_EQ(path.toStdWString(), document()->getFileName());
    EXPECT_TRUE(document()->isModified());
    EXPECT_EQ(title, window->windowTitle());
    EXPECT_EQ(saved, bytesOf(path));
    EXPECT_EQ(QStringList{"kept.orvt"}, QDir(folder.path()).entryList(QDir::Files));
}

}  // namespace
}  // namespace doctest
