/*
 * Walks a list of documents and puts one unsaved-changes question at a time on the shared dialog.
 * Begin() stores the list, and each Update() takes the answer to the open question, moves m_next
 * on and opens the next question. The dialog's asker tells whether the answer is meant for this
 * object. The document pointers are not owned and must stay valid until Update() returns Done or
 * Cancelled.
 */
#include "editor/shell/app/QuitQuestions.h"

#include <string>
#include <utility>

#include "core/Log.h"
#include "editor/shell/widgets/ConfirmDialog.h"
#include "editor/shell/registry/EditorAssetEditor.h"

namespace zorv::editor {

using core::LogLevel;

void QuitQuestions::Begin(std::vector<EditorAssetEditor*> documents) {
    m_documents = std::move(documents);
    m_next = 0;
    m_asking = true;
    m_questionOpen = false;
}

// Needs m_questionOpen as well as m_asking: after Begin() and before the first Update() there is a
// list but no question yet.
EditorAssetEditor* QuitQuestions::Current() const {
    return m_asking && m_questionOpen && m_next < m_documents.size() ? m_documents[m_next] : nullptr;
}

QuitQuestions::Step QuitQuestions::Stop() {
    m_asking = false;
    m_questionOpen = false;
    m_documents.clear();
    return Step::Cancelled;
}

QuitQuestions::Step QuitQuestions::Update(ConfirmDialog& confirm) {
    if (!m_asking) return Step::Idle;
    if (m_questionOpen) {
        // Another question took the dialog's place: the quit counts as cancelled.
        if (confirm.Asker() != this) {
            core::Log<"Editor">(LogLevel::Info, "Quit cancelled: another question took the place of the unsaved-changes one");
            return Stop();
        }
        // 0 means no answer yet, 1 Save, 2 Don't Save and 3 Cancel, in the order of the buttons
        // passed to Open() below.
        const uint8_t answer = confirm.Answer();
        if (answer == 0) return Step::Asking;
        confirm.ClearAnswer();
        m_questionOpen = false;
        EditorAssetEditor* document = m_documents[m_next];
        const std::string name = document->UnsavedDocumentName();
        if (answer == 3) {
            core::Log<"Editor">(LogLevel::Info, "Quit cancelled at {}; every document stays as it was", name);
            return Stop();
        }
        if (answer == 1 && !document->SaveUnsaved()) {
            core::Log<"Editor">(LogLevel::Warning, "Quit stopped: {} was not saved", name);
            return Stop();
        }
        // Don't Save leaves the document unsaved; moving past it here is what keeps it from being
        // asked about again.
        ++m_next;
    }
    // A document saved or closed meanwhile is not asked about.
    while (m_next < m_documents.size() && !m_documents[m_next]->HasUnsavedChanges()) ++m_next;
    if (m_next >= m_documents.size()) {
        m_asking = false;
        m_documents.clear();
        m_answered = true;
        return Step::Done;
    }
    confirm.Open("Unsaved Changes",
                 m_documents[m_next]->UnsavedDocumentName() + " has unsaved changes. Save them before closing the editor?",
                 "Save", "Don't Save", "Cancel", this);
    m_questionOpen = true;
    return Step::Asking;
}

}  // namespace zorv::editor
