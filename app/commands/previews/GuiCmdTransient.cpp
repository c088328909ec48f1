/*
 * Links each preview's root group into the active scene on construction and takes it out on
 * destruction. Without an active scene the root stays unattached.
 */
#include "commands/previews/GuiCmdTransient.h"

#include "scene/Scene.h"
#include "shell/Application.h"

#include <osg/Group>

namespace {

osg::Group* transientGroupOfActiveScene()
{
    Scene* scene = Application::instance()->getActiveScene();
    return scene ? scene->getTransientGroup() : nullptr;
}

}  // namespace

GuiCmdTransient::GuiCmdTransient() : root(new osg::Group)
{
    osg::StateSet* state = root->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    // Bin 50 comes after the usual opaque bin 0 and transparent bin 10, so with depth testing off
    // the previews are painted over the model.
    state->setRenderBinDetails(50, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);
    if (osg::Group* group = transientGroupOfActiveScene())
        group->addChild(root);
}

GuiCmdTransient::~GuiCmdTransient()
{
    // The group is looked up anew, not remembered; removeChild ignores a root it does not hold.
    if (osg::Group* group = transientGroupOfActiveScene())
        group->removeChild(root);
    root = nullptr;
}

osg::Group* GuiCmdTransient::getRoot() const { return root.get(); }
