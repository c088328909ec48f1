#pragma once

#include <xjap/DocManagerReactor.h>
#include <xjap/EnvManager.h>

#include <deque>
#include <memory>
#include <vector>

namespace xjap {

// Pops the top environment without accepting when the current document is
// about to be deactivated.
class XJAP_API EnvManagerImpl : public EnvManager, public DocManagerReactor {
public:
    EnvManagerImpl();
    ~EnvManagerImpl() override;
    EnvManagerImpl(const EnvManagerImpl&) = delete;
    EnvManagerImpl& operator=(const EnvManagerImpl&) = delete;

    std::shared_ptr<Environment> getCurrentEnvironment() override;
    xj::ErrorStatus pushEnvironment(std::shared_ptr<Environment> environment) override;
    xj::ErrorStatus popEnvironment(bool accept) override;
    xj::ErrorStatus addReactor(EnvManagerReactor* reactor) override;
    xj::ErrorStatus removeReactor(EnvManagerReactor* reactor) override;

    void onDocumentToBeDeactivated(Document* document) override;

private:
    // Resumes the environment that is on top again.
    void resume(Environment* environment);

    std::deque<std::shared_ptr<Environment>> _stack;  // bottom first
    std::vector<EnvManagerReactor*> _reactors;
};

}  // namespace xjap
