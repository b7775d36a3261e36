#pragma once
// One loaded DigitalHuman: its descriptor, face rig, rig state and the face
// points deformed by the current control weights.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "anim/DigitalHumanDescriptor.h"
#include "anim/DigitalHumanRigState.h"
#include "anim/FaceMorphEvaluator.h"
#include "anim/FaceRigAsset.h"

namespace zorv::anim {

struct DigitalHumanInstance {
    DigitalHumanDescriptor descriptor;
    FaceRigAsset faceRig;
    DigitalHumanRigState rig;
    FaceMorphEvaluator evaluator;
    ActiveMorphSet activeMorphs;
    std::vector<glm::vec3> positions;
};

// Descriptor, then its face rig (resolved under root, the current directory
// when empty); the first failure's text goes to error. Fill a fresh instance.
bool LoadDigitalHumanInstance(const std::string& descriptorPath, DigitalHumanInstance& instance, std::string& error,
                              const std::string& root = {});
// The same for a path the open project names (see
// VirtualFileSystem::ResolveProjectPath): the descriptor and its face rig are
// found inside the project or its paks and read through the virtual file
// system. Without an open project or pak, paths are taken as given.
bool LoadProjectDigitalHumanInstance(const std::string& descriptorPath, DigitalHumanInstance& instance,
                                     std::string& error);
// One rig step and the deformed points; dt is used as given.
void TickDigitalHuman(DigitalHumanInstance& instance, float dt);

}  // namespace zorv::anim
