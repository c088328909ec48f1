/*
 * Keeps one scene and one view per document, in maps keyed by the document pointer. The
 * application object makes them, and the managers own them from then on, deleting them on destroy
 * or with the manager itself. Without an application object or a document, nothing is created and
 * null is returned.
 */
#include <xjap/SceneManagerImpl.h>
#include <xjap/ViewManagerImpl.h>

#include <xjap/ApplicationIF.h>
#include <xjap/Scene.h>
#include <xjap/View.h>

#include "Globals.h"

namespace xjap {

SceneManagerImpl::SceneManagerImpl() = default;

SceneManagerImpl::~SceneManagerImpl()
{
    for (auto& entry : _scenes)
        delete entry.second;
}

Scene* SceneManagerImpl::getScene(Document* document)
{
    if (!document)
        return nullptr;
    auto it = _scenes.find(document);
    return it == _scenes.end() ? nullptr : it->second;
}

Scene* SceneManagerImpl::createScene(Document* document)
{
    ApplicationIF* app = detail::application();
    // A document that already has a scene is refused; createView, by contrast, replaces the
    // existing view.
    if (!document || !app || _scenes.count(document))
        return nullptr;
    Scene* scene = app->createScene(document);
    _scenes[document] = scene;
    return scene;
}

bool SceneManagerImpl::destroyScene(Document* document)
{
    auto it = _scenes.find(document);
    if (it == _scenes.end())
        return false;
    Scene* scene = it->second;
    // The entry goes before the scene is deleted, so a lookup made from the scene's destructor
    // finds nothing instead of a dying object.
    _scenes.erase(it);
    delete scene;
    return true;
}

ViewManagerImpl::ViewManagerImpl() = default;

ViewManagerImpl::~ViewManagerImpl()
{
    for (auto& entry : _views)
        delete entry.second;
}

View* ViewManagerImpl::getView(Document* document)
{
    if (!document)
        return nullptr;
    auto it = _views.find(document);
    return it == _views.end() ? nullptr : it->second;
}

View* ViewManagerImpl::createView(Document* document)
{
    ApplicationIF* app = detail::application();
    if (!document || !app)
        return nullptr;
    View* view = app->createView(document);
    // Indexing adds a null slot for a new document, which is why the slot is tested before the
    // delete.
    View*& slot = _views[document];
    // The manager owns what it stores; a view replaced here would otherwise be lost.
    if (slot && slot != view)
        delete slot;
    slot = view;
    return view;
}

bool ViewManagerImpl::destroyView(Document* document)
{
    if (!document)
        return false;
    auto it = _views.find(document);
    if (it == _views.end())
        return false;
    View* view = it->second;
    _views.erase(it);
    delete view;
    return true;
}

}  // namespace xjap
