#pragma once
// The ".motionlib.json" document in memory: the character model, its clip list
// and the settings that drive the feature database and the controller. A key
// the document leaves out keeps the default given here.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace zorv::anim {

struct MotionFeatureWeights {
    float footPosition = 1.0f;
    float footVelocity = 0.5f;
    float hipVelocity = 1.0f;
    float trajectory = 2.0f;
    float facing = 1.5f;
};

struct MotionControllerSettings {
    float searchInterval = 0.1f;
    float transitionHalflife = 0.1f;
    float ignoreAround = 0.25f;
    float switchCostRatio = 0.9f;
};

struct MotionLibraryDesc {
    std::string model;
    std::string sidecar;
    std::string leftFoot = "foot_l";
    std::string rightFoot = "foot_r";
    std::string hip = "pelvis";
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    MotionFeatureWeights weights;
    std::vector<std::string> anyOf;
    std::vector<std::string> noneOf;
    MotionControllerSettings controller;
    std::vector<std::pair<float, float>> speedMap;  // (game, data), in document order
    bool traversal = true;
};

// Resets `desc` to the defaults, then fills it; false with the reason (the JSON
// library's message for syntax and type errors). Never throws.
bool ParseMotionLibrary(std::string_view text, MotionLibraryDesc& desc, std::string& reason);
// A path the library names, relative to the library document itself ("../"
// climbs); absolute and drive paths stay as written.
std::string ResolveMotionLibraryPath(std::string_view libraryPath, std::string_view path);
// The sidecar when set, else the model path without its extension plus ".clips.json".
std::string MotionLibraryClipListPath(std::string_view libraryPath, const MotionLibraryDesc& desc);

}  // namespace zorv::anim
