/*
 * Turns captured document bytes into undo steps held by a CommandHistory. Start sets the baseline,
 * NoteEdited marks an edit as pending, and Capture then records a step from m_current to the new
 * bytes. Undoing or redoing a step passes its bytes to the restore callback and, if accepted,
 * makes them the new m_current.
 */
#include "editor/shell/commands/DocumentSnapshotHistory.h"

#include <memory>
#include <utility>

#include "core/Log.h"

namespace zorv::editor {

class DocumentSnapshotHistory::Step final : public EditorCommand {
public:
    Step(DocumentSnapshotHistory& owner, std::string name, std::string before, std::string after)
        : m_owner(owner), m_name(std::move(name)), m_before(std::move(before)), m_after(std::move(after)) {}
    void Execute() override { Apply(m_after); }
    void Undo() override { Apply(m_before); }
    std::string GetName() const override { return m_name; }

private:
    void Apply(const std::string& bytes) {
        if (!m_owner.m_restore(bytes)) {
            core::Log<"Editor">(core::LogLevel::Warning, "{}: the document refused its earlier state; left as it is", m_name);
            return;
        }
        m_owner.m_current = bytes;
        // Cleared after the restore, so an edit noted while the bytes went back in does not become
        // a step of its own.
        m_owner.m_pending = false;
    }

    DocumentSnapshotHistory& m_owner;
    std::string m_name, m_before, m_after;
};

void DocumentSnapshotHistory::Start(std::string bytes) {
    m_history.Clear();
    // Above the limit of 4194304 bytes m_started stays false, so NoteEdited never sets pending and
    // Capture records nothing until another Start.
    m_started = bytes.size() <= kMaxSnapshotBytes;
    m_current = m_started ? std::move(bytes) : std::string();
    m_saved = m_current;
    m_pending = false;
}

void DocumentSnapshotHistory::Capture(std::string bytes, const std::string& name) {
    if (!m_pending) return;
    m_pending = false;
    if (bytes.size() > kMaxSnapshotBytes) {
        // Too large to keep: the steps before it could no longer be told apart from it.
        Stop();
        return;
    }
    if (bytes == m_current) return;
    std::string before = std::exchange(m_current, bytes);
    // Recorded rather than executed, because the document already holds these bytes.
    m_history.Record(std::make_unique<Step>(*this, name, std::move(before), std::move(bytes)));
}

void DocumentSnapshotHistory::Stop() {
    m_history.Clear();
    m_current.clear();
    m_saved.clear();
    m_started = false;
    m_pending = false;
}

}  // namespace zorv::editor
