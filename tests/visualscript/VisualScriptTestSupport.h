/*
 * Builds visual-script graphs in memory, writes them as JSON into a temporary folder and spawns
 * entities that refer to them. A test adds nodes and links through the builder, then either takes
 * the graph out or saves it and passes the returned path to the spawn helper. A second spawn
 * helper identifies its script by an instance handle instead of a path.
 */
#pragma once
// Graph building and a scratch folder for the visual-script tests.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "visualscript/VScriptGraph.h"
#include "visualscript/VisualScriptRuntime.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor::test {

using K = VScriptNodeKind;

// Node ids and pin indexes as the document form names them.
struct GraphBuilder {
    VScriptGraph g;
    uint32_t Add(K kind) { return g.AddNode(kind, {0, 0}); }
    template <typename V>
    uint32_t Literal(K kind, V value) {
        const uint32_t id = Add(kind);
        g.SetValue(id, VScriptValue(value));
        return id;
    }
    uint32_t Var(K kind, const std::string& name) {
        const uint32_t id = Add(kind);
        g.SetVariableName(id, name);
        return id;
    }
    // Output `out` of `from` into input `in` of `to`; fails the test when refused.
    void Link(uint32_t from, size_t out, uint32_t to, size_t in) {
        // Both ids must already be in the graph, since the lookups are dereferenced directly. A
        // pin index past the end throws from at().
        const NodeGraph::Node& a = *g.FindNode(from);
        const NodeGraph::Node& b = *g.FindNode(to);
        if (!g.Connect(from, a.outputs.at(out).id, to, b.inputs.at(in).id)) throw std::runtime_error("link refused");
    }
    // Print Log after `from`'s exec output `out`, with its message from `message`.
    uint32_t Print(uint32_t from, size_t out, uint32_t message) {
        const uint32_t p = Add(K::PrintLog);
        // Input 0 of the print node takes the exec link and input 1 the message. The returned id
        // lets a later node be chained after this one.
        Link(from, out, p, 0);
        Link(message, 0, p, 1);
        return p;
    }
    // Moves the graph out, so call this last; the ids handed out earlier belong to the returned
    // graph.
    std::unique_ptr<VScriptGraph> Take() { return std::make_unique<VScriptGraph>(std::move(g)); }
};

class ScratchFolder {
public:
    ScratchFolder() {
        // The process id separates concurrent test runs and the counter separates folders within
        // one run: process 4120 gets zorv_vscript_4120_0, then zorv_vscript_4120_1.
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("zorv_vscript_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        // The error_code overload reports a failed removal without throwing, which would terminate
        // the program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path p = m_path / name;
        // The temporary stream closes at the end of this statement, so the text is flushed before
        // the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string Save(const std::string& name, const VScriptGraph& graph) const {
        return Write(name, graph.ToJson().dump(2));
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline EntityID SpawnScripted(core::World& world, const std::string& path, glm::vec3 at = glm::vec3(0.0f)) {
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = at;
    world.AddComponent<Transform>(e, t);
    BlueprintComponent c;
    core::CopyText(c.path, path);
    world.AddComponent<BlueprintComponent>(e, c);
    return e;
}

// An entity running a code-registered instance.
inline EntityID SpawnWithInstance(core::World& world, uint32_t index) {
    const EntityID e = world.CreateEntity();
    world.AddComponent<Transform>(e, Transform{});
    BlueprintComponent c;
    // The path keeps its default here; only the handle is set.
    c.instanceHandle = index;
    world.AddComponent<BlueprintComponent>(e, c);
    return e;
}

}  // namespace zorv::editor::test
