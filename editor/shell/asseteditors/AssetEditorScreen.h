#pragma once
// The base of the full-window asset editors: one document at a path, open and
// dirty flags, and reading and writing the document (JSON unless the editor
// turns it into other bytes, or keeps it in a file beside the path). Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "asset/AssetType.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/commands/DocumentSnapshotHistory.h"
#include "editor/shell/asseteditors/EditorAssetEditor.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class ConfirmDialog;

class AssetEditorScreen : public EditorAssetEditor {
public:
    explicit AssetEditorScreen(asset::AssetType kind) : m_kind(kind) {}
    virtual ~AssetEditorScreen() = default;
    AssetEditorScreen(const AssetEditorScreen&) = delete;
    AssetEditorScreen& operator=(const AssetEditorScreen&) = delete;

    // Marks the screen open. An entry at the path is loaded; when nothing is
    // there a new document starts at that path (none for an empty path); when
    // the load fails a new untitled document starts, so Save cannot overwrite
    // the file, and NotOpenedReason says why.
    void Open(const std::string& path);
    // Opens `path`; with `saveAfterOpen` saves it there first, and a failed save
    // leaves the UI mode and the status text as they were (false). Then this
    // screen is in front with the status "Opened <path>", or "Not opened:
    // <reason>" over the untitled document that took its place (false).
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    // False, after a log line, with document, path and flags as they were;
    // `why` (when given) gets the cause.
    bool LoadFromFile(const std::string& path, std::string* why = nullptr);
    // `path`, else the document's path, else the one the save dialog gives
    // (false on cancel, no log line). Written through a temporary sibling, so
    // a failed write leaves the old file whole and the document dirty; a
    // written file is reported through NotifyAssetFileSaved. Refused, with
    // the reason on screen, for a read-only file or a symbolic link; a file
    // changed on disk since it was read or written here is not written until
    // the user answers Overwrite (false meanwhile).
    bool SaveToFile(const std::string& path);
    // Always asks for the path first.
    bool SaveAs();
    void Close();
    // The screen's Close button: with unsaved changes it first asks the
    // editor's Save / Don't Save / Cancel question and acts on the answer on a
    // later frame (Save closes only once the document is written). True when
    // the screen closed at once.
    bool RequestClose();
    // RequestClose for a console command: "closed", or how to answer the question.
    std::string RequestCloseReply();
    // A close question of this screen is waiting for its answer.
    bool IsCloseAsked() const { return m_asked == Question::Close; }
    // Reads `path` in place of the document. With unsaved changes it first asks
    // Save / Don't Save / Cancel and acts on the answer on a later frame (Save
    // reads only once the document is written). True when read at once.
    bool RequestOpen(const std::string& path);
    // The shell's open over this screen: RequestOpen with the editor's whole
    // Open once answered, and the screen in front while it asks.
    bool RequestOpen(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    bool IsOpenAsked() const override;
    // The header's Open...: the open dialog's path (or, where no dialog can
    // open, one typed in the editor's own box), then RequestOpen.
    void PromptAndRequestOpen();
    // The open and save dialogs for this kind; empty when cancelled. Where no
    // dialog can open, the screen says so and offers its box for a typed path.
    std::string PromptOpenPath();
    // The header's Save, Save As... and Open... buttons, side by side from where
    // the line stands; Open asks for a path and reads it in place of the document.
    void DrawFileButtons(ui::Gui& gui);
    // Where a header row of buttons `beforeWidth` wide, then the file buttons and a
    // Close, starts in a strip `stripWidth` wide: `x`, or further left where the row
    // would pass the strip's right edge, never left of 0.
    static float FileButtonsX(const ui::Gui& gui, float stripWidth, float x, float beforeWidth = 0.0f);
    std::string PromptSavePath();
    // "<kind>   <path>" ("(unsaved)" without a path), " *" while modified.
    std::string HeaderTitle(std::string_view kind) const;
    // The header's title line, its path giving up its middle to fit `width`.
    void DrawHeaderTitle(ui::Gui& gui, std::string_view kind, float width) const;

    void MarkDirty();
    void MarkClean();
    // For a document that holds its edits against its saved copy and tells
    // none as it is made: called after its edits (each frame at least), it
    // makes whatever changed since the last undo step a step of its own at the
    // next quiet frame, which writes the document's bytes each time, and the
    // dirty flag follows `modified`.
    void FollowDocumentEdits(bool modified);
    // The document's own history: one step per finished edit (the bytes before and
    // after it), so Undo and Redo never reach past the document in front. An editor
    // whose document has no bytes of its own keeps an empty one.
    CommandHistory* EditHistory() override;
    bool IsOpen() const override { return m_open; }
    bool HasUnsavedChanges() const override { return m_open && m_dirty; }
    std::string UnsavedDocumentName() const override;
    bool SaveUnsaved() override { return SaveToFile({}); }
    bool IsDirty() const { return m_dirty; }
    const std::string& Path() const { return m_path; }
    asset::AssetType Kind() const { return m_kind; }
    virtual std::string DisplayName() const;

    // Full-window; Close from its own button.
    virtual void Draw(ui::Gui& gui) = 0;
    // Acts on the answer to its close question first.
    void Draw(EditorContext& context, ui::Gui& gui) override;

protected:
    // The standard words of the editor's console command, with its own texts.
    // open [path]: "opened <path>" (`untitled` without a path) followed by
    // `describe`'s text, or "not opened: <why>".
    AssetEditorVerb OpenVerb(std::string untitled, std::function<std::string()> describe = {});
    // save [path]: `save` (by default SaveToFile) with the rest of the line, then "saved <path>" or `notSaved`.
    AssetEditorVerb SaveVerb(std::string notSaved = "not saved", std::function<bool(EditorContext&, const std::string&)> save = {});
    // close: RequestCloseReply's answer.
    AssetEditorVerb CloseVerb();
    // status: `describe`'s text.
    static AssetEditorVerb StatusVerb(std::function<std::string()> describe);
    // The table's command, its words refused while this screen has no document open.
    EditorConsoleCommand VerbCommand(AssetEditorVerbTable table);

    // The document as JSON and back, for the default WriteDocument and ReadDocument.
    // An editor with its own bytes need not give them: null, and a refusal.
    virtual nlohmann::json Serialize() const;
    // False refuses the document; `why` names the cause.
    virtual bool Deserialize(const nlohmann::json& document, std::string& why);
    // The bytes written for the document: by default Serialize's JSON, two-space
    // indented, with a final newline. False (`why` the cause) writes nothing.
    virtual bool WriteDocument(std::string& bytes, std::string& why) const;
    // Writes the document to `file` through a temporary sibling, so a failed
    // write leaves the old file whole: by default WriteDocument's bytes. An
    // editor whose format has its own saver gives it here. False after a log line.
    virtual bool WriteDocumentTo(const std::string& file);
    // The document from the bytes read from `file`: by default parsed as bounded
    // JSON and given to Deserialize. False, after a log line naming `file`, with
    // `why` the cause, leaves the document as it was.
    virtual bool ReadDocument(const std::string& file, const std::string& bytes, std::string& why);
    // Puts an earlier state of the document back (bytes WriteDocument gave): by default ReadDocument.
    virtual bool RestoreDocument(const std::string& bytes);
    // The file read and written for a document at `path`: by default `path`
    // itself; an editor of a sidecar names the sidecar. Path() stays `path`.
    virtual std::string DocumentFile(const std::string& path) const { return path; }
    // Files longer than this are refused unread.
    virtual uint64_t MaxDocumentBytes() const;
    virtual void NewDocument() = 0;
    // False keeps a document its own loader would refuse off the disk; `why` names the cause.
    virtual bool CanSave(std::string& /*why*/) const { return true; }
    // Reads `path` for RequestOpen: by default LoadFromFile; an editor with
    // state of its own around a read adds it here.
    virtual bool OpenInPlace(const std::string& path) { return LoadFromFile(path); }
    // `file` could not be read at all (after the base's own log line).
    virtual void OnUnreadable(const std::string& /*file*/) {}
    virtual void OnOpened() {}
    virtual void OnClose() {}
    virtual void OnSaved() {}

private:
    asset::AssetType m_kind;
    bool m_open = false;
    bool m_dirty = false;
    std::string m_path;
    // What this screen's question on the editor's dialog is about.
    enum class Question : uint8_t { None, Close, Open, DiskChanged };
    ConfirmDialog* m_confirm = nullptr;  // the editor's question, known once drawn by the editor
    EditorContext* m_context = nullptr;  // where problems are shown, known once opened or drawn by the editor
    Question m_asked = Question::None;
    std::string m_askedPath;  // the file to open, or the save target whose file changed
    bool m_askedWholeOpen = false;  // the answered open is Open's, not OpenInPlace's
    bool m_askedSaveAfterOpen = false;  // that Open makes the file (a create)
    // The file last read or written here and what it was then, so a change by
    // anyone else is seen before a save writes over it.
    std::string m_stampFile;
    platform::FileStamp m_stamp;
    std::string m_overwriteFile;  // the changed file the user chose to write over
    std::string m_writeCause;     // why the default writer's last write failed
    bool m_showProblems = true;   // off while a create's first save runs

    void AskBeforeOpen(const std::string& path, bool wholeOpen);
    void Ask(Question question, const std::string& message, const std::string& first, const std::string& second);
    void TakeAnswer();
    void Stamp(const std::string& file);
    // The reason a save or open did not happen, on the status bar and a toast, and in the log.
    void ShowProblem(const std::string& text) const;
    // The open (false) or save dialog's path now; "" for a cancel and while it is typed, which then opens or saves.
    std::string PromptPath(bool save);
    // Where no file dialog could open: says so (the editor's prompt takes the path).
    void NoteNoDialog(PathAsked asked, bool save) const;
    // "New<Kind><ext>", the save dialog's suggestion.
    std::string NewFileName() const;
    DocumentSnapshotHistory m_snapshots{[this](const std::string& bytes) { return RestoreSnapshot(bytes); }};

    // The history starts afresh from the document as it now is.
    void StartHistory();
    // The edits since the last step become one step.
    void CaptureEdit();
    bool RestoreSnapshot(const std::string& bytes);
};

}  // namespace zorv::editor
