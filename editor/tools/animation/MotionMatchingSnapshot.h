#pragma once
// What the Motion Matching window shows in one frame, copied from the panel,
// its library and the debug registry at the start of the draw; both tabs draw
// from it alone, so nothing they show can change under them mid-frame.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "anim/MotionDatabase.h"
#include "anim/MotionLibrary.h"

namespace zorv::editor {

struct ClipRow {
    std::string name;
    float length = 0.0f;
    std::string tags;  // joined with ", "
    bool rootMotion = false;
    int32_t entryCount = 0;
    std::string traversalKind;  // empty when the clip is no traversal clip
    float obstacleHeight = 0.0f;
    float takeoff = 0.0f, cross = 0.0f, land = 0.0f;
};

// The selected clip at the preview time; all zero and empty when not valid.
struct ClipPreview {
    bool valid = false;
    float time = 0.0f;
    std::vector<std::pair<glm::vec3, glm::vec3>> boneSegments;  // (parent joint, joint), model space
    std::vector<glm::vec3> rootPath;
    float rootX = 0.0f, rootZ = 0.0f, rootYaw = 0.0f;
    anim::MotionFeatures features;  // the database entry of this frame
};

struct CharacterRow {
    int32_t id = 0;
    std::string name;
    std::string clipName;
    float clipTime = 0.0f;
    bool matchingEnabled = true;
    float playingCost = 0.0f;  // -1 when the last search had none
    float bestCost = 0.0f;     // -1 when the last search had none
    int32_t lastSearchCost = 0;
    int32_t searches = 0;
    int32_t switches = 0;
    int32_t entryCount = 0;
    bool inertialising = false;
    bool breakdownValid = false;
    std::array<float, anim::kFeatureGroups> playingGroupCosts{};
    std::array<float, anim::kFeatureGroups> bestGroupCosts{};
    std::string bestClipName;
    float bestTime = 0.0f;
    float rate = 1.0f;
    bool hasWarping = false;
    float stride = 1.0f;
    float turn = 0.0f;  // radians
    float pelvis = 0.0f;
    bool leftLock = false, rightLock = false;
    bool hasTraversal = false;
    bool traversalActive = false;
    std::string traversalKind;
    float obstacleHeight = 0.0f;
    // Foot position, foot velocity, hip velocity, trajectory, facing.
    std::array<float, 5> weights{1.0f, 0.5f, 1.0f, 2.0f, 1.5f};
    // Search interval, transition half-life, ignore-around, switch cost ratio.
    std::array<float, 4> controller{0.1f, 0.1f, 0.25f, 0.9f};
};

struct MotionMatchingSnapshot {
    bool loaded = false;
    std::string loadedPath;
    std::string errorText;
    int32_t entryCount = 0;
    int32_t searchableCount = 0;
    int32_t traversalClipCount = 0;
    double buildMs = 0.0;
    std::vector<ClipRow> clipRows;
    int32_t selectedClip = -1;
    bool playing = false;
    ClipPreview preview;
    anim::MotionLibrarySettings settings;
    std::vector<CharacterRow> characterRows;
    int32_t selectedCharacter = 0;
};

}  // namespace zorv::editor
