#pragma once
// The procedural placement graph: a node graph whose nodes each carry one
// parameter record. A Source makes random points in a box, a DensityFilter
// thins them with value noise, a TransformRandomizer scales and turns them,
// and an Output names the mesh to place. Stored as the "pcg" value of the
// scene's side document. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "nodegraph/NodeGraph.h"

namespace zorv::editor {

enum class PcgNodeKind : uint8_t { Source = 0, DensityFilter = 1, TransformRandomizer = 2, Output = 3 };

// The controls' ranges; counts and seeds from documents are held to them.
inline constexpr uint32_t kPcgMaxSeedCount = 10000;
inline constexpr uint32_t kPcgMaxSeed = 16777215;
// Bounds of a graph read from a document.
inline constexpr size_t kPcgMaxNodes = 256;
inline constexpr size_t kPcgMaxPinsPerNode = 16;
inline constexpr size_t kPcgMaxLinks = 1024;
inline constexpr size_t kPcgMaxComments = 256;
inline constexpr size_t kPcgMaxText = 255;

// The node name of a kind; "?" for a value outside the kinds.
const char* PcgNodeKindName(uint8_t kind);

// One record for every kind; a kind reads only its own fields.
struct PcgNodeParams {
    uint8_t type = 0;
    std::array<float, 3> sourceCenter{0.0f, 0.0f, 0.0f};
    std::array<float, 3> sourceExtents{10.0f, 0.0f, 10.0f};
    uint32_t seedCount = 64;
    uint32_t seed = 12648430;  // 0xC0FFEE
    float densityThreshold = 0.5f;
    float noiseFrequency = 0.1f;
    float scaleMin = 0.8f;
    float scaleMax = 1.2f;
    bool randomYaw = true;
    std::string meshPath;

    friend bool operator==(const PcgNodeParams&, const PcgNodeParams&) = default;

    nlohmann::json ToJson() const;
    // Missing keys take the defaults; a value of the wrong type refuses the
    // record (nullopt, `why` says which key). A seed count above the controls'
    // range is held to it, with the cause in `warnings`.
    static std::optional<PcgNodeParams> FromJson(const nlohmann::json& value, std::string* why,
                                                 std::string* warnings = nullptr);
};

nlohmann::json Vec3ToJson(const std::array<float, 3>& v);
// (0, 0, 0) unless an array of exactly three numbers.
std::array<float, 3> Vec3FromJson(const nlohmann::json& value);

class PcgGraph : public NodeGraph {
public:
    PcgGraph() = default;
    PcgGraph(const PcgGraph&) = default;
    PcgGraph& operator=(const PcgGraph&) = default;
    PcgGraph(PcgGraph&&) = default;
    PcgGraph& operator=(PcgGraph&&) = default;
    ~PcgGraph() override = default;

    // A node of the kind with its pins (input first) and default parameters; its id.
    uint32_t AddNodeOfKind(uint8_t kind, std::array<float, 2> position);
    // Source -> DensityFilter -> TransformRandomizer -> Output.
    static PcgGraph CreateDefault();
    PcgNodeParams* FindParams(uint32_t id);
    const PcgNodeParams* FindParams(uint32_t id) const;
    // The parameters' kind; Source when the node has none.
    uint8_t GetNodeKind(uint32_t id) const;
    Pin NewPin(const std::string& name, uint8_t direction);

    nlohmann::json ToJson() const;
    // The graph as the document holds it: ids, pins and links unchecked (the
    // evaluator bounds what they can do). Refused (nullopt, `why`) when a value
    // has the wrong JSON type or the graph exceeds the bounds above; what was
    // held to a range is said in `warnings`.
    static std::optional<PcgGraph> FromJson(const nlohmann::json& value, std::string* why,
                                            std::string* warnings = nullptr);
    static nlohmann::json PinToJson(const Pin& pin);
    static std::optional<Pin> PinFromJson(const nlohmann::json& value, std::string* why);

    std::unordered_map<uint32_t, PcgNodeParams> params;
};

}  // namespace zorv::editor
