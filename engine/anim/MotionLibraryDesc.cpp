#include "anim/MotionLibraryDesc.h"

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::anim {
namespace {

using nlohmann::json;

template <typename T>
void ReadKey(const json& object, const char* key, T& out) {
    auto it = object.find(key);
    if (it != object.end()) out = it->get<T>();
}

void ReadTags(const json& object, const char* key, std::vector<std::string>& out) {
    auto it = object.find(key);
    if (it != object.end()) out = it->get<std::vector<std::string>>();
}

bool IsNumberArray(const json& value, std::size_t count) {
    if (!value.is_array() || value.size() != count) return false;
    for (const json& v : value)
        if (!v.is_number()) return false;
    return true;
}

bool ParseInto(const json& doc, MotionLibraryDesc& desc, std::string& reason) {
    if (!doc.is_object()) {
        reason = "top level must be an object";
        return false;
    }
    ReadKey(doc, "model", desc.model);
    if (desc.model.empty()) {
        reason = "\"model\" is required";
        return false;
    }
    ReadKey(doc, "sidecar", desc.sidecar);
    if (auto bones = doc.find("bones"); bones != doc.end()) {
        ReadKey(*bones, "leftFoot", desc.leftFoot);
        ReadKey(*bones, "rightFoot", desc.rightFoot);
        ReadKey(*bones, "hip", desc.hip);
    }
    if (auto forward = doc.find("forward"); forward != doc.end()) {
        if (!IsNumberArray(*forward, 3)) {
            reason = "\"forward\" must be [x, y, z]";
            return false;
        }
        desc.forward = {(*forward)[0].get<float>(), (*forward)[1].get<float>(), (*forward)[2].get<float>()};
    }
    if (auto w = doc.find("weights"); w != doc.end()) {
        ReadKey(*w, "footPosition", desc.weights.footPosition);
        ReadKey(*w, "footVelocity", desc.weights.footVelocity);
        ReadKey(*w, "hipVelocity", desc.weights.hipVelocity);
        ReadKey(*w, "trajectory", desc.weights.trajectory);
        ReadKey(*w, "facing", desc.weights.facing);
    }
    if (auto filter = doc.find("filter"); filter != doc.end()) {
        ReadTags(*filter, "anyOf", desc.anyOf);
        ReadTags(*filter, "noneOf", desc.noneOf);
    }
    if (auto c = doc.find("controller"); c != doc.end()) {
        ReadKey(*c, "searchInterval", desc.controller.searchInterval);
        ReadKey(*c, "transitionHalflife", desc.controller.transitionHalflife);
        ReadKey(*c, "ignoreAround", desc.controller.ignoreAround);
        ReadKey(*c, "switchCostRatio", desc.controller.switchCostRatio);
    }
    if (auto map = doc.find("speedMap"); map != doc.end()) {
        for (const json& pair : map->get_ref<const json::array_t&>()) {
            if (!IsNumberArray(pair, 2)) {
                reason = "\"speedMap\" entries must be [game, data]";
                return false;
            }
            desc.speedMap.emplace_back(pair[0].get<float>(), pair[1].get<float>());
        }
    }
    ReadKey(doc, "traversal", desc.traversal);
    return true;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool ParseMotionLibrary(std::string_view text, MotionLibraryDesc& desc, std::string& reason) {
    desc = MotionLibraryDesc{};
    // Some thousand clips and their tags, far beyond a real library.
    constexpr core::DocumentBounds kBounds{.maxBytes = 64u << 20, .maxDepth = 32, .maxValues = 4u << 20};
    try {
        const std::optional<json> doc = core::ParseJsonDocument(text, kBounds, &reason);
        return doc && ParseInto(*doc, desc, reason);
    } catch (const json::exception& e) {
        reason = e.what();
        return false;
    }
}

std::string ResolveMotionLibraryPath(std::string_view libraryPath, std::string_view path) {
    if (path.empty() || IsSeparator(path[0]) || (path.size() > 1 && path[1] == ':')) return std::string(path);
    std::string dir(libraryPath);
    const std::size_t last = dir.find_last_of("/\\");
    dir = last == std::string::npos ? std::string() : dir.substr(0, last);
    while (path.size() >= 3 && path[0] == '.' && path[1] == '.' && IsSeparator(path[2])) {
        path.remove_prefix(3);
        const std::size_t cut = dir.find_last_of("/\\");
        dir = cut == std::string::npos ? std::string() : dir.substr(0, cut);
    }
    return dir.empty() ? std::string(path) : dir + "/" + std::string(path);
}

std::string MotionLibraryClipListPath(std::string_view libraryPath, const MotionLibraryDesc& desc) {
    if (!desc.sidecar.empty()) return ResolveMotionLibraryPath(libraryPath, desc.sidecar);
    std::string model = ResolveMotionLibraryPath(libraryPath, desc.model);
    const std::size_t dot = model.find_last_of('.');
    const std::size_t separator = model.find_last_of("/\\");
    if (dot != std::string::npos && separator != std::string::npos && separator < dot) model.resize(dot);
    return model + ".clips.json";
}

}  // namespace zorv::anim
