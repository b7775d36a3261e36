#include "editor/project/UpdateFeedAddress.h"

namespace zorv::editor::update {
namespace {

constexpr const char* kFeedBase = "https://updates.zorvengine.com/updates/editor";

const char* ChannelName(uint8_t channel) {
    switch (channel) {
        case 1: return "beta";
        case 2: return "dev";
        default: return "stable";
    }
}

}  // namespace

std::string MakeUpdateFeedAddress(uint8_t channel) {
    return std::string(kFeedBase) + "/" + ChannelName(channel) + "/latest.json";
}

}  // namespace zorv::editor::update
