// The question before the current document is dropped, and the save behind
// it: nothing the user asked to keep may be lost, also when the write fails.

#include "ShellTestSupport.h"

#include "commands/DialogRunner.h"
#include "commands/DocumentSaving.h"
#include "shell/Application.h"

#include <xjap/DocManager.h>
#include <xjap/DocumentImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Door.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using shelltest::registerTestCommands;

// Gives each test a clean document that exists on disk and is the current one. The tests change it
// with modify(), answer the question through a DialogScript, and then compare the file's bytes and
// the modified flag.
class DocumentSavingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestCommands();
        documents = Application::instance()->getDocManager();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("part.orvt");
        // A saved document, opened again: not newly created, not modified.
        xjap::Document* fresh = documents->newDocument(path.toStdWString());
        ASSERT_NE(nullptr, fresh);
        ASSERT_TRUE(documents->saveDocument(fresh, path.toStdWString()));
        documents->closeDocument(fresh);
        // The cast gives access to the database and the modified flag. It yields null when opening
        // failed too, so the next check covers both cases.
        document = dynamic_cast<xjap::DocumentImpl*>(documents->openDocument(path.toStdWString()));
        ASSERT_NE(nullptr, document);
        // askSaveChanges() takes no argument and works on the current document, so the fixture has
        // to make this one current.
        ASSERT_TRUE(documents->setCurrentDocument(document));
        ASSERT_FALSE(document->isModified());
    }

    void TearDown() override
    {
        // This also runs after SetUp() has stopped early, when there may be no current document.
        // Closing it here keeps it from reaching the next test.
        if (documents->getCurrentDocument())
            documents->closeDocument(documents->getCurrentDocument());
    }

    // Makes a real change by adding a door in a transaction of its own. A failed ASSERT leaves
    // only this helper, not the test that called it.
    void modify()
    {
        xjdb::TransactionManager* transactions = document->getDatabase()->getTransactionManager();
        xjdb::Transaction* leaf = transactions->startTransaction();
        ASSERT_NE(nullptr, leaf);
        xjdb::Door* door = nullptr;
        ASSERT_EQ(0, xjdb::Door::create(document->getDatabase(), door));
        ASSERT_EQ(0, leaf->addElement(door));
        ASSERT_EQ(0, transactions->endTransaction());
        ASSERT_TRUE(document->isModified());
    }

    QByteArray savedBytes() const
    {
        QFile file(path);
        // A file that can't be opened gives the same empty result as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString path;
    xjap::DocManager* documents = nullptr;
    xjap::DocumentImpl* document = nullptr;
};

TEST_F(DocumentSavingTest, AnUnmodifiedDocumentAsksNothing)
{
    DialogScript script;
    EXPECT_EQ(0, askSaveChanges());
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(DocumentSavingTest, AnswersDecideWhetherTheCallerGoesOn)
{
    struct Case {
        const char* button;
        int expected;
        bool written;
    };
    // 0 lets the caller go on and 1 stops it. "No" also gives 0, although nothing is written and
    // the document stays modified.
    const Case cases[] = {{"Yes", 0, true}, {"No", 0, false}, {"Cancel", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        modify();
        // Taken after the change but before the question, so only the answer can make the bytes
        // differ. The rows share one document, and each adds another door to it.
        const QByteArray before = savedBytes();
        DialogScript script;
        script.click(QString(c.button));
        EXPECT_EQ(c.expected, askSaveChanges());
        ASSERT_EQ(1u, script.shown().size());
        EXPECT_EQ("Do you want to save the changes to\n" + path + "?", script.shown().front().text);
        EXPECT_EQ(c.written, savedBytes() != before);
        EXPECT_EQ(c.written, !document->isModified());
    }
}

TEST_F(DocumentSavingTest, AFailedWriteStopsTheCallerAndSaysSo)
{
    modify();
    // The document's folder disappears: the write must fail.
    ASSERT_TRUE(QDir(folder.path()).removeRecursively());
    DialogScript script;
    script.click(QString("Yes"));
    // The second click closes the error message that follows the failed save.
    script.click(QMessageBox::Ok);
    // The result is the same as for "Cancel", so the caller keeps the document, whose changes now
    // exist only in memory.
    EXPECT_EQ(1, askSaveChanges());
    ASSERT_EQ(2u, script.shown().size());
    EXPECT_EQ(QMessageBox::Critical, script.shown().back().icon);
    EXPECT_EQ("Save file failed!", script.shown().back().text);
    EXPECT_TRUE(document->isModified());
}

}  // namespace
