#include "ai/AiAssetKinds.h"

#include <string_view>

namespace zorv::ai {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

constexpr std::string_view kBehaviorTree[] = {".zorvbt"};
constexpr std::string_view kBlackboard[] = {".zorvbb"};
constexpr std::string_view kOldBlackboard[] = {".blackboard"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Behavior Tree", kBehaviorTree, T::BehaviorTree, P::JsonDocument},
    {"AI Blackboard", kBlackboard, T::Blackboard, P::JsonDocument},
    // The editor still opens blackboards saved under the old name; nothing else reads them.
    {"Old Blackboard", kOldBlackboard, T::Unknown, P::None},
};

}  // namespace

std::span<const asset::AssetKindDescription> AiAssetKinds() { return kKinds; }

}  // namespace zorv::ai
