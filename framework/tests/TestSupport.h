/*
 * Replaces the application, scenes and views with fakes that record what reaches them and answer
 * from values a test sets beforehand. FakeApplication owns the EventLog and passes it by reference
 * to the scenes and views it creates, so their entries and its own form one list in order of
 * arrival. FrameworkTest wraps a test in start-up and shut-down and keeps the application alive
 * around both. The free functions at the end change a database, each in a single transaction that
 * it starts and ends itself.
 */
#pragma once

// Headless stand-ins for the application, its scenes and views, and small
// helpers shared by the framework tests.

#include <xjap/ApplicationIF.h>
#include <xjap/Clipboard.h>
#include <xjap/CmdManager.h>
#include <xjap/CmdStack.h>
#include <xjap/DocManager.h>
#include <xjap/EnvManager.h>
#include <xjap/GizmoManager.h>
#include <xjap/SceneManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjap/SnapSystem.h>
#include <xjap/ViewManager.h>
#include <xjap/Document.h>
#include <xjap/Framework.h>
#include <xjap/Scene.h>
#include <xjap/SnapObject.h>
#include <xjap/SnapResult.h>
#include <xjap/View.h>
#include <xjdb/Database.h>
#include <xjdb/Door.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>
#include <xjdb/Utf8.h>

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace xjaptest {

// Notifications in the order they arrived, as short strings.
struct EventLog {
    std::vector<std::string> events;
    void add(const std::string& event) { events.push_back(event); }
    void clear() { events.clear(); }
};

// Accepts null and gives "null", so a notification without a document can still be logged, for
// example as "app:activated null". A document named L"a.orvt" gives "a.orvt".
inline std::string nameOf(const xjap::Document* document)
{
    return document ? xjdb::wstringToUtf8(document->getFileName()) : std::string("null");
}

class FakeScene : public xjap::Scene {
public:
    FakeScene(EventLog& log, xjap::Document* document) : _log(log), document(document) {}
    // Reads the document's file name while the scene is dying, so both the log and a non-null
    // document must still be alive then. Destroying the document before its scene would break
    // this.
    ~FakeScene() override { _log.add("scene destroyed " + nameOf(document)); }
    void onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                           const std::set<xjdb::ElementId>&, const xjdb::DatabaseChangedDetails&) override
    {
    }

private:
    EventLog& _log;

public:
    xjap::Document* document;
};

// A snap object the fake view catches when `hit` is set.
class FakeSnapObject : public xjap::SnapObject {
public:
    // Without an argument the object has no hit, and the fake view passes over it.
    explicit FakeSnapObject(std::shared_ptr<xjap::SnapResult> hit = nullptr) : hit(std::move(hit)) {}
    std::shared_ptr<xjap::SnapResult> hit;
};

// Adds nothing to its base. Tests recognise a result by comparing pointers, so a distinct instance
// is all they need.
class FakeSnapResult : public xjap::SnapResult {};

class FakeView : public xjap::View {
public:
    FakeView(EventLog& log, xjap::Document* document) : document(document), _log(log) {}
    // Needs a live document and log, as the scene's destructor does.
    ~FakeView() override { _log.add("view destroyed " + nameOf(document)); }

    void onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                           const std::set<xjdb::ElementId>&, const xjdb::DatabaseChangedDetails&) override
    {
    }
    void setScene(xjap::Scene* s) override { scene = s; }
    void attachScene() override {}
    // Ignores the position and returns whatever the test put into `picked`, the same on every call
    // until the test changes it.
    std::list<xjdb::ElementId> pickElementIds(double, double) override
    {
        ++pickCalls;
        return picked;
    }
    std::shared_ptr<xjap::SnapResult> snapPoint(double, double, const xjap::SnapObjectSet& objects) override
    {
        // Counted apart from the list overload below, so a test can tell whether snapping went
        // through the whole set or through one element's objects.
        ++globalSnapCalls;
        return firstHit(objects);
    }
    std::shared_ptr<xjap::SnapResult> snapPoint(double, double,
                                                const std::list<std::shared_ptr<xjap::SnapObject>>& objects) override
    {
        // Recorded before the search and for empty lists too, so the vector also counts the calls:
        // lists of 2 and then 0 objects give {2, 0}.
        elementSnapSizes.push_back(objects.size());
        return firstHit(objects);
    }

    xjap::Document* document;
    xjap::Scene* scene = nullptr;
    std::list<xjdb::ElementId> picked;
    int pickCalls = 0;
    int globalSnapCalls = 0;
    // Size of the list handed over for each picked element examined.
    std::vector<std::size_t> elementSnapSizes;

private:
    // A template because the two snapPoint overloads pass different containers and only iteration
    // is needed. The first object in iteration order that has a hit wins: for one without a hit,
    // then A, then B, the result is A's. Objects of other classes are skipped, and an empty
    // container gives null.
    template <class C>
    static std::shared_ptr<xjap::SnapResult> firstHit(const C& objects)
    {
        for (const auto& object : objects) {
            auto* fake = dynamic_cast<FakeSnapObject*>(object.get());
            if (fake && fake->hit)
                return fake->hit;
        }
        return nullptr;
    }

    EventLog& _log;
};

// The application object as the framework sees it. It does not register
// itself anywhere: tests decide which notifications they want to hear.
class FakeApplication : public xjap::ApplicationIF {
public:
    ~FakeApplication() override = default;

    xjap::Scene* createScene(xjap::Document* document) override
    {
        // Counted before the null answer, so a refused scene still counts as a call.
        ++createSceneCalls;
        if (answerNullScene)
            return nullptr;
        // The fake keeps no pointer to what it creates. The destructor's log entry is how a test
        // sees that the scene was released.
        return new FakeScene(log, document);
    }
    xjap::View* createView(xjap::Document* document) override
    {
        ++createViewCalls;
        return new FakeView(log, document);
    }

    void onDocumentCreated(xjap::Document* d) override { log.add("app:created " + nameOf(d)); }
    void onDocumentToBeDestroyed(xjap::Document* d) override { log.add("app:toBeDestroyed " + nameOf(d)); }
    // Receives the file name instead of a document, so the text is converted directly rather than
    // through nameOf.
    void onDocumentDestroyed(const std::wstring& f) override { log.add("app:destroyed " + xjdb::wstringToUtf8(f)); }
    void onDocumentToBeDeactivated(xjap::Document* d) override { log.add("app:toBeDeactivated " + nameOf(d)); }
    void onDocumentToBeActivated(xjap::Document* d) override { log.add("app:toBeActivated " + nameOf(d)); }
    void onDocumentActivated(xjap::Document* d) override { log.add("app:activated " + nameOf(d)); }

    void onCommandEnded(const xjap::Command* command) override
    {
        // Stored before the callback runs, so whenEnded already finds its own command in the list.
        // The plain pointers don't keep a command alive and are meant for comparing and counting.
        ended.push_back(command);
        if (whenEnded)
            whenEnded(command);
    }
    void onCommandAborted(const xjap::Command* command) override
    {
        aborted.push_back(command);
        // An empty std::function throws when called, hence the test first; a test that sets no
        // callback gets just the record.
        if (whenAborted)
            whenAborted(command);
    }

    void onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                           const std::set<xjdb::ElementId>&, const xjdb::DatabaseChangedDetails&) override
    {
    }

    // Scenes and views refer to this log and write to it when destroyed, so they must be gone
    // before the application object is.
    EventLog log;
    bool answerNullScene = false;
    int createSceneCalls = 0;
    int createViewCalls = 0;
    std::vector<const xjap::Command*> ended;
    std::vector<const xjap::Command*> aborted;
    std::function<void(const xjap::Command*)> whenEnded;
    std::function<void(const xjap::Command*)> whenAborted;
};

// Every test runs between a fresh start-up and shut-down of the framework.
class FrameworkTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so tests can rely on the manager
    // fields being filled.
    void SetUp() override { ASSERT_TRUE(xjapInitialize(&app)); }
    // Runs even after a failed SetUp, and a test may already have shut the framework down. Neither
    // matters, because terminating twice is harmless.
    void TearDown() override { xjapTerminate(); }

    // A new document made current, as the application does at start-up.
    xjap::Document* openCurrentDocument(const std::wstring& name = L"doc.orvt")
    {
        xjap::Document* document = app.docManager->newDocument(name);
        // newDocument alone doesn't make the document current. After two calls the later document
        // is the current one.
        app.docManager->setCurrentDocument(document);
        return document;
    }

    // A member, so it is destroyed only after TearDown has shut the framework down.
    FakeApplication app;
};

// Creates a door in its own committed leaf and returns its id.
inline xjdb::ElementId addDoor(xjdb::Database* database)
{
    xjdb::TransactionManager* transactions = database->getTransactionManager();
    xjdb::Transaction* leaf = transactions->startTransaction();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return an id. The condition below therefore checks the pointers again.
    EXPECT_NE(nullptr, leaf);
    xjdb::Door* door = nullptr;
    EXPECT_EQ(0, xjdb::Door::create(database, door));
    if (leaf && door) {
        EXPECT_EQ(0, leaf->addElement(door));
    }
    EXPECT_EQ(0, transactions->endTransaction());
    // If no door was created, the caller gets a default ElementId along with the recorded failure,
    // instead of a crash.
    return door ? door->getId() : xjdb::ElementId();
}

// Erases the elements in one committed leaf.
inline void eraseElements(xjdb::Database* database, const std::vector<xjdb::ElementId>& ids)
{
    xjdb::TransactionManager* transactions = database->getTransactionManager();
    xjdb::Transaction* leaf = transactions->startTransaction();
    // A failed ASSERT leaves this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_NE(nullptr, leaf);
    for (const xjdb::ElementId& id : ids) {
        // Opened through the leaf, so the erasure belongs to this transaction and all the ids go
        // in one commit. An empty list still commits a leaf.
        xjdb::Element* element = leaf->openElement(id);
        ASSERT_NE(nullptr, element);
        element->erase(true);
    }
    EXPECT_EQ(0, transactions->endTransaction());
}

// Changes a door in one committed leaf.
inline void touchDoor(xjdb::Database* database, const xjdb::ElementId& id, double thickness)
{
    xjdb::TransactionManager* transactions = database->getTransactionManager();
    xjdb::Transaction* leaf = transactions->startTransaction();
    ASSERT_NE(nullptr, leaf);
    xjdb::Door* door = xjdb::Door::cast(leaf->openElement(id));
    // Stops before the pointer is used if the id doesn't lead to a door.
    ASSERT_NE(nullptr, door);
    EXPECT_EQ(0, door->setThickness(thickness));
    EXPECT_EQ(0, transactions->endTransaction());
}

}  // namespace xjaptest
