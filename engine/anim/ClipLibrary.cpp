/*
 * Reads and writes the clip library document and applies it to a character's loaded clips. Parsing
 * checks the document and fills a ClipLibrary; applying it matches entries to clips by exact name,
 * sets flags and tags, extracts root motion, and appends mirrored copies, with the outcome counted
 * in a report. Bones are named in the document and looked up in the skeleton only when the library
 * is applied. A fixed-name lookup of biped bones stands apart from this.
 */
#include "anim/ClipLibrary.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "anim/ClipMirror.h"
#include "anim/RootMotion.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::anim {

using nlohmann::json;

const ClipLibraryEntry* ClipLibrary::FindEntry(const AnimClip& clip) const {
    // The first entry with the clip's name wins. The returned pointer goes into the clips vector,
    // so changing that vector can invalidate it.
    for (const ClipLibraryEntry& e : clips)
        if (e.name == clip.name) return &e;
    return nullptr;
}

bool ParseClipLibrary(const std::string& text, ClipLibrary& out, std::string* error) {
    out = ClipLibrary{};
    try {
        // Some hundred clips of a few tags and numbers each.
        constexpr core::DocumentBounds kBounds{.maxBytes = 16u << 20, .maxDepth = 32, .maxValues = 1u << 20};
        std::string why;
        const std::optional<json> parsed = core::ParseJsonDocument(text, kBounds, &why);
        // Failures are thrown so that they share one exit with the JSON library's own type errors;
        // the catch below turns both into the message and a false result.
        if (!parsed) throw std::runtime_error(why);
        const json& doc = *parsed;
        if (!doc.is_object()) throw std::runtime_error("top level must be an object");
        // Filled separately and moved to out only at the end, so a failure halfway never leaves
        // the caller with part of a library.
        ClipLibrary lib;
        // value() falls back to the default only when the key is absent; a present key of an
        // unsuitable type throws and fails the whole document.
        lib.hip = doc.value("hip", std::string());
        lib.smoothing = doc.value("smoothing", 0.25f);
        if (doc.contains("feet")) lib.feet = doc.at("feet").get<std::vector<std::string>>();
        if (doc.contains("forward")) {
            const json& f = doc.at("forward");
            if (!f.is_array() || f.size() != 3) throw std::runtime_error("\"forward\" must be [x, y, z]");
            lib.forward = {f[0].get<float>(), f[1].get<float>(), f[2].get<float>()};
        }
        if (doc.contains("clips")) {
            const json& c = doc.at("clips");
            if (!c.is_object()) throw std::runtime_error("\"clips\" must be an object keyed by clip name");
            // This JSON type keeps its keys sorted, so the entries come out in name order, not in
            // document order.
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (!it->is_object()) throw std::runtime_error("clip '" + it.key() + "' must be an object");
                ClipLibraryEntry e;
                e.name = it.key();
                e.loop = it->value("loop", true);
                e.rootMotion = it->value("rootMotion", false);
                e.mirror = it->value("mirror", false);
                e.vertical = it->value("vertical", false);
                if (it->contains("tags")) e.tags = it->at("tags").get<std::vector<std::string>>();
                lib.clips.push_back(std::move(e));
            }
        }
        out = std::move(lib);
        return true;
    } catch (const std::exception& e) {
        out = ClipLibrary{};
        if (error) *error = e.what();
        return false;
    }
}

std::string ClipLibraryToJson(const ClipLibrary& lib) {
    json doc = json::object();
    doc["hip"] = lib.hip;
    doc["forward"] = {lib.forward.x, lib.forward.y, lib.forward.z};
    doc["smoothing"] = lib.smoothing;
    // Empty feet, and vertical when false, are left out; the parser's defaults restore the same
    // values.
    if (!lib.feet.empty()) doc["feet"] = lib.feet;
    json clips = json::object();
    for (const ClipLibraryEntry& e : lib.clips) {
        json c = {{"loop", e.loop}, {"mirror", e.mirror}, {"rootMotion", e.rootMotion}, {"tags", e.tags}};
        if (e.vertical) c["vertical"] = true;
        // Clips are keyed by name, so of two entries with the same name only the later one is
        // written.
        clips[e.name] = std::move(c);
    }
    doc["clips"] = std::move(clips);
    // Non-ASCII text is written as it is, and dump throws when a string is not valid UTF-8.
    return doc.dump(2, ' ', false);
}

ClipLibraryReport ApplyClipLibrary(std::vector<AnimClip>& clips, const rhi::Skeleton& skeleton, const ClipLibrary& lib) {
    ClipLibraryReport report;
    RootMotionSettings settings;
    settings.hipBone = lib.hip.empty() ? -1 : FindBone(skeleton, lib.hip);
    settings.forward = lib.forward;
    settings.smoothing = lib.smoothing;
    const std::vector<int32_t> mirrorMap = BuildMirrorMap(skeleton);
    std::vector<int32_t> feet;
    // An unknown foot is dropped with a warning and the remaining feet are still used.
    for (const std::string& name : lib.feet) {
        const int32_t b = FindBone(skeleton, name);
        if (b < 0) {
            core::Log<"Animation">(core::LogLevel::Warning, "Clip library: foot bone '{}' not found",
                                   core::LoggedName(name));
            continue;
        }
        feet.push_back(b);
    }
    // An entry without a clip is only reported by name and doesn't stop the others. This runs
    // before the mirrored copies join the list, so their names can't satisfy an entry.
    for (const ClipLibraryEntry& e : lib.clips) {
        bool found = false;
        for (const AnimClip& c : clips) found = found || c.name == e.name;
        if (!found) report.missing.push_back(e.name);
    }
    // Copies are collected apart because appending to clips inside the loop could reallocate it
    // and leave the clip reference dangling.
    std::vector<AnimClip> mirrored;
    const size_t count = clips.size();
    for (size_t i = 0; i < count; ++i) {
        AnimClip& clip = clips[i];
        const ClipLibraryEntry* e = lib.FindEntry(clip);
        if (!e) continue;
        ++report.matched;
        clip.looping = e->loop;
        clip.tags = e->tags;
        if (e->rootMotion) {
            // A copy per clip, so that the feet set for a vertical clip don't carry over to the
            // next one.
            RootMotionSettings s = settings;
            if (e->vertical) s.footBones = feet;
            if (ExtractRootMotion(clip, skeleton, s)) {
                ++report.rootMotionCount;
            } else {
                core::Log<"Animation">(core::LogLevel::Warning,
                                       "Clip '{}': root motion requested but hip bone '{}' was not found",
                                       core::LoggedName(clip.name), core::LoggedName(lib.hip));
            }
        }
        // Must follow the steps above: the mirrored clip takes its loop flag, tags, root motion
        // and tracks from the clip as it stands now.
        if (e->mirror) {
            mirrored.push_back(MakeMirroredClip(clip, skeleton, mirrorMap, 60.0f));
            ++report.mirroredCount;
        }
    }
    for (AnimClip& m : mirrored) clips.push_back(std::move(m));
    return report;
}

// Names are looked up only in this one spelling, and a bone that isn't there comes back as a
// negative index. forward is not derived from the skeleton and keeps its default of +Z.
BipedBoneMap FindBipedBones(const rhi::Skeleton& sk) {
    BipedBoneMap m;
    m.pelvis = FindBone(sk, "pelvis");
    m.spine_01 = FindBone(sk, "spine_01");
    m.spine_02 = FindBone(sk, "spine_02");
    m.spine_03 = FindBone(sk, "spine_03");
    m.neck_01 = FindBone(sk, "neck_01");
    m.head = FindBone(sk, "head");
    m.thigh_l = FindBone(sk, "thigh_l");
    m.calf_l = FindBone(sk, "calf_l");
    m.foot_l = FindBone(sk, "foot_l");
    m.ball_l = FindBone(sk, "ball_l");
    m.thigh_r = FindBone(sk, "thigh_r");
    m.calf_r = FindBone(sk, "calf_r");
    m.foot_r = FindBone(sk, "foot_r");
    m.ball_r = FindBone(sk, "ball_r");
    return m;
}

}  // namespace zorv::anim
