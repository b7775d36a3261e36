#include "ai/AiAssetKinds.h"

#include <string_view>

namespace zorv::ai {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;

constexpr std::string_view kBehaviorTree[] = {".zorvbt"};
constexpr std::string_view kBlackboard[] = {".zorvbb"};
constexpr std::string_view kOldBlackboard[] = {".blackboard"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"Behavior Tree", kBehaviorTree, T::BehaviorTree, P::JsonDocument, R::AiDocument,
     {.editor = 10, .screen = 15, .newAsset = {13, "Behavior Tree", "NewBehaviorTree", "AI"}}},
    {"AI Blackboard", kBlackboard, T::Blackboard, P::JsonDocument, R::AiDocument,
     {.editor = 8, .screen = 13, .newAsset = {14, "Blackboard", "NewBlackboard", "AI"}}},
    // The editor still opens blackboards saved under the old name; nothing else reads them.
    {"Old Blackboard", kOldBlackboard, T::Unknown, P::None, R::None, {.editor = 8, .screen = 13}},
};

}  // namespace

std::span<const asset::AssetKindDescription> AiAssetKinds() { return kKinds; }

}  // namespace zorv::ai
