#pragma once
// The city's one character rig: the skinned mesh, skeleton and clips of the
// rigged pedestrian model, the clip picks, the upper-body mask of the wave
// gesture and the frame that maps it to a 1.9 m figure. The player and every
// crowd member share it; each owns only its state machine and mesh slot.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "anim/ClipStateMachine.h"
#include "anim/Pose.h"
#include "anim/PoseLayerStack.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/ModelData.h"

namespace zorv::game {

struct CharacterRig {
    rhi::Skeleton skeleton;
    std::vector<rhi::AnimationClip> clips;
    rhi::MeshData skinnedMesh;  // model space, bone indices and weights kept
    glm::vec3 meshCenter{0.0f};
    float meshScale = 1.0f;
    glm::mat4 skinMatrix{1.0f};  // model space to the centred 1.9 m figure
    int32_t idleClip = -1, walkClip = -1, sprintClip = -1, jumpClip = -1, deathClip = -1, gestureClip = -1;
    anim::BoneMask upperBodyMask;

    bool Empty() const { return skinnedMesh.vertices.empty() || clips.empty(); }
};

// The first clip whose lower-cased name contains a candidate, candidates tried in order; -1 when none.
int32_t FindClipByNames(const std::vector<rhi::AnimationClip>& clips, std::initializer_list<const char*> candidates);

// Fills the rig from a loaded model: its skinned meshes merged, skeleton, clips
// (moved out), picks with their fallbacks, mask and frame. False with the reason
// when the model is not rigged, has no clips or no skinned mesh.
bool BuildCharacterRig(rhi::ModelData& model, CharacterRig& rig, std::string& reason);

anim::ClipTransition MakeTransition(const std::string& target, float blend, const std::string& param, uint8_t op,
                                    float threshold);
// Idle, Walk, Run, Jump and Die over the rig's clips, starting in Idle. The rig's clips must stay in place.
void BuildLocomotionStateMachine(const CharacterRig& rig, anim::ClipStateMachine& machine);

// One character's pose for this step: parameters set, machine advanced, the
// wave layer over the upper body when its weight is above 0.02.
void PoseCharacter(const CharacterRig& rig, anim::ClipStateMachine& machine, anim::AnimParams& params, float dt,
                   float speed, bool grounded, bool dead, float waveWeight, float wavePhase, anim::Pose& out);
// Skinning matrices for the GPU, each carrying the rig's frame; one per bone.
void SkinMatricesForGpu(const CharacterRig& rig, const anim::Pose& pose, std::vector<glm::mat4>& out);
// The rig's mesh skinned by the pose on the CPU, centred and scaled by `scale`.
void SkinOnCpu(const CharacterRig& rig, const anim::Pose& pose, float scale, rhi::MeshData& out);

}  // namespace zorv::game
