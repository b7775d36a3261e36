#pragma once
// The clip library document (".clips.json"): per-clip loop flags, tags, root
// motion and mirroring, applied to a character's clips before its motion
// database is built; and the standard biped bone lookup.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "anim/Pose.h"

namespace zorv::anim {

struct ClipLibraryEntry {
    std::string name;
    bool loop = true;
    std::vector<std::string> tags;
    bool rootMotion = false;
    bool mirror = false;
    bool vertical = false;
};

struct ClipLibrary {
    std::string hip;
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float smoothing = 0.25f;
    std::vector<std::string> feet;
    std::vector<ClipLibraryEntry> clips;

    const ClipLibraryEntry* FindEntry(const AnimClip& clip) const;
};

struct ClipLibraryReport {
    int32_t matched = 0;
    int32_t rootMotionCount = 0;
    int32_t mirroredCount = 0;
    std::vector<std::string> missing;
};

struct BipedBoneMap {
    int32_t pelvis = -1, spine_01 = -1, spine_02 = -1, spine_03 = -1, neck_01 = -1, head = -1;
    int32_t thigh_l = -1, calf_l = -1, foot_l = -1, ball_l = -1;
    int32_t thigh_r = -1, calf_r = -1, foot_r = -1, ball_r = -1;
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

// False with the message (when `error` is given) and a default library on any failure.
bool ParseClipLibrary(const std::string& text, ClipLibrary& out, std::string* error);
std::string ClipLibraryToJson(const ClipLibrary& library);
// Loop flags, tags, root motion and mirrored copies (appended at the end).
ClipLibraryReport ApplyClipLibrary(std::vector<AnimClip>& clips, const rhi::Skeleton& skeleton, const ClipLibrary& library);
BipedBoneMap FindBipedBones(const rhi::Skeleton& skeleton);

}  // namespace zorv::anim
