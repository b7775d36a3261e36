#pragma once
// A motion library (".motionlib.json"): one animated model, its clip library
// document and the settings of its motion database and controllers.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "anim/ClipLibrary.h"
#include "anim/MotionDatabase.h"
#include "anim/TraversalAnalysis.h"

namespace zorv::anim {

struct MotionLibrarySettings {
    std::string model;
    std::string sidecar;
    std::string leftFoot = "foot_l";
    std::string rightFoot = "foot_r";
    std::string hip = "pelvis";
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    FeatureWeights weights;
    ClipFilter filter;
    float searchInterval = 0.1f;
    float transitionHalflife = 0.1f;
    float ignoreAround = 0.25f;
    float switchCostRatio = 0.9f;
    std::vector<std::pair<float, float>> speedMap;
    bool traversal = true;
};

// "model" and "sidecar" must be relative paths that stay inside the project or pack:
// an absolute path or a ".." component is refused like any other malformed value.
bool ParseMotionLibrarySettings(const std::string& text, MotionLibrarySettings& out, std::string* error);
// The document the settings are saved as: "model", and what differs from the defaults.
nlohmann::json MotionLibrarySettingsDocument(const MotionLibrarySettings& settings);
// `path` relative to the document's folder; leading "../" climb out of it.
std::string ResolveLibraryPath(const std::string& documentPath, const std::string& path);
std::string ClipLibraryPath(const std::string& documentPath, const MotionLibrarySettings& settings);

class MotionLibrary {
public:
    // Prepares the clips with the clip library text (when not empty) and builds the database.
    bool Build(const MotionLibrarySettings& settings, const rhi::Skeleton& skeleton, std::vector<AnimClip> clips,
               const std::string& clipLibraryText, std::string* error);

    MotionLibrarySettings settings;
    rhi::Skeleton skeleton;
    std::vector<AnimClip> clips;
    MotionDatabase database;
    std::vector<TraversalClip> traversalClips;
    int32_t matched = 0, rootMotion = 0, mirrored = 0;
    std::vector<std::string> missing;
    BipedBoneMap biped;
    double loadMs = 0.0;
    bool loaded = false;
};

// Whole text of a file, empty when it cannot be read.
using LibraryTextReader = std::function<std::string(const std::string& path)>;

// The loaders' one calling order: the document, its model (which must carry a
// skeleton), the clip library text beside it, then Build. False with the text
// naming what failed: "cannot read <document>", "<document>: <reason>",
// "model not found: <model>", "model has no skeleton: <model>" or Build's own.
bool LoadMotionLibrary(const std::string& documentPath, const LibraryTextReader& readText, MotionLibrary& library,
                       std::string& error);

}  // namespace zorv::anim
