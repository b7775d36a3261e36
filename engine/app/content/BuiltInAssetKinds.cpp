/*
 * Hands each domain's asset kinds to the given registry in turn and folds the results into one
 * flag.
 */
#include "app/content/BuiltInAssetKinds.h"

#include "ai/AiAssetKinds.h"
#include "anim/AnimAssetKinds.h"
#include "asset/ContentAssetKinds.h"
#include "audio/AudioAssetKinds.h"
#include "effects/EffectsAssetKinds.h"
#include "gameplay/GameplayAssetKinds.h"
#include "physics/PhysicsAssetKinds.h"
#include "rhi/assets/RenderAssetKinds.h"
#include "scripting/ScriptAssetKinds.h"
#include "ui/UiAssetKinds.h"
#include "visualscript/VisualScriptAssetKinds.h"
#include "world/WorldAssetKinds.h"

namespace zorv::app {

bool RegisterBuiltInAssetKinds(asset::AssetKindRegistry& registry) {
    bool all = registry.Register(scripting::ScriptAssetKinds());
    // The call stands left of && so that it runs even after an earlier refusal; with the operands
    // swapped, one false would skip all later domains. If the audio kinds are refused, the nine
    // calls after them still run and the result stays false.
    all = registry.Register(RenderAssetKinds()) && all;
    all = registry.Register(audio::AudioAssetKinds()) && all;
    all = registry.Register(physics::PhysicsAssetKinds()) && all;
    all = registry.Register(rhi::EffectsAssetKinds()) && all;
    all = registry.Register(asset::ContentAssetKinds()) && all;
    all = registry.Register(editor::VisualScriptAssetKinds()) && all;
    all = registry.Register(anim::AnimAssetKinds()) && all;
    all = registry.Register(ai::AiAssetKinds()) && all;
    all = registry.Register(gameplay::GameplayAssetKinds()) && all;
    all = registry.Register(ui::UiAssetKinds()) && all;
    all = registry.Register(core::WorldAssetKinds()) && all;
    return all;
}

}  // namespace zorv::app
