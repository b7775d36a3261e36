#pragma once
// Structural changes to a world recorded now and applied later, in recorded
// order, by one Playback: for code that walks the world and must not change
// its structure while it does. Not safe for use from two threads at once.

#include <cstdint>
#include <functional>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {

class World;

enum class EntityCommandKind : uint8_t { Create = 0, Destroy = 1, Call = 2 };

struct EntityCommand {
    EntityCommandKind kind = EntityCommandKind::Create;
    EntityID entity;              // Destroy only
    std::function<void()> call;   // Call only
};

class EntityCommandBuffer {
public:
    // The new entity's id is kept nowhere; code that needs it records a Call.
    void RecordCreate();
    void RecordDestroy(EntityID entity);
    // An empty callable is kept and skipped at playback.
    void RecordCall(std::function<void()> call);

    // Applies the commands recorded before it began, then leaves them out.
    // Commands recorded by a Call while it runs stay for the next playback.
    void Playback(World& world);
    void Clear() { m_commands.clear(); }

    size_t Size() const { return m_commands.size(); }
    bool Empty() const { return m_commands.empty(); }

private:
    std::vector<EntityCommand> m_commands;
};

}  // namespace zorv::core
