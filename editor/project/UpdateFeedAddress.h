#pragma once
// The default address of the editor's software-update feed for a channel.

#include <cstdint>
#include <string>

namespace zorv::editor::update {

enum class UpdateChannel : uint8_t { Stable = 0, Beta = 1, Dev = 2 };

// "stable", "beta" or "dev"; any other value is "stable".
const char* ChannelPathName(UpdateChannel channel);
// The feed base, "/", the channel's path name, "/latest.json".
std::string MakeUpdateFeedAddress(UpdateChannel channel);

}  // namespace zorv::editor::update
