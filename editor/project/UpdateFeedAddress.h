#pragma once
// The default address of the editor's software-update feed for a channel.

#include <cstdint>
#include <string>

namespace zorv::editor::update {

// 0 stable, 1 beta, 2 dev; any other value is the stable channel.
std::string MakeUpdateFeedAddress(uint8_t channel);

}  // namespace zorv::editor::update
