#pragma once
// miniaudio's file callbacks over the virtual file system: read-only, each open
// file held whole in memory. Safe on miniaudio's resource-manager thread.

#include "audio/private/Miniaudio.h"

namespace zorv::audio {

ma_vfs_callbacks MakeAudioFileLayer();

}  // namespace zorv::audio
