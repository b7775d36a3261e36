/*
 * Turns a JSON library document into a motion database ready for searching, and turns settings
 * back into JSON. LoadMotionLibrary drives the whole path: it reads and parses the document,
 * resolves the model path beside it, loads the model, and passes skeleton, clips and clip details
 * to MotionLibrary::Build. Build can also be called directly with data already in memory. Failures
 * come back as false with a message, and the exceptions thrown during settings parsing stop inside
 * the parser.
 */
#include "anim/MotionLibrary.h"

#include <chrono>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "asset/PakFormat.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "rhi/assets/ModelLoader.h"

namespace zorv::anim {

using nlohmann::json;

namespace {
// An empty path passes, because the sidecar is optional; the model's own emptiness check runs
// before this one.
void RequireConfined(const std::string& key, const std::string& path) {
    if (!path.empty() && !asset::IsSafePakEntryName(path))
        throw std::runtime_error("\"" + key + "\" must stay inside the project (no absolute or \"..\" path): '" + path + "'");
}
}  // namespace

bool ParseMotionLibrarySettings(const std::string& text, MotionLibrarySettings& s, std::string* error) {
    // Starting from defaults lets an absent key keep its value, and drops anything a reused object
    // held. After a failure the object may be partly filled, so callers should use it only when
    // true is returned.
    s = MotionLibrarySettings{};
    try {
        // A model, a sidecar, a few bone names and tuning numbers.
        constexpr core::DocumentBounds kBounds{.maxBytes = 64u << 20, .maxDepth = 32, .maxValues = 1u << 20};
        std::string why;
        const std::optional<json> parsed = core::ParseJsonDocument(text, kBounds, &why);
        if (!parsed) throw std::runtime_error(why);
        const json& doc = *parsed;
        if (!doc.is_object()) throw std::runtime_error("top level must be an object");
        s.model = doc.value("model", std::string());
        if (s.model.empty()) throw std::runtime_error("\"model\" is required");
        RequireConfined("model", s.model);
        s.sidecar = doc.value("sidecar", std::string());
        RequireConfined("sidecar", s.sidecar);
        if (doc.contains("bones")) {
            const json& b = doc.at("bones");
            // The current value doubles as the fallback, so a section may name just one bone. A
            // value of the wrong type throws and ends in the handler below.
            s.leftFoot = b.value("leftFoot", s.leftFoot);
            s.rightFoot = b.value("rightFoot", s.rightFoot);
            s.hip = b.value("hip", s.hip);
        }
        if (doc.contains("forward")) {
            const json& f = doc.at("forward");
            if (!f.is_array() || f.size() != 3) throw std::runtime_error("\"forward\" must be [x, y, z]");
            s.forward = {f[0].get<float>(), f[1].get<float>(), f[2].get<float>()};
        }
        if (doc.contains("weights")) {
            const json& w = doc.at("weights");
            s.weights.footPosition = w.value("footPosition", s.weights.footPosition);
            s.weights.footVelocity = w.value("footVelocity", s.weights.footVelocity);
            s.weights.hipVelocity = w.value("hipVelocity", s.weights.hipVelocity);
            s.weights.trajectory = w.value("trajectory", s.weights.trajectory);
            s.weights.facing = w.value("facing", s.weights.facing);
        }
        if (doc.contains("filter")) {
            const json& f = doc.at("filter");
            if (f.contains("anyOf")) s.filter.anyOf = f.at("anyOf").get<std::vector<std::string>>();
            if (f.contains("noneOf")) s.filter.noneOf = f.at("noneOf").get<std::vector<std::string>>();
        }
        if (doc.contains("controller")) {
            const json& c = doc.at("controller");
            s.searchInterval = c.value("searchInterval", s.searchInterval);
            s.transitionHalflife = c.value("transitionHalflife", s.transitionHalflife);
            s.ignoreAround = c.value("ignoreAround", s.ignoreAround);
            s.switchCostRatio = c.value("switchCostRatio", s.switchCostRatio);
        }
        if (doc.contains("speedMap")) {
            for (const json& p : doc.at("speedMap")) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                    throw std::runtime_error("\"speedMap\" entries must be [game, data]");
                // Pairs stay in document order.
                s.speedMap.emplace_back(p[0].get<float>(), p[1].get<float>());
            }
        }
        s.traversal = doc.value("traversal", true);
        return true;
    } catch (const std::exception& e) {
        // Catches the JSON library's type errors along with the errors thrown above, so a bad
        // value anywhere gives one message.
        if (error) *error = e.what();
        return false;
    }
}

// Mirrors the parser key by key; a setting added to one has to be added to the other or it is lost
// on saving. The model is written even when empty, since the parser requires it.
json MotionLibrarySettingsDocument(const MotionLibrarySettings& s) {
    // What the reader takes as the default when absent is written only where it differs.
    const MotionLibrarySettings d;
    const auto put = [](json& o, const char* key, const auto& value, const auto& fallback) {
        if (value != fallback) o[key] = value;
    };
    // Compares as float, before widening, so an untouched default is recognised exactly. Widening
    // loses nothing: 0.1f is stored as about 0.100000001 and reads back as the same float.
    const auto putFloat = [](json& o, const char* key, float value, float fallback) {
        if (value != fallback) o[key] = static_cast<double>(value);
    };
    // Drops a section in which nothing differed, so an all-default document holds just the model.
    const auto section = [](json& doc, const char* key, json o) {
        if (!o.empty()) doc[key] = std::move(o);
    };
    json doc = json::object();
    doc["model"] = s.model;
    put(doc, "sidecar", s.sidecar, d.sidecar);
    json bones = json::object();
    put(bones, "leftFoot", s.leftFoot, d.leftFoot);
    put(bones, "rightFoot", s.rightFoot, d.rightFoot);
    put(bones, "hip", s.hip, d.hip);
    section(doc, "bones", std::move(bones));
    // The axis is written whole if any component differs, because the parser accepts only three
    // numbers.
    if (s.forward != d.forward)
        doc["forward"] = {static_cast<double>(s.forward.x), static_cast<double>(s.forward.y), static_cast<double>(s.forward.z)};
    json weights = json::object();
    putFloat(weights, "footPosition", s.weights.footPosition, d.weights.footPosition);
    putFloat(weights, "footVelocity", s.weights.footVelocity, d.weights.footVelocity);
    putFloat(weights, "hipVelocity", s.weights.hipVelocity, d.weights.hipVelocity);
    putFloat(weights, "trajectory", s.weights.trajectory, d.weights.trajectory);
    putFloat(weights, "facing", s.weights.facing, d.weights.facing);
    section(doc, "weights", std::move(weights));
    json filter = json::object();
    put(filter, "anyOf", s.filter.anyOf, d.filter.anyOf);
    put(filter, "noneOf", s.filter.noneOf, d.filter.noneOf);
    section(doc, "filter", std::move(filter));
    json controller = json::object();
    putFloat(controller, "searchInterval", s.searchInterval, d.searchInterval);
    putFloat(controller, "transitionHalflife", s.transitionHalflife, d.transitionHalflife);
    putFloat(controller, "ignoreAround", s.ignoreAround, d.ignoreAround);
    putFloat(controller, "switchCostRatio", s.switchCostRatio, d.switchCostRatio);
    section(doc, "controller", std::move(controller));
    if (!s.speedMap.empty()) {
        json map = json::array();
        for (const auto& [game, data] : s.speedMap) map.push_back({static_cast<double>(game), static_cast<double>(data)});
        doc["speedMap"] = std::move(map);
    }
    put(doc, "traversal", s.traversal, d.traversal);
    return doc;
}

// Resolves a path against the document's folder: "../models/a.glb" in "game/anim/lib.json" becomes
// "game/models/a.glb". Absolute and drive-letter paths come back unchanged.
std::string ResolveLibraryPath(const std::string& documentPath, const std::string& pathIn) {
    if (pathIn.empty() || pathIn[0] == '/' || pathIn[0] == '\\' || (pathIn.size() > 1 && pathIn[1] == ':')) return pathIn;
    const size_t cut = documentPath.find_last_of("/\\");
    std::string dir = cut == std::string::npos ? std::string() : documentPath.substr(0, cut);
    std::string path = pathIn;
    // Each leading step up removes one folder from dir. Once dir is empty, further steps are
    // dropped, and a ".." later in the path is left alone.
    while (path.rfind("../", 0) == 0 || path.rfind("..\\", 0) == 0) {
        path = path.substr(3);
        const size_t up = dir.find_last_of("/\\");
        dir = up == std::string::npos ? std::string() : dir.substr(0, up);
    }
    return dir.empty() ? path : dir + "/" + path;
}

// An explicit sidecar wins; otherwise the name comes from the model, so "a/walk.glb" gives
// "a/walk.clips.json".
std::string ClipLibraryPath(const std::string& documentPath, const MotionLibrarySettings& s) {
    if (!s.sidecar.empty()) return ResolveLibraryPath(documentPath, s.sidecar);
    std::string p = ResolveLibraryPath(documentPath, s.model);
    const size_t dot = p.rfind('.');
    const size_t sep = p.find_last_of("/\\");
    // The dot must come after the last separator, or a dot in a folder name would be taken for the
    // extension: "a.b/walk" keeps its full name.
    if (dot != std::string::npos && sep != std::string::npos && sep < dot) p = p.substr(0, dot);
    return p + ".clips.json";
}

bool MotionLibrary::Build(const MotionLibrarySettings& s, const rhi::Skeleton& sk, std::vector<AnimClip> list,
                          const std::string& clipLibraryText, std::string* error) {
    const auto start = std::chrono::steady_clock::now();
    // Cleared first, so every early return leaves the library marked as not loaded, even if it was
    // loaded before.
    loaded = false;
    settings = s;
    skeleton = sk;
    clips = std::move(list);
    // Reset here because the block that fills these is skipped when there are no clip details.
    matched = rootMotion = mirrored = 0;
    missing.clear();
    traversalClips.clear();
    // Records the time spent on failure as well, and returns false so that a caller can return it
    // directly.
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return false;
    };
    if (!clipLibraryText.empty()) {
        ClipLibrary lib;
        std::string why;
        if (!ParseClipLibrary(clipLibraryText, lib, &why)) return fail("clip details: " + why);
        // Has to run before the pointers are collected, since it works on the clip vector itself
        // and the database should see the clips with their details applied.
        const ClipLibraryReport r = ApplyClipLibrary(clips, skeleton, lib);
        matched = r.matched;
        rootMotion = r.rootMotionCount;
        mirrored = r.mirroredCount;
        missing = r.missing;
    }
    const int32_t lf = FindBone(skeleton, s.leftFoot), rf = FindBone(skeleton, s.rightFoot), hip = FindBone(skeleton, s.hip);
    // All three bones are required here, although the entry build itself tolerates a negative
    // index.
    if (lf < 0 || rf < 0 || hip < 0)
        return fail("bones not found in the skeleton (" + s.leftFoot + ", " + s.rightFoot + ", " + s.hip + ")");
    std::vector<const AnimClip*> pointers;
    // These point into the clips member. Adding or removing clips later could move them and leave
    // the database with dangling pointers, so a changed list needs a new Build.
    for (const AnimClip& c : clips) pointers.push_back(&c);
    database.Build(pointers, skeleton, lf, rf, hip, s.forward, s.weights, 0.25f);
    biped = FindBipedBones(skeleton);
    // Set after the bone lookup, whose result replaces the whole struct, and before the traversal
    // analysis that receives it.
    biped.forward = s.forward;
    // Takes the finished database, so it cannot move above database.Build.
    if (s.traversal) traversalClips = AnalyzeTraversalClips(database, skeleton, biped);
    loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Judged by entries rather than clips, so a list whose clips yielded no entries also counts as
    // having none.
    loaded = !database.entries.empty();
    if (!loaded && error) *error = "the library has no clips";
    return loaded;
}

// The library is not touched until Build, so a failure in reading, parsing or model loading leaves
// its former contents in place.
bool LoadMotionLibrary(const std::string& documentPath, const LibraryTextReader& readText, MotionLibrary& library,
                       std::string& error) {
    const std::string text = readText ? readText(documentPath) : std::string();
    // An empty document is treated like an unreadable one. A null reader also ends here, which is
    // why readText can be called again below without a test.
    if (text.empty()) {
        error = "cannot read " + documentPath;
        return false;
    }
    MotionLibrarySettings settings;
    std::string reason;
    if (!ParseMotionLibrarySettings(text, settings, &reason)) {
        error = documentPath + ": " + reason;
        return false;
    }
    const std::string modelPath = ResolveLibraryPath(documentPath, settings.model);
    if (!rhi::ModelFileExists(modelPath)) {
        error = "model not found: " + modelPath;
        return false;
    }
    rhi::ModelData model = rhi::LoadModel(modelPath);
    if (!model.loaded || !model.hasSkeleton || model.skeleton.boneCount == 0) {
        error = "model has no skeleton: " + modelPath;
        return false;
    }
    // Empty text is not an error: Build then uses the clips as the model supplied them.
    const std::string clipText = readText(ClipLibraryPath(documentPath, settings));
    // The clips are moved out of the model, which must not be used for them afterwards.
    if (!library.Build(settings, model.skeleton, std::move(model.clips), clipText, &reason)) {
        error = reason;
        return false;
    }
    return true;
}

}  // namespace zorv::anim
