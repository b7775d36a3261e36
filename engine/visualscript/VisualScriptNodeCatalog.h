#pragma once
// The fixed catalogue of visual-script node kinds: display name (also the
// document's "type"), whether it can run, and the pins a new node gets.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "nodegraph/PinType.h"

namespace zorv::editor {

enum class VScriptNodeKind : uint8_t {
    OnUpdate = 0,
    OnCreate,
    OnDestroy,
    OnCollision,
    OnTrigger,
    OnInput,
    Branch,
    ForLoop,
    Sequence,
    PrintLog,
    SetPosition,
    GetPosition,
    AddForce,
    PlaySound,
    SpawnEntity,
    DestroyEntity,
    SetVariable,
    GetVariable,
    Add,
    Subtract,
    Multiply,
    Divide,
    Lerp,
    Distance,
    Normalize,
    RandomFloat,
    GreaterThan,
    LessThan,
    Equals,
    And,
    Or,
    Not,
    Float,
    Bool,
    Vec3,
    String,
    GetEntityComponent,
    SetEntityComponent,
};

inline constexpr uint8_t kVScriptNodeKindCount = 38;

struct VScriptPinSpec {
    const char* name;
    PinType type;
};

struct VisualScriptNodeCatalog {
    VScriptNodeKind kind;
    const char* displayName;
    bool runnable;
    std::vector<VScriptPinSpec> inputs;
    std::vector<VScriptPinSpec> outputs;

    // The row of a kind; null outside the table.
    static const VisualScriptNodeCatalog* Find(VScriptNodeKind kind);
    // The kind whose display name is exactly `name` (case-sensitive).
    static std::optional<VScriptNodeKind> FromDisplayName(std::string_view name);
};

// "Script Node" outside the table.
const char* GetNodeKindName(VScriptNodeKind kind);
bool IsNodeKindRunnable(VScriptNodeKind kind);
// On Update, On Create, On Destroy, On Collision, On Trigger, On Input.
constexpr bool IsEventKind(VScriptNodeKind kind) { return static_cast<uint8_t>(kind) <= 5; }

}  // namespace zorv::editor
