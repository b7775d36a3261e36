/*
 * Builds a feed address from a fixed base, the channel's path name and a fixed file name; for Beta
 * it ends in "/beta/latest.json".
 */
#include "editor/project/UpdateFeedAddress.h"

namespace zorv::editor::update {
namespace {

constexpr const char* kFeedBase = "https://updates.zorvengine.com/updates/editor";

}  // namespace

const char* ChannelPathName(UpdateChannel channel) {
    switch (channel) {
        case UpdateChannel::Beta: return "beta";
        case UpdateChannel::Dev: return "dev";
        default: return "stable";
    }
}

std::string MakeUpdateFeedAddress(UpdateChannel channel) {
    return std::string(kFeedBase) + "/" + ChannelPathName(channel) + "/latest.json";
}

}  // namespace zorv::editor::update
