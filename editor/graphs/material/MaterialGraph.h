#pragma once
// The material editor's graph: nodes of fixed material kinds with named, typed
// pins on the generic node graph, constant folding of what reaches the Output
// node, compilation into the engine's fixed material description, whole-graph
// snapshots for undo and the JSON form. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "nodegraph/NodeGraph.h"
#include "world/Components.h"

namespace zorv::editor {

using GraphNode = NodeGraph::Node;
using GraphPin = NodeGraph::Pin;
using GraphLink = NodeGraph::Link;

// Values are written to documents (older ones as integers); never renumber.
enum class MaterialNodeKind : uint8_t {
    Output = 0,
    Constant = 1,
    Texture = 2,
    Add = 3,
    Multiply = 4,
    Lerp = 5,
    WorldNormal = 6,
    TexCoord = 7,
    Time = 8,
    Fresnel = 9,
    FunctionInput = 10,
    FunctionOutput = 11,
    FunctionCall = 12,
};
inline constexpr uint32_t kMaterialNodeKindCount = 13;

// "Constant" for Constant and for any value above the table.
const char* MaterialNodeKindName(MaterialNodeKind kind);
// Exact, case-sensitive match of a kind name.
bool ParseMaterialNodeKind(const std::string& name, MaterialNodeKind& kind);

struct MaterialNodeData {
    std::array<float, 4> value{1.0f, 1.0f, 1.0f, 1.0f};  // a Constant's colour
    std::string texture;                                // a Texture's image file
    std::array<float, 2> tiling{1.0f, 1.0f};            // a Texture's repeats along U and V
};

enum class MaterialTextureSlot : uint8_t { Albedo = 0, Normal = 1, Orm = 2, Emissive = 3, Ao = 4, Height = 5 };
inline constexpr uint32_t kMaterialSlotCount = 6;

struct MaterialCompileResult {
    MaterialParamsComponent params{};
    std::array<std::string, kMaterialSlotCount> textures;  // by MaterialTextureSlot; empty = no texture
    std::vector<std::string> errors;                       // in the order found
};

// What compilation learns about one input pin.
struct MaterialPinTrace {
    std::array<float, 4> tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture;
    std::array<float, 2> tiling{1.0f, 1.0f};
    bool alphaOutput = false;
    std::string reason;  // why the pin would need a shader of its own
};

// The parts of a graph an undo step restores; comment boxes are not among them.
struct MaterialGraphState {
    std::vector<GraphNode> nodes;
    std::vector<GraphLink> links;
    std::unordered_map<uint32_t, MaterialNodeKind> kinds;
    std::unordered_map<uint32_t, MaterialNodeData> data;
    uint32_t nextNodeID = 1;
    uint32_t nextPinID = 1;
};

class MaterialGraph : public NodeGraph {
public:
    // Bounds of a graph read from a document; editor graphs are tens of nodes.
    static constexpr size_t kMaxNodes = 4096;
    static constexpr size_t kMaxLinks = 16384;

    MaterialGraph() = default;
    ~MaterialGraph() override = default;
    MaterialGraph(const MaterialGraph&) = default;
    MaterialGraph& operator=(const MaterialGraph&) = default;
    MaterialGraph(MaterialGraph&&) = default;
    MaterialGraph& operator=(MaterialGraph&&) = default;

    // Every pair of the material pin types links; a Vector or Color output also feeds a Float input.
    bool CanConnect(uint8_t outputType, uint8_t inputType) const override;

    // The kind's name and pins; no data entry is made.
    uint32_t AddNode(MaterialNodeKind kind, float x, float y);
    using NodeGraph::AddNode;
    // Constant for an id without an entry.
    MaterialNodeKind GetNodeKind(uint32_t nodeId) const;
    // The shared default record for an id without an entry.
    const MaterialNodeData& GetNodeData(uint32_t nodeId) const;
    void SetNodeData(uint32_t nodeId, const MaterialNodeData& data) { m_data[nodeId] = data; }
    // The first link in link order that enters the pin.
    const GraphLink* FindLinkInto(uint32_t nodeId, uint32_t inputPinId) const;
    // An input takes one link: the pin's newest link (the last in link order) stays, the others go.
    void KeepNewestLinkInto(uint32_t nodeId, uint32_t inputPinId);
    // The live Output node that folding and compilation use: the first in node order.
    const GraphNode* FindOutputNode() const;

    // A new material: Output at (400, 200), a white Constant at (100, 200) into BaseColor.
    void CreateDefault();

    std::array<float, 4> EvaluatePinConstant(uint32_t nodeId, uint32_t inputPinId) const;
    MaterialParamsComponent EvaluateConstants() const;

    MaterialGraphState CaptureState() const;
    void RestoreState(const MaterialGraphState& state);

    // Never fails as a whole: a usable description plus the problems found.
    MaterialCompileResult CompileMaterial() const;
    MaterialPinTrace TracePin(uint32_t nodeId, uint32_t inputPinId, int depth) const;

    nlohmann::json ToJson() const;
    // An object without "nodes" gives the empty graph. A value that is not an
    // object, members of the wrong JSON type (a "value" not four numbers, a
    // "tiling" not two), or more nodes or links than the bounds, refuse the
    // document: nothing, with the cause in `why`.
    static std::optional<MaterialGraph> FromJson(const nlohmann::json& value, std::string* why = nullptr);

    const std::unordered_map<uint32_t, MaterialNodeKind>& Kinds() const { return m_kinds; }

private:
    struct TraceMemo;
    MaterialPinTrace Trace(uint32_t nodeId, uint32_t inputPinId, int depth, TraceMemo& memo) const;

    std::unordered_map<uint32_t, MaterialNodeKind> m_kinds;
    std::unordered_map<uint32_t, MaterialNodeData> m_data;
};

}  // namespace zorv::editor
