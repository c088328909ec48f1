#pragma once

#include <xj/ErrorStatus.h>
#include <xjap/ApplicationIF.h>

#include <deque>
#include <string>

namespace xjap {

// What any application built on the framework needs: the framework's start-
// up, running commands by name with the list of recent repeatable commands,
// and the wiring of each document's view and scene to the managers.
class ApplicationBase : public ApplicationIF {
public:
    ~ApplicationBase() override;

    // Document reactions: the view and scene of a document are made when it
    // is created, attached when it becomes current, detached before it stops
    // being current and destroyed before the document goes.
    void onDocumentCreated(Document* document) override;
    void onDocumentToBeDestroyed(Document* document) override;
    void onDocumentToBeDeactivated(Document* document) override;
    void onDocumentActivated(Document* document) override;

    Scene* createScene(Document* document) override = 0;
    View* createView(Document* document) override = 0;
    virtual bool onViewActivated(View* view) = 0;
    virtual bool onViewDeactivated(View* view) = 0;
    // Starts the framework (xjapInitialize, looked up by name in the loaded
    // library) and registers the application as document, command and
    // environment reactor, then fills the command table.
    virtual bool initialize();
    virtual void registerCommands() = 0;

    // 0, 401 for a name the command stack does not hold, or the command
    // manager's status.
    xj::ErrorStatus executeCommand(const std::string& name);

    const std::deque<std::string>& getRecentCommands() const { return recentCommands; }

protected:
    ApplicationBase();

    std::deque<std::string> recentCommands;
};

}  // namespace xjap
