#include "shell/Application.h"

#include "scene/CameraOperations.h"
#include "scene/Cursors.h"
#include "scene/Scene.h"
#include "scene/View.h"

#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/SceneManager.h>
#include <xjap/ViewManager.h>

#include <QWidget>

Application* Application::instance()
{
    static Application application;
    return &application;
}

Application::Application() : settings(std::make_unique<AppSettings>()) {}

Application::~Application() = default;

bool Application::initialize()
{
    return xjap::ApplicationBase::initialize();
}

void Application::registerCommands() {}

xjap::Scene* Application::createScene(xjap::Document* document)
{
    return new Scene(document);
}

xjap::View* Application::createView(xjap::Document*)
{
    return new View(osgView);
}

bool Application::onViewActivated(xjap::View* view)
{
    auto* ourView = dynamic_cast<View*>(view);
    if (!ourView)
        return false;
    if (auto* scene = dynamic_cast<Scene*>(ourView->getScene()))
        scene->setHeadlightFollowsCamera(ourView->getOsgView(), true);
    return true;
}

bool Application::onViewDeactivated(xjap::View* view)
{
    auto* ourView = dynamic_cast<View*>(view);
    if (!ourView)
        return false;
    if (auto* scene = dynamic_cast<Scene*>(ourView->getScene()))
        scene->setHeadlightFollowsCamera(ourView->getOsgView(), false);
    return true;
}

void Application::onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&,
                                    const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                                    const xjdb::DatabaseChangedDetails&)
{
}

xjdb::Database* Application::getCurrentDatabase() const
{
    xjap::Document* document = docManager ? docManager->getCurrentDocument() : nullptr;
    return document ? document->getDatabase() : nullptr;
}

Scene* Application::getActiveScene() const
{
    xjap::Document* document = docManager ? docManager->getCurrentDocument() : nullptr;
    if (!document || !sceneManager)
        return nullptr;
    return dynamic_cast<Scene*>(sceneManager->getScene(document));
}

View* Application::getActiveView() const
{
    xjap::Document* document = docManager ? docManager->getCurrentDocument() : nullptr;
    if (!document || !viewManager)
        return nullptr;
    return dynamic_cast<View*>(viewManager->getView(document));
}

void Application::fitActiveViewToScene()
{
    View* view = getActiveView();
    Scene* scene = getActiveScene();
    if (view && scene)
        fitViewToBound(view->getOsgView(), scene->getModelBound());
}

void Application::setActiveViewIsometric()
{
    if (View* view = getActiveView())
        setIsometricView(view->getOsgView());
}

void Application::setCursor(int type)
{
    if (glWidget)
        glWidget->setCursor(CursorSet::instance()->getCursor(type));
}
