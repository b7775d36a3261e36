/*
 * Holds one row for each node kind with its display name, whether it can run, and its input and
 * output pins. Find reaches a row by using the kind as an index, while FromDisplayName searches
 * the names, and the two free functions build on Find with fallbacks for a kind without a row. The
 * execution code addresses pins by position, so the order of pins in a row is part of a node's
 * behaviour.
 */
#include "visualscript/VisualScriptNodeCatalog.h"

#include <array>

namespace zorv::editor {
namespace {

using K = VScriptNodeKind;
// A marks pins that take more than one type: Print Log's Message, for instance, may arrive as a
// string or a number.
constexpr PinType F = PinType::Float, V = PinType::Vec3, B = PinType::Bool, A = PinType::Any;
// Exec pins carry control flow; the runtime knows them by their place, not their type.
constexpr PinType X = PinType::Any;

// Rows must stand in the order of the enum's values, because Find does not compare the kind it
// lands on; Float, for example, is 32 and is the row at index 32. Every kind needs a row, since an
// absent one would leave a null name for FromDisplayName to read. In exec nodes, moving a pin
// changes which input or output ExecuteNode uses: Branch reads its condition from input 1 and
// follows output 0 for True.
const std::array<VisualScriptNodeCatalog, kVScriptNodeKindCount>& Table() {
    static const std::array<VisualScriptNodeCatalog, kVScriptNodeKindCount> table = {{
        {K::OnUpdate, "On Update", true, {}, {{"Exec", X}, {"DeltaTime", F}}},
        {K::OnCreate, "On Create", true, {}, {{"Exec", X}}},
        {K::OnDestroy, "On Destroy", true, {}, {{"Exec", X}}},
        {K::OnCollision, "On Collision", true, {}, {{"Exec", X}, {"OtherEntity", F}}},
        {K::OnTrigger, "On Trigger", true, {}, {{"Exec", X}, {"OtherEntity", F}}},
        {K::OnInput, "On Input", true, {}, {{"Exec", X}}},
        {K::Branch, "Branch", true, {{"Exec", X}, {"Condition", B}}, {{"True", X}, {"False", X}}},
        {K::ForLoop, "For Loop", true, {{"Exec", X}, {"Start", F}, {"End", F}}, {{"LoopBody", X}, {"Completed", X}}},
        {K::Sequence, "Sequence", true, {{"Exec", X}}, {{"Then 0", X}, {"Then 1", X}, {"Then 2", X}}},
        {K::PrintLog, "Print Log", true, {{"Exec", X}, {"Message", A}}, {{"Exec", X}}},
        {K::SetPosition, "Set Position", true, {{"Exec", X}, {"Position", V}}, {{"Exec", X}}},
        {K::GetPosition, "Get Position", true, {}, {{"Position", V}}},
        {K::AddForce, "Add Force", true, {{"Exec", X}, {"Force", V}}, {{"Exec", X}}},
        {K::PlaySound, "Play Sound", true, {{"Exec", X}, {"Sound", A}}, {{"Exec", X}}},
        {K::SpawnEntity, "Spawn Entity", true, {{"Exec", X}, {"Prefab", A}, {"Position", V}}, {{"Exec", X}, {"Spawned", F}}},
        {K::DestroyEntity, "Destroy Entity", true, {{"Exec", X}}, {}},
        {K::SetVariable, "Set Variable", true, {{"Exec", X}, {"Value", A}}, {{"Exec", X}}},
        {K::GetVariable, "Get Variable", true, {}, {{"Value", A}}},
        {K::Add, "Add", true, {{"A", F}, {"B", F}}, {{"Result", F}}},
        {K::Subtract, "Subtract", true, {{"A", F}, {"B", F}}, {{"Result", F}}},
        {K::Multiply, "Multiply", true, {{"A", F}, {"B", F}}, {{"Result", F}}},
        {K::Divide, "Divide", true, {{"A", F}, {"B", F}}, {{"Result", F}}},
        {K::Lerp, "Lerp", true, {{"A", F}, {"B", F}, {"Alpha", F}}, {{"Result", F}}},
        {K::Distance, "Distance", true, {{"A", V}, {"B", V}}, {{"Result", F}}},
        {K::Normalize, "Normalize", true, {{"Vector", V}}, {{"Result", V}}},
        {K::RandomFloat, "Random Float", true, {{"Min", F}, {"Max", F}}, {{"Value", F}}},
        {K::GreaterThan, "Greater Than", true, {{"A", F}, {"B", F}}, {{"Result", B}}},
        {K::LessThan, "Less Than", true, {{"A", F}, {"B", F}}, {{"Result", B}}},
        {K::Equals, "Equals", true, {{"A", F}, {"B", F}}, {{"Result", B}}},
        {K::And, "AND", true, {{"A", B}, {"B", B}}, {{"Result", B}}},
        {K::Or, "OR", true, {{"A", B}, {"B", B}}, {{"Result", B}}},
        {K::Not, "NOT", true, {{"A", B}}, {{"Result", B}}},
        {K::Float, "Float", true, {}, {{"Value", F}}},
        {K::Bool, "Bool", true, {}, {{"Value", B}}},
        {K::Vec3, "Vec3", true, {}, {{"Value", V}}},
        {K::String, "String", true, {}, {{"Value", A}}},
        {K::GetEntityComponent, "Get Entity Component", false, {}, {}},
        {K::SetEntityComponent, "Set Entity Component", false, {}, {}},
    }};
    return table;
}

}  // namespace

// A value beyond the table gives null, so callers must check. The row lives in static storage, and
// the pointer stays valid.
const VisualScriptNodeCatalog* VisualScriptNodeCatalog::Find(VScriptNodeKind kind) {
    const uint8_t i = static_cast<uint8_t>(kind);
    return i < kVScriptNodeKindCount ? &Table()[i] : nullptr;
}

// The match is exact, including case and spaces: "AND" is found, "And" is not. Rows that cannot
// run are found too, so a result does not mean the node will do anything.
std::optional<VScriptNodeKind> VisualScriptNodeCatalog::FromDisplayName(std::string_view name) {
    for (const VisualScriptNodeCatalog& row : Table())
        if (name == row.displayName) return row.kind;
    return std::nullopt;
}

// Never null for a kind outside the table, which gets a generic name instead.
const char* GetNodeKindName(VScriptNodeKind kind) {
    const VisualScriptNodeCatalog* row = VisualScriptNodeCatalog::Find(kind);
    return row ? row->displayName : "Script Node";
}

// False both for a kind outside the table and for the two entity component rows, which have no
// pins and no case in the execution code.
bool IsNodeKindRunnable(VScriptNodeKind kind) {
    const VisualScriptNodeCatalog* row = VisualScriptNodeCatalog::Find(kind);
    return row && row->runnable;
}

}  // namespace zorv::editor
