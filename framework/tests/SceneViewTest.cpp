/*
 * Checks the two registries that map a document to its scene and to its view, both filled by
 * asking the application for the object. They differ on a second creation: the scene manager
 * refuses it and keeps the first scene, while the view manager asks again and replaces the old
 * view. The tests read the application's call counters and its event log to tell whether an object
 * was made or destroyed, so the log is cleared wherever earlier events would blur the result.
 */
#include "TestSupport.h"

#include <xjap/DocManager.h>
#include <xjap/SceneManager.h>
#include <xjap/ViewManager.h>

using namespace xjap;
using namespace xjaptest;

namespace {

using Events = std::vector<std::string>;

class RegistryFixture : public FrameworkTest {
protected:
    void SetUp() override
    {
        // The base must run first, since it prepares the app whose managers are used next.
        FrameworkTest::SetUp();
        doc = app.docManager->newDocument(L"a.orvt");
        // Each test then starts with an empty log and compares only events it caused itself.
        app.log.clear();
    }
    Document* doc = nullptr;
};

}  // namespace

TEST_F(RegistryFixture, SceneRegistry)
{
    // A document without a scene and a null document get the same answer, a null pointer.
    EXPECT_EQ(nullptr, app.sceneManager->getScene(doc));
    EXPECT_EQ(nullptr, app.sceneManager->getScene(nullptr));

    Scene* scene = app.sceneManager->createScene(doc);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(1, app.createSceneCalls);
    EXPECT_EQ(doc, static_cast<FakeScene*>(scene)->document);
    EXPECT_EQ(scene, app.sceneManager->getScene(doc));

    EXPECT_EQ(nullptr, app.sceneManager->createScene(doc)) << "one scene per document";
    EXPECT_EQ(1, app.createSceneCalls) << "the application is not asked again";
    EXPECT_EQ(scene, app.sceneManager->getScene(doc));

    // The return value tells whether there was an entry to remove, so the second call for the same
    // document gives false.
    EXPECT_TRUE(app.sceneManager->destroyScene(doc));
    EXPECT_EQ(Events{"scene destroyed a.orvt"}, app.log.events);
    EXPECT_EQ(nullptr, app.sceneManager->getScene(doc));
    EXPECT_FALSE(app.sceneManager->destroyScene(doc));
    EXPECT_FALSE(app.sceneManager->destroyScene(nullptr));

    ASSERT_NE(nullptr, app.sceneManager->createScene(doc));
    EXPECT_EQ(2, app.createSceneCalls) << "after destruction the application is asked again";
}

TEST_F(RegistryFixture, NullSceneFromTheApplicationIsStillAnEntry)
{
    app.answerNullScene = true;
    EXPECT_EQ(nullptr, app.sceneManager->createScene(doc));
    EXPECT_EQ(1, app.createSceneCalls);
    // The application would now deliver a scene, so the null on the next line can only come from
    // the entry already stored.
    app.answerNullScene = false;
    EXPECT_EQ(nullptr, app.sceneManager->createScene(doc));
    EXPECT_EQ(1, app.createSceneCalls);
    // True although getScene() could not tell this entry from a missing one; removing it is what
    // makes the next creation possible.
    EXPECT_TRUE(app.sceneManager->destroyScene(doc));
    EXPECT_TRUE(app.log.events.empty()) << "nothing to destroy";
    EXPECT_NE(nullptr, app.sceneManager->createScene(doc));
}

TEST_F(RegistryFixture, ViewRegistry)
{
    EXPECT_FALSE(app.viewManager->destroyView(doc)) << "no view yet";
    EXPECT_FALSE(app.viewManager->destroyView(nullptr));
    EXPECT_EQ(nullptr, app.viewManager->getView(doc));

    View* first = app.viewManager->createView(doc);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, app.viewManager->getView(doc));
    // No destroyView() in between: creating the second view is what destroys the first, as the
    // single logged event shows.
    View* second = app.viewManager->createView(doc);
    EXPECT_EQ(2, app.createViewCalls) << "the application is asked every time";
    EXPECT_EQ(second, app.viewManager->getView(doc));
    EXPECT_EQ(Events{"view destroyed a.orvt"}, app.log.events) << "the replaced view is not leaked";

    app.log.clear();
    EXPECT_TRUE(app.viewManager->destroyView(doc));
    EXPECT_EQ(Events{"view destroyed a.orvt"}, app.log.events);
    EXPECT_EQ(nullptr, app.viewManager->getView(doc));
}

TEST_F(RegistryFixture, ManagersOwnWhatTheyHold)
{
    Document* b = app.docManager->newDocument(L"b.orvt");
    app.sceneManager->createScene(doc);
    app.viewManager->createView(doc);
    app.sceneManager->createScene(b);
    app.viewManager->createView(b);

    // Shut-down destroys the scene manager before the view manager; within
    // one manager the order follows the document addresses.
    xjapTerminate();
    // Two documents with a scene and a view each give four events. The assertion also guards the
    // indexing in the loop below.
    ASSERT_EQ(4u, app.log.events.size());
    // Compares only the kind of object, because the order of a.orvt and b.orvt is not fixed. "view
    // " carries a blank to match the five characters taken from the event.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(i < 2 ? "scene" : "view ", app.log.events[i].substr(0, 5)) << app.log.events[i];
    // The framework was shut down by the test itself, so it is started again before the fixture's
    // own tear-down runs.
    ASSERT_TRUE(xjapInitialize(&app));
}
