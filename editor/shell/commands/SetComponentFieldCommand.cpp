/*
 * Copies a reflected field as raw bytes: the constructor takes the old ones from the live
 * component and the new ones from the caller, and Write puts either list back.
 */
#include "editor/shell/commands/SetComponentFieldCommand.h"

#include <cstring>

#include "core/Log.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

SetComponentFieldCommand::SetComponentFieldCommand(core::World& world, EntityID entity, const core::ReflectedType& type,
                                                   std::string field, const void* newValue)
    : m_world(world), m_entity(entity), m_type(type), m_field(std::move(field)) {
    const core::ReflectedField* f = m_type.FindField(m_field);
    std::byte* storage = m_type.storage ? m_type.storage(m_world, m_entity) : nullptr;
    if (!f || !storage || !newValue) return;
    // Must be taken here, before the first Execute overwrites the field.
    m_old.assign(storage + f->offset, storage + f->offset + f->size);
    const auto* value = static_cast<const std::byte*>(newValue);
    m_new.assign(value, value + f->size);
}

void SetComponentFieldCommand::Write(const std::vector<std::byte>& bytes) {
    const core::ReflectedField* f = m_type.FindField(m_field);
    // The empty lists of a constructor that returned early stop here, as size 0 does not match a
    // field that has bytes.
    if (!f || bytes.size() != f->size) return;
    std::byte* storage = m_type.storage ? m_type.storage(m_world, m_entity) : nullptr;
    if (!storage) {
        core::Log<"Editor">(LogLevel::Warning, "{}: entity {} no longer has a {}; nothing written", GetName(), m_entity.index,
                            m_type.name);
        return;
    }
    std::memcpy(storage + f->offset, bytes.data(), bytes.size());
}

}  // namespace zorv::editor
