#pragma once
// A material-function editor's document: a ".zorvmatfn" material graph whose
// interface is its FunctionInput and FunctionOutput nodes, read and written
// as the graph's JSON marked as a function. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "editor/graphs/material/MaterialGraph.h"

namespace zorv::editor {

class MaterialFunctionDocument {
public:
    MaterialFunctionDocument();
    ~MaterialFunctionDocument();

    // A root that is not an object, one without nodes, or a graph its reader
    // refuses leaves the document as it was; false with `why` the cause.
    bool Read(const nlohmann::json& document, std::string& why);
    nlohmann::json ToJson() const;
    // One input and one output, not linked.
    void Reset();

    // An interface node at `at`: its id, or 0 without a graph or at the graph's
    // node bound (a larger graph would save as a file that no longer opens).
    uint32_t AddInput(const std::array<float, 2>& at);
    uint32_t AddOutput(const std::array<float, 2>& at);

    // Null until a document is made or read.
    MaterialGraph* Graph() const { return m_graph.get(); }

private:
    uint32_t AddInterfaceNode(MaterialNodeKind kind, const std::array<float, 2>& at);

    std::unique_ptr<MaterialGraph> m_graph;
};

}  // namespace zorv::editor
