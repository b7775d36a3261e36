#pragma once
// A full-window editor for one kind of asset file (see AssetEditorKind),
// drawn in place of the level while it is open. Registered by file kind.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class CommandHistory;
class EditorContext;

class EditorAssetEditor {
public:
    virtual ~EditorAssetEditor() = default;

    // The UI mode byte (EditorUiMode) the editor is shown under.
    virtual uint8_t UiMode() const = 0;
    // Loads `path`; with `saveAfterOpen` (a file just created, no content yet)
    // saves it there first. False when the editor could not take the file.
    virtual bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) = 0;
    // Open as the shell asks for it (the Content Browser, editor.open): with
    // unsaved edits it first asks Save / Don't Save / Cancel, in front, and
    // opens on a later frame once answered. True when opened at once.
    // `saveAfterOpen` as for Open: a create waits for the answer too.
    virtual bool RequestOpen(EditorContext& context, const std::string& path, bool saveAfterOpen) {
        return Open(context, path, saveAfterOpen);
    }
    // A question before an open is waiting for its answer.
    virtual bool IsOpenAsked() const { return false; }
    virtual bool IsOpen() const = 0;
    // The editor's console commands, taken once by the registry when it registers the editor.
    virtual std::vector<EditorConsoleCommand> ConsoleCommands() { return {}; }
    virtual void Draw(EditorContext& context, ui::Gui& gui) = 0;
    // Once, when the editor has started with every tool registered.
    virtual void Start(EditorContext&) {}
    // Each frame before drawing while this editor is in front: hand-overs to other editors.
    virtual void Update(EditorContext&) {}
    // Where Undo and Redo go while this editor is in front; null: the scene's history.
    virtual CommandHistory* EditHistory() { return nullptr; }
    // Each frame, in front or not: what runs on in the background (a preview's playback).
    virtual void Tick(EditorContext&, float /*seconds*/) {}
    // Edits not yet on disk, asked about before the editor quits.
    virtual bool HasUnsavedChanges() const { return false; }
    // The document as the quit question names it.
    virtual std::string UnsavedDocumentName() const { return {}; }
    // Writes the document where it belongs; false when it was not written
    // (the editor says why, or asks a question of its own first).
    virtual bool SaveUnsaved() { return false; }
    // Why the last Open showed an untitled document in place of the file it
    // was given ("<file>: <cause>", the cause naming the member); empty when
    // it took the file. Such a document is never bound to that file.
    const std::string& NotOpenedReason() const { return m_notOpened; }

protected:
    // Each Open sets it (empty first), so a reason never outlives its open.
    void SetNotOpenedReason(std::string reason) { m_notOpened = std::move(reason); }

private:
    std::string m_notOpened;
};

}  // namespace zorv::editor
