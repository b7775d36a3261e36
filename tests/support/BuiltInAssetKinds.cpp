// A test program knows the file kinds the engine's programs register at their start.

#include "app/content/BuiltInAssetKinds.h"
#include "asset/AssetKindRegistry.h"

namespace {

const bool kRegistered = zorv::app::RegisterBuiltInAssetKinds(zorv::asset::AssetKinds());

}  // namespace
