#include "world/EntityCommandBuffer.h"

#include <utility>

#include "world/World.h"

namespace zorv::core {

void EntityCommandBuffer::RecordCreate() { m_commands.push_back({EntityCommandKind::Create, EntityID{}, {}}); }

void EntityCommandBuffer::RecordDestroy(EntityID entity) {
    m_commands.push_back({EntityCommandKind::Destroy, entity, {}});
}

void EntityCommandBuffer::RecordCall(std::function<void()> call) {
    m_commands.push_back({EntityCommandKind::Call, EntityID{}, std::move(call)});
}

void EntityCommandBuffer::Playback(World& world) {
    if (m_commands.empty()) return;  // the usual step: nothing deferred
    // Taken out first: a Call may record into this buffer while the list is walked.
    std::vector<EntityCommand> commands = std::move(m_commands);
    m_commands.clear();
    for (EntityCommand& command : commands) {
        switch (command.kind) {
            case EntityCommandKind::Create:
                (void)world.CreateEntity();
                break;
            case EntityCommandKind::Destroy:
                // Destroyed earlier, or the slot reused by a newer generation: nothing to do.
                if (world.IsAlive(command.entity)) world.DestroyEntity(command.entity);
                break;
            case EntityCommandKind::Call:
                if (command.call) command.call();
                break;
        }
    }
}

}  // namespace zorv::core
