#pragma once
// The online provider's place in the engine: created after the simulation
// modules, installed in the registry, cleared from it before it goes.

#include <memory>

#include "app/engine/EngineModule.h"

namespace zorv::online {
class IOnlineProvider;
}

namespace zorv::app {

class OnlineModule final : public EngineModule {
public:
    OnlineModule();
    ~OnlineModule() override;

    bool Start(Engine& engine) override;
    // "online".
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    void Stop(Engine& engine) override;
    // Null before start and after stop.
    void Publish(ModulePublisher& publisher) override {
        publisher.Publish<online::IOnlineProvider>([this] { return m_provider.get(); });
    }
    online::IOnlineProvider* Provider() const { return m_provider.get(); }

private:
    std::unique_ptr<online::IOnlineProvider> m_provider;
};

}  // namespace zorv::app
