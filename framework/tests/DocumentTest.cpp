/*
 * Checks how the document manager creates, activates, closes, saves and opens documents, and which
 * notifications go out in what order. A recording reactor turns each notification into one line of
 * a log. A test clears the log, performs a step and compares the whole list, so an extra or
 * reordered event fails just like a missing one. The fixture registers the recorder for each test
 * and deletes the files a test has listed. The last test swaps the recorder for the application
 * object, to see its place relative to the framework's own reactors.
 */
#include "TestSupport.h"

#include <xjap/DocManager.h>
#include <xjap/DocManagerImpl.h>
#include <xjap/DocManagerReactor.h>
#include <xjap/DocumentImpl.h>
#include <xjap/EnvManager.h>
#include <xjap/Environment.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>

#include <cstdio>
#include <unistd.h>

using namespace xjap;
using namespace xjaptest;

namespace {

// Writes every document notification into a log.
class DocRecorder : public DocManagerReactor {
public:
    // The log is held by reference, so it has to outlive the recorder. The prefix is put straight
    // in front of the event word without a separator; with the default empty one an entry reads
    // "created a.orvt".
    explicit DocRecorder(EventLog& log, std::string prefix = "") : _log(log), _prefix(std::move(prefix)) {}
    void onDocumentCreated(Document* d) override { _log.add(_prefix + "created " + nameOf(d)); }
    void onDocumentToBeDestroyed(Document* d) override { _log.add(_prefix + "toBeDestroyed " + nameOf(d)); }
    // Only the file name arrives here, not a document, so the text is converted directly instead
    // of going through nameOf.
    void onDocumentDestroyed(const std::wstring& f) override { _log.add(_prefix + "destroyed " + xjdb::wstringToUtf8(f)); }
    void onDocumentToBeDeactivated(Document* d) override { _log.add(_prefix + "toBeDeactivated " + nameOf(d)); }
    void onDocumentToBeActivated(Document* d) override { _log.add(_prefix + "toBeActivated " + nameOf(d)); }
    void onDocumentActivated(Document* d) override { _log.add(_prefix + "activated " + nameOf(d)); }

private:
    EventLog& _log;
    std::string _prefix;
};

using Events = std::vector<std::string>;

// Gives the tests the flag methods, which they call on the implementation class. The cast gives
// null for a null document or one of another class, and callers dereference the result unchecked,
// so pass only documents known to be of this class.
DocumentImpl* impl(Document* document) { return dynamic_cast<DocumentImpl*>(document); }

// The process id keeps two test runs on one machine from writing to the same file: process 4242
// and leaf "open.orvt" give /tmp/xjap_doc_4242_open.orvt. Nothing is created here, and the caller
// must add the path to files to have it removed.
std::wstring tempPath(const std::string& leaf)
{
    return xjdb::utf8ToWstring("/tmp/xjap_doc_" + std::to_string(::getpid()) + "_" + leaf);
}

class DocumentFixture : public FrameworkTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first because the next line already uses app.docManager.
        FrameworkTest::SetUp();
        ASSERT_EQ(0, app.docManager->addReactor(&recorder));
    }
    void TearDown() override
    {
        // The result of remove is ignored, so a listed path whose file was never written does no
        // harm. Tests list a path before saving to it, which gets the file removed even when a
        // later assertion ends the test early.
        for (const std::wstring& path : files)
            std::remove(xjdb::toNativePath(path).c_str());
        FrameworkTest::TearDown();
    }
    DocManagerImpl* manager() { return dynamic_cast<DocManagerImpl*>(app.docManager); }

    EventLog log;
    // Refers to the log declared just above. Members are destroyed in reverse order, so the
    // recorder goes before the log it writes to.
    DocRecorder recorder{log};
    std::vector<std::wstring> files;
};

}  // namespace

TEST_F(DocumentFixture, NewDocumentIsNotMadeCurrent)
{
    Document* a = app.docManager->newDocument(L"a.orvt");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(Events{"created a.orvt"}, log.events);
    // Creating a document does not activate it. Whoever calls newDocument has to call
    // setCurrentDocument as well if the document is to be the current one.
    EXPECT_EQ(nullptr, app.docManager->getCurrentDocument());
    ASSERT_NE(nullptr, a->getDatabase());
    EXPECT_EQ(L"a.orvt", a->getFileName());
    // Comparing the whole value also rules out any further flag, which isNewlyCreated alone would
    // not show.
    EXPECT_EQ(uint32_t(kDocNewlyCreated), impl(a)->getFlags());
    EXPECT_TRUE(impl(a)->isNewlyCreated());
    EXPECT_FALSE(impl(a)->isModified());
}

TEST_F(DocumentFixture, ActivationSequences)
{
    Document* a = app.docManager->newDocument(L"a.orvt");
    Document* b = app.docManager->newDocument(L"b.orvt");
    log.clear();

    struct Step {
        const char* label;
        Document* target;
        bool result;
        Events events;
        Document* currentAfter;
    };
    // A second manager supplies a document that is perfectly valid but not held by the manager
    // under test. It lives to the end of the test, so the refusal is about membership and not
    // about a stale pointer.
    DocManagerImpl elsewhere;
    Document* foreign = elsewhere.newDocument(L"foreign.orvt");
    // The steps run in order on one manager, and each starts from the current document the step
    // before it left. "switch" expects a to be deactivated only because the first two steps left a
    // current, and the refused foreign document must leave b current for the null step after it.
    const Step steps[] = {
        {"first activation", a, true, {"toBeActivated a.orvt", "activated a.orvt"}, a},
        {"same document again tells nobody", a, true, {}, a},
        {"switch", b, true, {"toBeDeactivated a.orvt", "toBeActivated b.orvt", "activated b.orvt"}, b},
        {"a document not held", foreign, false, {}, b},
        {"null only deactivates", nullptr, true, {"toBeDeactivated b.orvt"}, nullptr},
        {"null again tells nobody", nullptr, true, {}, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        log.clear();
        EXPECT_EQ(step.result, app.docManager->setCurrentDocument(step.target));
        EXPECT_EQ(step.events, log.events);
        EXPECT_EQ(step.currentAfter, app.docManager->getCurrentDocument());
    }
}

TEST_F(DocumentFixture, CloseSequences)
{
    struct Case {
        const char* label;
        bool closeCurrent;
        bool second;  // a second document exists
        Events events;
        const char* currentAfter;
    };
    // Closing the current document deactivates it first, and if another is listed, that one is
    // activated before the closed one is destroyed. With a current and b listed this gives five
    // events and b ends up current. Closing a document that is not current leaves activation alone
    // and gives just the two destruction events.
    const Case cases[] = {
        {"only document, current", true, false,
         {"toBeDeactivated a.orvt", "toBeDestroyed a.orvt", "destroyed a.orvt"}, nullptr},
        {"current with another listed", true, true,
         {"toBeDeactivated a.orvt", "toBeActivated b.orvt", "activated b.orvt", "toBeDestroyed a.orvt",
          "destroyed a.orvt"},
         "b.orvt"},
        {"not current", false, true, {"toBeDestroyed a.orvt", "destroyed a.orvt"}, "b.orvt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Document* a = app.docManager->newDocument(L"a.orvt");
        Document* b = c.second ? app.docManager->newDocument(L"b.orvt") : nullptr;
        // In the third case b is made current so that a is closed from the background. A case with
        // closeCurrent false needs second set to true, or b would be null here.
        app.docManager->setCurrentDocument(c.closeCurrent ? a : b);
        log.clear();

        EXPECT_TRUE(app.docManager->closeDocument(a));
        EXPECT_EQ(c.events, log.events);
        // nameOf has to give "null" when there is no current document, which lets one text
        // comparison serve both outcomes.
        EXPECT_EQ(c.currentAfter ? std::string(c.currentAfter) : std::string("null"),
                  nameOf(app.docManager->getCurrentDocument()));
        EXPECT_EQ(c.second ? 1u : 0u, manager()->getDocuments().size());
        // Without this, b would stay listed and the next case would count one document too many.
        if (b)
            app.docManager->closeDocument(b);
    }
}

TEST_F(DocumentFixture, CloseRefusals)
{
    EXPECT_FALSE(app.docManager->closeDocument(nullptr));
    Document* a = app.docManager->newDocument(L"a.orvt");
    ASSERT_TRUE(app.docManager->closeDocument(a));
    log.clear();
    // The pointer is stale now; the manager must recognise it is not held
    // without touching it.
    EXPECT_FALSE(app.docManager->closeDocument(a));
    EXPECT_TRUE(log.events.empty());
}

TEST_F(DocumentFixture, DatabaseChangeMarksModified)
{
    Document* a = app.docManager->newDocument(L"a.orvt");
    // The test sets no flag itself, so the modified flag has to come from the document noticing
    // the change in its database. It joins the newly created flag instead of replacing it.
    addDoor(a->getDatabase());
    EXPECT_TRUE(impl(a)->isModified());
    EXPECT_TRUE(impl(a)->isNewlyCreated());
    EXPECT_EQ(uint32_t(kDocModified | kDocNewlyCreated), impl(a)->getFlags());

    impl(a)->removeFlag(kDocModified);
    EXPECT_EQ(uint32_t(kDocNewlyCreated), impl(a)->getFlags());
    impl(a)->addFlag(kDocModified);
    EXPECT_TRUE(impl(a)->isModified());
}

TEST_F(DocumentFixture, SaveRenamesAndClearsFlags)
{
    Document* a = app.docManager->newDocument(L"unnamed.orvt");
    addDoor(a->getDatabase());
    const std::wstring path = tempPath("saved.orvt");
    files.push_back(path);
    log.clear();

    // A successful save takes the new path as the file name and clears both flags, so the document
    // is neither modified nor new. None of the recorded notifications is sent, so a reactor that
    // shows the file name does not learn of the rename this way.
    EXPECT_TRUE(app.docManager->saveDocument(a, path));
    EXPECT_EQ(path, a->getFileName());
    EXPECT_EQ(0u, impl(a)->getFlags());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(DocumentFixture, FailedSaveKeepsNameAndFlags)
{
    Document* a = app.docManager->newDocument(L"unnamed.orvt");
    addDoor(a->getDatabase());
    // Taken once before the loop and compared after each attempt, so every refused save is
    // measured against the state before the first one.
    const uint32_t flags = impl(a)->getFlags();
    ASSERT_EQ(uint32_t(kDocModified | kDocNewlyCreated), flags);

    struct Case {
        const char* label;
        Document* document;
        std::wstring path;
    };
    // The first three cases fail because of the path and the last because of the document. Name
    // and flags must change only after the file has been written, otherwise an unsaved document
    // would look saved.
    const Case cases[] = {
        {"directory that does not exist", a, L"/nonexistent-xjap-dir/sub/a.orvt"},
        {"path is a directory", a, L"/tmp"},
        {"empty path", a, L""},
        {"null document", nullptr, L"/tmp/never-written.orvt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(app.docManager->saveDocument(c.document, c.path));
        EXPECT_EQ(L"unnamed.orvt", a->getFileName());
        EXPECT_EQ(flags, impl(a)->getFlags());
    }
}

TEST_F(DocumentFixture, OpenReadsAFileWithoutActivating)
{
    const std::wstring path = tempPath("open.orvt");
    files.push_back(path);
    {
        // Writes a file to read back. The source document is closed again, so the two documents
        // counted at the end come from the two openings alone.
        Document* source = app.docManager->newDocument(L"source.orvt");
        addDoor(source->getDatabase());
        ASSERT_TRUE(app.docManager->saveDocument(source, path));
        app.docManager->closeDocument(source);
    }
    log.clear();

    Document* opened = nullptr;
    ASSERT_EQ(0, app.docManager->openDocument(path, opened));
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ(Events{"created " + xjdb::wstringToUtf8(path)}, log.events);
    EXPECT_EQ(path, opened->getFileName());
    // Filling the database from the file must not leave the modified flag set, and a document that
    // came from a file is not newly created either.
    EXPECT_EQ(0u, impl(opened)->getFlags());
    EXPECT_EQ(nullptr, app.docManager->getCurrentDocument());
    // An iterator that is not done at its start shows that the database holds at least one
    // element.
    auto it = opened->getDatabase()->newIterator();
    EXPECT_FALSE(it->done());

    // This overload returns the document itself. Opening the same path again is not merged with
    // the first opening: it makes a second, separate document.
    Document* again = app.docManager->openDocument(path);
    ASSERT_NE(nullptr, again);
    EXPECT_NE(opened, again);
    EXPECT_EQ(2u, manager()->getDocuments().size());
}

TEST_F(DocumentFixture, OpenMissingFileClosesTheHalfMadeDocument)
{
    const std::wstring path = L"/nonexistent-xjap-dir/missing.orvt";
    // Asks the database reader directly which status it gives for this path, so the test can
    // require openDocument to pass on that same status without naming a fixed code.
    xjdb::Database probe;
    const xj::ErrorStatus readerStatus = probe.xjIn(path);
    ASSERT_NE(0, readerStatus);

    Document* current = app.docManager->newDocument(L"current.orvt");
    app.docManager->setCurrentDocument(current);
    log.clear();

    // A non-null marker, so that the check for null below proves that openDocument resets the
    // argument on failure. It does not point to a document and must not be used as one.
    Document* out = reinterpret_cast<Document*>(&probe);
    EXPECT_EQ(readerStatus, app.docManager->openDocument(path, out));
    EXPECT_EQ(nullptr, out);
    const std::string name = xjdb::wstringToUtf8(path);
    // The document is announced before reading fails, so reactors see it come and go. No
    // activation event appears, and the document that was current stays current.
    EXPECT_EQ((Events{"created " + name, "toBeDestroyed " + name, "destroyed " + name}), log.events);
    EXPECT_EQ(current, app.docManager->getCurrentDocument());
    EXPECT_EQ(1u, manager()->getDocuments().size());
    EXPECT_EQ(nullptr, app.docManager->openDocument(path));
}

// The framework's four reactors are told before anybody registered later;
// the environment manager pops the open environment before the application
// hears of the deactivation.
TEST_F(DocumentFixture, FrameworkReactorsPrecedeTheApplication)
{
    // Takes the recorder out and puts the application in as a reactor registered after the
    // framework's own.
    ASSERT_EQ(0, app.docManager->removeReactor(&recorder));
    ASSERT_EQ(0, app.docManager->addReactor(&app));
    openCurrentDocument(L"a.orvt");
    // The selection is queued and then applied, so that the deactivation below has something to
    // clear.
    app.selManager->select(Selection(xjdb::ElementId(1001)));
    app.selManager->applyPendingChanges();

    struct Sketching : Environment {
        explicit Sketching(EventLog& log) : Environment("sketching"), log(log) {}
        int onEnter() override { return 0; }
        int onExit(bool accept) override
        {
            log.add(std::string("env:exit ") + (accept ? "accept" : "drop"));
            return 0;
        }
        EventLog& log;
    };
    // The environment writes to app.log, where the application's entries go too. Only a shared log
    // can show that the environment exits before the application hears of the deactivation.
    ASSERT_EQ(0, app.envManager->pushEnvironment(std::make_shared<Sketching>(app.log)));
    app.log.clear();

    ASSERT_TRUE(app.docManager->setCurrentDocument(nullptr));
    EXPECT_EQ((Events{"env:exit drop", "app:toBeDeactivated a.orvt"}), app.log.events);
    EXPECT_TRUE(app.selManager->getSelectionSet().isEmpty());
    EXPECT_EQ(nullptr, app.envManager->getCurrentEnvironment());
    app.docManager->removeReactor(&app);
}
