#pragma once

#include <xjap/SceneManager.h>

#include <map>

namespace xjap {

// Owns the scenes in its map (a null entry is possible: the application
// may answer null).
class XJAP_API SceneManagerImpl : public SceneManager {
public:
    SceneManagerImpl();
    ~SceneManagerImpl() override;
    SceneManagerImpl(const SceneManagerImpl&) = delete;
    SceneManagerImpl& operator=(const SceneManagerImpl&) = delete;

    Scene* getScene(Document* document) override;
    Scene* createScene(Document* document) override;
    bool destroyScene(Document* document) override;

private:
    std::map<Document*, Scene*> _scenes;
};

}  // namespace xjap
