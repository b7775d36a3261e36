#pragma once
// Before the editor quits, each asset editor with unsaved edits is asked about
// in turn (Save, Don't Save, Cancel) on the editor's one dialog. Nothing is
// dropped before the last answer: Cancel, or a Save that did not write,
// keeps every document as it was and the editor running.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv::editor {

class ConfirmDialog;
class EditorAssetEditor;

class QuitQuestions {
public:
    enum class Step : uint8_t { Idle, Asking, Done, Cancelled };

    // Starts asking about `documents`, in order.
    void Begin(std::vector<EditorAssetEditor*> documents);
    bool IsAsking() const { return m_asking; }
    // The document the open question is about; null when none is.
    EditorAssetEditor* Current() const;
    // Once a frame, before the dialog is drawn: takes the answer to the open
    // question and opens the next one. Done once every document was answered
    // Save (and written) or Don't Save; Cancelled stops the quit.
    Step Update(ConfirmDialog& confirm);
    // Every document was answered for this quit: while the scene's own
    // question of it is open, they are not asked about again.
    bool Answered() const { return m_answered; }
    // The quit went ahead, or the scene's question was not the quit's: the next quit asks again.
    void Forget() { m_answered = false; }

private:
    std::vector<EditorAssetEditor*> m_documents;
    std::size_t m_next = 0;
    bool m_asking = false;
    bool m_questionOpen = false;
    bool m_answered = false;

    Step Stop();
};

}  // namespace zorv::editor
