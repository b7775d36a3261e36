// The scene landscape's side of the editor's landscape service.

#include "app/editor/SceneLandscapeEditorServices.h"

#include "app/engine/Engine.h"
#include "app/engine/SceneLandscape.h"
#include "editor/shell/services/LandscapeService.h"

namespace zorv::app {

namespace {
class LandscapeEditorService final : public editor::LandscapeService {
public:
    explicit LandscapeEditorService(Engine& engine) : m_engine(engine) {}
    // Hands the pointer on unchanged, null included; this service neither copies nor owns the
    // heightmap. The landscape is fetched from the engine as a reference, so no check for a
    // missing one is needed.
    void Publish(const rhi::Heightmap* heightmap) override { m_engine.GetLandscape().SetHeightmap(heightmap); }

private:
    Engine& m_engine;
};
}  // namespace

std::shared_ptr<editor::LandscapeService> MakeLandscapeEditorService(Engine& engine) {
    return std::make_shared<LandscapeEditorService>(engine);
}

}  // namespace zorv::app
