#pragma once
// An asset document's own undo history, kept as the document's bytes: each
// finished edit is one step from the bytes before it to the bytes after it,
// and undoing or redoing a step hands the other bytes back to the document.

#include <cstddef>
#include <functional>
#include <string>

#include "editor/shell/commands/CommandHistory.h"

namespace zorv::editor {

class DocumentSnapshotHistory {
public:
    // Puts bytes back into the document; false when the document refused them.
    using Restore = std::function<bool(const std::string& bytes)>;
    // A document larger than this keeps no steps: its copies would cost more than they are worth.
    static constexpr size_t kMaxSnapshotBytes = 4u << 20;

    explicit DocumentSnapshotHistory(Restore restore) : m_restore(std::move(restore)) {}

    // A document was opened or started: its bytes are where the history begins, with no steps.
    void Start(std::string bytes);
    // The document was edited since the last step; Capture makes the step.
    void NoteEdited() { m_pending = m_started; }
    bool Pending() const { return m_pending; }
    // One step named `name` from the last bytes to `bytes` when they differ.
    void Capture(std::string bytes, const std::string& name);
    // The document was written: these bytes are the saved ones.
    void Saved(std::string bytes) { m_saved = std::move(bytes); }
    const std::string& SavedBytes() const { return m_saved; }
    // The bytes the history stands at.
    const std::string& Current() const { return m_current; }
    // Forgets everything (the document closed).
    void Stop();

    CommandHistory& History() { return m_history; }

private:
    class Step;

    Restore m_restore;
    CommandHistory m_history;
    std::string m_current, m_saved;
    bool m_started = false;
    bool m_pending = false;
};

}  // namespace zorv::editor
