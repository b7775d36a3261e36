// Engine: a written asset file reaches every system that loaded from it.

#include "app/AIModule.h"
#include "app/AssetFileChanges.h"
#include "app/EffectsModule.h"
#include "app/Engine.h"
#include "app/GameplayModule.h"
#include "app/RenderModule.h"
#include "app/ScreensModule.h"
#include "app/VisualScriptModule.h"

namespace zorv::app {

void Engine::OnAssetFileChanged(const std::string& path) {
    AssetChangeTargets targets;
    targets.world = GetWorld();
    if (RenderModule* render = Find<RenderModule>()) targets.runtime = render->GetAnimatedMeshRuntime();
    // No renderer: the texture editor reloads the textures of the image it saved itself.
    if (GameplayModule* gameplay = Find<GameplayModule>()) targets.sequences = gameplay->GetSequenceRuntime();
    targets.visualScripts = Find<VisualScriptModule>();
    targets.ai = Find<AIModule>();
    if (ScreensModule* screens = Find<ScreensModule>()) targets.widgets = &screens->Layer();
    targets.effects = Find<EffectsModule>();
    // Editor paths are relative to the working directory already.
    (void)ApplyAssetChange(path, {}, targets);
}

}  // namespace zorv::app
