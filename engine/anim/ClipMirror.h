#pragma once
// Left/right mirrored copies of clips: bones are paired by name, and every
// bone's model-space motion is mirrored across x = 0 onto its partner.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "anim/Pose.h"

namespace zorv::anim {

bool ReplaceSuffix(const std::string& name, const std::string& from, const std::string& to, std::string& out);
bool ReplacePrefix(const std::string& name, const std::string& from, const std::string& to, std::string& out);
bool ReplaceFirstInfix(const std::string& name, const std::string& from, const std::string& to, std::string& out);
std::vector<std::string> MirrorNameCandidates(const std::string& name);
// Entry i is bone i's partner, or i; only reciprocal pairs are kept.
std::vector<int32_t> BuildMirrorMap(const rhi::Skeleton& skeleton);
int32_t MirrorBoneIndex(const std::vector<int32_t>& map, uint32_t bone);
uint32_t CountMirrorPairs(const std::vector<int32_t>& map);
std::string MirrorTag(const std::string& tag);
inline glm::vec3 MirrorPositionX(const glm::vec3& p) { return {-p.x, p.y, p.z}; }
inline glm::quat MirrorRotationX(const glm::quat& q) { return glm::quat(q.w, q.x, -q.y, -q.z); }
bool HasTrack(const AnimClip& clip, uint32_t bone);
// "<name>_mirror", resampled at `rate` for every animated bone and its partner.
AnimClip MakeMirroredClip(const AnimClip& source, const rhi::Skeleton& skeleton, const std::vector<int32_t>& map, float rate);

}  // namespace zorv::anim
