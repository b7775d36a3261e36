/*
 * Makes a left-right mirrored copy of a clip. Bones are paired by their names, giving a map in
 * which an unpaired bone points to itself. The clip is then sampled at a fixed rate in model
 * space, each bone's transform is reflected across X and given to its counterpart, and the result
 * is converted back to local keys. Tags and root motion are mirrored along with it.
 */
#include "anim/ClipMirror.h"

#include "anim/HipFrame.h"
#include "core/ThreadScratch.h"

namespace zorv::anim {

bool ReplaceSuffix(const std::string& name, const std::string& from, const std::string& to, std::string& out) {
    // The name must be longer than the suffix, so "_l" alone doesn't match while "hand_l" becomes
    // "hand_r". out is written only on success.
    if (name.size() <= from.size() || name.compare(name.size() - from.size(), from.size(), from) != 0) return false;
    out = name.substr(0, name.size() - from.size()) + to;
    return true;
}

bool ReplacePrefix(const std::string& name, const std::string& from, const std::string& to, std::string& out) {
    if (name.size() <= from.size() || name.compare(0, from.size(), from) != 0) return false;
    out = to + name.substr(from.size());
    return true;
}

bool ReplaceFirstInfix(const std::string& name, const std::string& from, const std::string& to, std::string& out) {
    // Unlike the suffix and prefix rules, the whole name may match: "Left" becomes "Right". Only
    // the first occurrence is replaced.
    if (name.size() < from.size()) return false;
    const size_t at = name.find(from);
    if (at == std::string::npos) return false;
    out = name;
    out.replace(at, from.size(), to);
    return true;
}

std::vector<std::string> MirrorNameCandidates(const std::string& name) {
    using Rule = bool (*)(const std::string&, const std::string&, const std::string&, std::string&);
    struct Table {
        Rule rule;
        std::vector<std::pair<const char*, const char*>> pairs;
    };
    static const Table tables[] = {
        {ReplaceSuffix, {{"_l", "_r"}, {".l", ".r"}, {"_L", "_R"}, {".L", ".R"}}},
        {ReplacePrefix, {{"l_", "r_"}, {"L_", "R_"}}},
        {ReplaceFirstInfix, {{"Left", "Right"}, {"left", "right"}, {"LEFT", "RIGHT"}}},
    };
    std::vector<std::string> out;
    std::string c;
    // The order sets the priority, since BuildMirrorMap takes the first candidate that exists:
    // suffixes, then prefixes, then words inside the name. Each pair is tried in both directions,
    // so either side finds the other.
    for (const Table& t : tables) {
        for (const auto& [a, b] : t.pairs) {
            if (t.rule(name, a, b, c)) out.push_back(c);
            if (t.rule(name, b, a, c)) out.push_back(c);
        }
    }
    return out;
}

std::vector<int32_t> BuildMirrorMap(const rhi::Skeleton& skeleton) {
    const uint32_t n = std::min(skeleton.boneCount, rhi::kMaxBones);
    std::vector<int32_t> map(n);
    for (uint32_t i = 0; i < n; ++i) {
        map[i] = static_cast<int32_t>(i);
        for (const std::string& c : MirrorNameCandidates(std::string(skeleton.bones[i].Name()))) {
            const int32_t b = FindBone(skeleton, c);
            if (b >= 0 && b != static_cast<int32_t>(i)) {
                map[i] = b;
                break;
            }
        }
    }
    // Keeps only mutual pairs. In {1, 2, 1} bone 0 points to 1 but 1 points to 2, so bone 0 falls
    // back to itself and the map becomes {0, 2, 1}.
    for (uint32_t j = 0; j < n; ++j)
        if (map[static_cast<size_t>(map[j])] != static_cast<int32_t>(j)) map[j] = static_cast<int32_t>(j);
    return map;
}

int32_t MirrorBoneIndex(const std::vector<int32_t>& map, uint32_t bone) {
    // A bone outside the map, or with a negative entry, mirrors onto itself.
    return bone < map.size() && map[bone] >= 0 ? map[bone] : static_cast<int32_t>(bone);
}

uint32_t CountMirrorPairs(const std::vector<int32_t>& map) {
    uint32_t n = 0;
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i] != static_cast<int32_t>(i)) ++n;
    // Both bones of a pair were counted, hence the half.
    return n / 2;
}

// Only the exact tags are swapped; a tag such as "left_turn" is kept.
std::string MirrorTag(const std::string& tag) {
    if (tag == "left") return "right";
    if (tag == "right") return "left";
    return tag;
}

bool HasTrack(const AnimClip& clip, uint32_t bone) {
    for (const rhi::AnimationChannel& ch : clip.channels)
        if (ch.boneIndex == bone && !ch.keys.empty()) return true;
    return false;
}

AnimClip MakeMirroredClip(const AnimClip& source, const rhi::Skeleton& skeleton, const std::vector<int32_t>& map, float rate) {
    AnimClip out;
    out.name = source.name + "_mirror";
    out.duration = source.duration;
    out.looping = source.looping;
    out.curves = source.curves;
    for (const std::string& t : source.tags) out.tags.push_back(MirrorTag(t));
    // Reflection across X flips sideways travel and the turning direction: translation (1, 0, 2)
    // with yaw 0.5 becomes (-1, 0, 2) with yaw -0.5.
    for (const RootMotionKey& k : source.rootMotion)
        out.rootMotion.push_back({k.time, {-k.translation.x, k.translation.y, k.translation.z}, -k.yaw});
    const uint32_t n = std::min(skeleton.boneCount, rhi::kMaxBones);
    std::vector<bool> animated(n, false);
    for (uint32_t i = 0; i < n; ++i) {
        if (!HasTrack(source, i)) continue;
        animated[i] = true;
        const int32_t m = MirrorBoneIndex(map, i);
        // The counterpart needs a track even if the source has none for it, because it receives
        // this bone's motion; the bone itself needs one to take on the counterpart's pose.
        if (m >= 0 && static_cast<uint32_t>(m) < n) animated[static_cast<size_t>(m)] = true;
    }
    std::vector<Transform> bind(n);
    for (uint32_t i = 0; i < n; ++i) bind[i] = ComputeBindModelTransform(skeleton, static_cast<int>(i));
    const std::vector<float> times = BuildSampleTimes(source.duration, rate);
    std::vector<rhi::AnimationChannel> tracks(n);
    struct Scratch {
        Pose local, model, mirrored;
    };
    auto& [local, model, mirrored] = core::ThreadScratch<Scratch>();
    for (const float t : times) {
        SampleModelPose(source, skeleton, t, local, model);
        // Bones without tracks are mirrored too, since the next loop may need them as parents.
        for (uint32_t i = 0; i < n; ++i) {
            const int32_t l = MirrorBoneIndex(map, i);
            if (l < 0 || static_cast<uint32_t>(l) >= n) continue;
            const Transform& m = model.bones[i];
            Transform& o = mirrored.bones[l];
            o.position = MirrorPositionX(m.position);
            const glm::quat br = bind[i].rotation;
            // The turn away from the bind rotation is what gets reflected, and it is then put on
            // the counterpart's own bind rotation. This lets the two sides have differently
            // oriented bind axes.
            const glm::quat r = MirrorRotationX(m.rotation * (glm::conjugate(br) / glm::dot(br, br))) * bind[l].rotation;
            const float len = glm::length(r);
            o.rotation = len > 0.0f ? r / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            o.scale = m.scale;
        }
        // A separate pass, because a bone's mirrored parent may be filled in later than the bone
        // itself in the loop above.
        for (uint32_t i = 0; i < n; ++i) {
            if (!animated[i]) continue;
            const int32_t parent = skeleton.bones[i].parent;
            const Transform lt = (parent < 0 || parent >= static_cast<int32_t>(i))
                                     ? mirrored.bones[i]
                                     : ComposeTransforms(InverseTransform(mirrored.bones[parent]), mirrored.bones[i]);
            // Position and rotation come from the mirrored pose, but scale is the bone's own
            // unmirrored local sample.
            tracks[i].keys.push_back({t, lt.position, lt.rotation, local.bones[i].scale});
        }
    }
    // Channels are added in bone order, and bones animated on neither side get none.
    for (uint32_t i = 0; i < n; ++i) {
        if (!animated[i]) continue;
        tracks[i].boneIndex = i;
        out.channels.push_back(std::move(tracks[i]));
    }
    return out;
}

}  // namespace zorv::anim
