#pragma once
// The rig's names for the World's DigitalHuman components.

#include "world/DigitalHumanComponents.h"

namespace zorv::anim {

using zorv::DigitalHumanComponent;
using zorv::DigitalHumanMeshComponent;
using zorv::DigitalHumanMeshUploader;
using zorv::kDigitalHumanKeyBytes;

}  // namespace zorv::anim
