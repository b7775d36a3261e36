/*
 * Carries an asset document through its life: opening, editing, saving and closing, with the user
 * asked before edits are lost. Paths run through LoadFromFile() and SaveToFile(), which keep
 * m_path, the dirty flag, the unsaved registry and the file's stamp in step. When a question is
 * needed, Ask() puts it on the shared dialog and the request returns false; TakeAnswer(), called
 * at the start of a later Draw(), finishes the job. Undo works on whole documents: WriteDocument()
 * makes the bytes of each snapshot and ReadDocument() restores them.
 */
#include "editor/shell/asseteditors/AssetEditorScreen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/shell/asseteditors/UnsavedAssetRegistry.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/widgets/ConfirmDialog.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "asset/VirtualFileSystem.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/registry/EditorToasts.h"
#include "platform/AtomicFileWriter.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {
// Asset documents are small; anything larger is not one. A document is
// measured before it is built, so a file of countless values or a deep nest
// costs no more than its reading.
constexpr core::DocumentBounds kDocumentBounds{.maxBytes = 64ull << 20, .maxDepth = 512, .maxValues = 8u << 20};

// An extension such as ".abc" becomes the pattern "*.abc"; a kind whose extension does not begin
// with a dot is offered every file.
std::vector<platform::FileDialogFilter> KindFilter(asset::AssetType kind) {
    const asset::AssetTypeInfo& info = asset::GetAssetTypeInfo(kind);
    const std::string extension(info.extension);
    return {{std::string(info.displayName) + " Files", extension.starts_with('.') ? "*" + extension : std::string("*")}};
}
}  // namespace

std::string AssetEditorScreen::DisplayName() const { return std::string(asset::GetAssetTypeInfo(m_kind).displayName); }

// With saveAfterOpen, which is how a new asset is created, the document is written to its path
// straight away. If that save fails, the call returns before uiMode is set, so this screen is not
// brought to the front.
bool AssetEditorScreen::Open(EditorContext& context, const std::string& path, bool saveAfterOpen) {
    m_confirm = &context.Confirm();
    m_context = &context;
    Open(path);
    if (saveAfterOpen) {
        // A create reports its own failed save.
        m_showProblems = false;
        const bool saved = SaveToFile(path);
        m_showProblems = true;
        if (!saved) return false;
    }
    context.AssetEditors().uiMode = UiMode();
    if (!NotOpenedReason().empty()) {
        context.Toasts().SetStatusMessage("Not opened: " + NotOpenedReason());
        return false;
    }
    context.Toasts().SetStatusMessage("Opened " + path);
    return true;
}

// Ends with an open document in every case. An existing file is loaded; a path with no file gives
// a new document bound to that path; an empty path, or a file that cannot be read, gives an
// untitled one. Only the unreadable case sets NotOpenedReason(), which the callers check for
// failure.
void AssetEditorScreen::Open(const std::string& path) {
    m_open = true;
    SetNotOpenedReason({});
    std::string bound = path;
    if (!path.empty() && platform::PathExists(DocumentFile(path))) {
        std::string why;
        // A successful load has already set the path, stamp, clean state and history, so nothing
        // below may run after it.
        if (LoadFromFile(path, &why)) return;
        // Not bound to the file it could not read, so a Save cannot write over it.
        core::Log<"Editor">(LogLevel::Warning, "AssetEditorScreen: failed to load '{}', opening an untitled document",
                            core::LoggedName(path));
        SetNotOpenedReason(path + ": " + (why.empty() ? std::string("unreadable") : why));
        bound.clear();
    }
    // Has to come before m_path changes: MarkClean() below unmarks only the new path, and the old
    // one would stay listed as unsaved.
    if (!m_path.empty() && m_path != bound) UnsavedAssetRegistry::Get().Unmark(m_path);
    m_path = bound;
    // A new document at a path: nothing there yet that someone else could change.
    if (bound.empty()) Stamp({});
    else Stamp(DocumentFile(bound));
    // MarkClean() comes after the document is filled, so a dirty mark made while filling it does
    // not count as an edit. StartHistory() comes last, so the first snapshot includes whatever
    // OnOpened() did to the document.
    NewDocument();
    MarkClean();
    OnOpened();
    StartHistory();
}

// These defaults hold no document: Serialize() gives a JSON null and Deserialize() refuses
// whatever it is given, so a load that reaches it fails with a reason.
json AssetEditorScreen::Serialize() const { return {}; }

bool AssetEditorScreen::Deserialize(const json&, std::string& why) {
    why = "not a " + DisplayName() + " document";
    return false;
}

uint64_t AssetEditorScreen::MaxDocumentBytes() const { return kDocumentBounds.maxBytes; }

// Produces the bytes for the file and for the undo snapshots alike. RestoreSnapshot() compares
// such bytes to tell whether a document matches its saved state, so equal documents have to give
// equal text. Invalid UTF-8 in a string is replaced instead of throwing; the catch is for whatever
// else Serialize() or dump() throws.
bool AssetEditorScreen::WriteDocument(std::string& bytes, std::string& why) const {
    try {
        bytes = Serialize().dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

// Replaces the document's content and nothing else: path, stamp, dirty flag and history are left
// to the caller, which lets undo use it as well as loading. Callers tell the user that a refused
// document left the old one in place, so Deserialize() has to reject before it changes anything.
bool AssetEditorScreen::ReadDocument(const std::string& file, const std::string& bytes, std::string& why) {
    const std::string name = DisplayName();
    std::string cause;
    const std::optional<json> parsed = core::ParseJsonDocument(bytes, kDocumentBounds, &cause);
    if (!parsed) {
        // A syntax error gets a short general text; other causes, such as a broken size or depth
        // bound, are passed on as they are.
        why = core::IsJsonSyntaxError(cause) ? std::string("not a JSON document") : cause;
        core::Log<"Editor">(LogLevel::Error, "{}: parse failed for '{}': {}", name, core::LoggedName(file),
                            core::LoggedName(why));
        return false;
    }
    std::string rejected;
    if (!Deserialize(*parsed, rejected)) {
        core::Log<"Editor">(LogLevel::Error, "{}: deserialize rejected '{}'{}", name, file, rejected.empty() ? "" : ": " + rejected);
        why = rejected.empty() ? "not a " + name + " document" : rejected;
        return false;
    }
    return true;
}

// Nothing of the screen's binding changes until the content has been read and accepted, so after a
// failure m_path, the stamp and the dirty mark still describe the previous document.
bool AssetEditorScreen::LoadFromFile(const std::string& path, std::string* why) {
    const std::string name = DisplayName();
    const auto refuse = [why](std::string cause) {
        if (why) *why = std::move(cause);
        return false;
    };
    const std::string file = DocumentFile(path);
    std::string refusal;
    // Through the file layer: the document is content, held to the project's rule.
    const std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(file, MaxDocumentBytes(), &refusal);
    const std::optional<std::string> text =
        bytes ? std::optional<std::string>(std::in_place, bytes->begin(), bytes->end()) : std::nullopt;
    if (!text) {
        core::Log<"Editor">(LogLevel::Error, "{}: cannot open '{}' for read{}", name, file, refusal.empty() ? "" : " (" + refusal + ")");
        // Called only when the bytes could not be had; content that was read but refused does not
        // come this way.
        OnUnreadable(file);
        return refuse(refusal.empty() ? std::string("cannot be read") : refusal);
    }
    if (std::string cause; !ReadDocument(file, *text, cause)) return refuse(cause.empty() ? "not a " + name + " document" : cause);
    // Another document read in this one's place: its edits were saved or given up.
    if (!m_path.empty() && m_path != path) UnsavedAssetRegistry::Get().Unmark(m_path);
    // The path is set before MarkClean(), which unmarks whatever m_path names. The stamp taken
    // here is what SaveToFile() later compares the file with.
    m_path = path;
    Stamp(file);
    MarkClean();
    OnOpened();
    StartHistory();
    core::Log<"Editor">(LogLevel::Info, "{} loaded: {}", name, core::LoggedName(path));
    return true;
}

// Writes through an AtomicFileWriter, so the target is replaced only by Commit() and a failed
// write leaves the old file whole. SaveToFile() relies on this when it tells the user that the
// file on disk is unchanged.
bool AssetEditorScreen::WriteDocumentTo(const std::string& file) {
    const std::string name = DisplayName();
    std::string text;
    if (std::string why; !WriteDocument(text, why)) {
        core::Log<"Editor">(LogLevel::Error, "{}: serialize failed: {}", name, core::LoggedName(why));
        return false;
    }
    // "Assets/a/b.json" gives the folder "Assets/a", created if needed. A bare name, or one whose
    // only slash is the first character, has no folder to create.
    const size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos || slash == 0 ? std::string() : file.substr(0, slash);
    platform::AtomicFileWriter writer;
    if ((!folder.empty() && !platform::CreateDirectories(folder)) || !writer.Open(file)) {
        // errno is read first, because the logging that follows may change it.
        m_writeCause = std::strerror(errno);
        core::Log<"Editor">(LogLevel::Error, "{}: cannot open '{}' for write", name, core::LoggedName(file));
        return false;
    }
    if (!writer.Write(text) || !writer.Commit()) {
        // Taken before Discard(), whose own file calls could overwrite errno.
        m_writeCause = std::strerror(errno);
        writer.Discard();
        core::Log<"Editor">(LogLevel::Error, "{}: write failed for '{}'", name, core::LoggedName(file));
        return false;
    }
    return true;
}

// Runs its checks from cheapest to most intrusive and returns true only when the file was written.
// False also covers a cancelled path prompt and a question that has just been put to the user; in
// that last case TakeAnswer() carries on with the save.
bool AssetEditorScreen::SaveToFile(const std::string& path) {
    const std::string name = DisplayName();
    if (std::string why; !CanSave(why)) {
        core::Log<"Editor">(LogLevel::Warning, "{}: not saved: {}", name, core::LoggedName(why));
        return false;
    }
    // An empty argument means the document's own path, and an untitled document asks for one. If
    // the prompt is cancelled the save ends quietly.
    std::string target = path.empty() ? m_path : path;
    if (target.empty()) target = PromptSavePath();
    if (target.empty()) return false;
    const std::string file = DocumentFile(target);
    // A link would be replaced by a copy, leaving what it points at unchanged.
    if (platform::IsSymbolicLink(file)) {
        ShowProblem("Not saved: " + file + " is a symbolic link; saving would put a copy in its place. "
                    "Open the file it points to instead.");
        return false;
    }
    if (platform::IsWriteProtected(file)) {
        ShowProblem("Not saved: " + file + " is read-only (the file or its folder).");
        return false;
    }
    // The file read or written here was changed by someone else since; what
    // is not a file now cannot be written over and fails below.
    if (file == m_stampFile && m_stamp.exists && m_overwriteFile != file && platform::IsRegularFile(file) &&
        platform::StampFile(file) != m_stamp) {
        // Reached only for the file this screen last read or wrote. Saving to a different file is
        // not held up here, since no stamp of it was taken.
        core::Log<"Editor">(LogLevel::Warning,
                            "{}: '{}' changed on disk since it was opened; asking before writing over it", name,
                            core::LoggedName(file));
        if (!m_confirm) {
            ShowProblem("Not saved: " + file + " changed on disk since it was opened.");
            return false;
        }
        // The target is kept for the answer: Overwrite calls SaveToFile() again with this path.
        m_askedPath = target;
        Ask(Question::DiskChanged, file + " changed on disk since it was opened here. Overwrite it with your edits, "
                                          "or reload it from disk and drop them?",
            "Overwrite", "Reload");
        return false;
    }
    // Takes a pending edit into the history first, so that the snapshot marked as saved below is
    // the state being written. Without it, undoing back to the saved content would not show the
    // document as clean.
    CaptureEdit();
    m_writeCause.clear();
    if (!WriteDocumentTo(file)) {
        ShowProblem("Not saved: " + file + " could not be written (" + (m_writeCause.empty() ? "see the log" : m_writeCause) +
                    "); the file on disk is unchanged.");
        return false;
    }
    m_snapshots.Saved(m_snapshots.Current());
    // After a save under another name the old path no longer belongs to this document, so its
    // unsaved mark goes before m_path is replaced.
    if (!m_path.empty() && m_path != target) UnsavedAssetRegistry::Get().Unmark(m_path);
    m_path = target;
    Stamp(file);
    MarkClean();
    core::Log<"Editor">(LogLevel::Info, "{} saved: {}", name, core::LoggedName(file));
    // Both calls come last, when path, stamp and clean state already describe the file just
    // written.
    OnSaved();
    NotifyAssetFileSaved(file);
    return true;
}

bool AssetEditorScreen::SaveAs() {
    const std::string target = PromptSavePath();
    return !target.empty() && SaveToFile(target);
}

// A display name of two words such as "Sound Cue" would give "NewSoundCue" and then the kind's
// extension.
std::string AssetEditorScreen::NewFileName() const {
    std::string name = "New" + DisplayName() + std::string(asset::GetAssetTypeInfo(m_kind).extension);
    std::erase(name, ' ');
    return name;
}

// The returned path serves a caller that can go on at once. A path typed into the box instead
// reaches the callback, which finishes the save or open by itself. The callback holds this screen
// by pointer.
std::string AssetEditorScreen::PromptPath(bool save) {
    PathAsked asked = PathAsked::Cancelled;
    const std::string path =
        AskForPathNow({save, KindFilter(m_kind), "Assets/", (save ? "Save " : "Open ") + DisplayName(), NewFileName()},
                      [this, save](const std::string& typed) {
                          if (save) (void)SaveToFile(typed);
                          else (void)RequestOpen(typed);
                      },
                      &asked);
    NoteNoDialog(asked, save);
    return path;
}

std::string AssetEditorScreen::PromptOpenPath() { return PromptPath(false); }

std::string AssetEditorScreen::PromptSavePath() { return PromptPath(true); }

// Cancelling a dialog is the user's own choice and gets no message; only the two cases without a
// dialog are explained.
void AssetEditorScreen::NoteNoDialog(PathAsked asked, bool save) const {
    const std::string verb = save ? "saved" : "opened";
    if (asked == PathAsked::Typing)
        ShowProblem("No file dialog can open here, so nothing was " + verb + ": type the path in the box instead.");
    else if (asked == PathAsked::NoWayIn)
        ShowProblem("No file dialog can open here, so nothing was " + verb + ".");
}

// Always logs. The status message and toast need a context, which a screen drawn on its own does
// not have, and are held back while Open() saves a newly created asset.
void AssetEditorScreen::ShowProblem(const std::string& text) const {
    core::Log<"Editor">(LogLevel::Warning, "{}: {}", DisplayName(), text);
    if (!m_context || !m_showProblems) return;
    m_context->Toasts().SetStatusMessage(text);
    m_context->Toasts().PushToast(text, 3, 8.0f);
}

// An empty name clears the stamp, which switches off the changed-on-disk check in SaveToFile()
// until a file is read or written.
void AssetEditorScreen::Stamp(const std::string& file) {
    m_stampFile = file;
    m_stamp = file.empty() ? platform::FileStamp{} : platform::StampFile(file);
}

std::string AssetEditorScreen::UnsavedDocumentName() const {
    return m_path.empty() ? "The new " + DisplayName() : "'" + m_path + "'";
}

// True means the document was opened now. False means that it failed, that the path was empty or
// that the user is being asked first. Without a dialog the open goes ahead even over unsaved
// edits.
bool AssetEditorScreen::RequestOpen(const std::string& path) {
    if (path.empty()) return false;
    if (!m_dirty || !m_confirm) return OpenInPlace(path);
    AskBeforeOpen(path, false);
    return false;
}

// The shell's way in. Unlike the overload above, it ends in the full Open(), which also switches
// the UI mode, reports the result and may save a new asset.
bool AssetEditorScreen::RequestOpen(EditorContext& context, const std::string& path, bool saveAfterOpen) {
    m_confirm = &context.Confirm();
    m_context = &context;
    if (path.empty() || !HasUnsavedChanges()) return Open(context, path, saveAfterOpen);
    // In front, so the person sees which document the question is about.
    context.AssetEditors().uiMode = UiMode();
    AskBeforeOpen(path, true);
    // Set after the question is opened, because Ask() resets this flag.
    m_askedSaveAfterOpen = saveAfterOpen;
    return false;
}

// The asker is checked too: m_asked stays set until the next TakeAnswer(), even when another
// question has already taken over the dialog.
bool AssetEditorScreen::IsOpenAsked() const {
    return m_asked == Question::Open && m_confirm && m_confirm->IsOpen() && m_confirm->Asker() == this;
}

void AssetEditorScreen::AskBeforeOpen(const std::string& path, bool wholeOpen) {
    m_askedPath = path;
    Ask(Question::Open, UnsavedDocumentName() + " has unsaved changes. Save them before opening '" + path + "'?", "Save",
        "Don't Save");
    // Has to follow Ask(), which clears it.
    m_askedWholeOpen = wholeOpen;
}

void AssetEditorScreen::PromptAndRequestOpen() {
    if (const std::string path = PromptOpenPath(); !path.empty()) (void)RequestOpen(path);
}

// Needs m_confirm to be set; callers check that first or have just set it. The buttons answer 1, 2
// and 3 from left to right, and passing this as the asker is how TakeAnswer() recognises its own
// question. The flags about opening are reset so that those of an earlier question do not leak
// into this one.
void AssetEditorScreen::Ask(Question question, const std::string& message, const std::string& first, const std::string& second) {
    m_confirm->Open(question == Question::DiskChanged ? "Changed on Disk" : "Unsaved Changes", message, first, second,
                    "Cancel", this);
    m_asked = question;
    m_askedWholeOpen = false;
    m_askedSaveAfterOpen = false;
}

// Does not ask; RequestClose() does. OnClose() runs while the screen still counts as open and its
// document is intact. A second call does nothing.
void AssetEditorScreen::Close() {
    if (!m_open) return;
    OnClose();
    m_open = false;
    m_dirty = false;
    m_snapshots.Stop();
}

// The reply is built from NotOpenedReason() and Path() after the open, so a refused file is
// reported with its cause. The verb keeps a pointer to this screen and must not outlive it.
AssetEditorVerb AssetEditorScreen::OpenVerb(std::string untitled, std::function<std::string()> describe) {
    auto run = [this, untitled = std::move(untitled), describe = std::move(describe)](const AssetEditorVerbCall& call) -> std::string {
        (void)Open(call.context, call.Rest(), false);
        if (!NotOpenedReason().empty()) return "not opened: " + NotOpenedReason();
        return "opened " + (Path().empty() ? untitled : Path()) + (describe ? describe() : std::string());
    };
    return {"open", "[path]", std::move(run), true};
}

// A screen may pass its own save function; without one, SaveToFile() is used, and an empty
// argument then means the current path. A save that is waiting for the user's answer also replies
// with the notSaved text.
AssetEditorVerb AssetEditorScreen::SaveVerb(std::string notSaved, std::function<bool(EditorContext&, const std::string&)> save) {
    auto run = [this, notSaved = std::move(notSaved), save = std::move(save)](const AssetEditorVerbCall& call) -> std::string {
        const std::string path = call.Rest();
        const bool saved = save ? save(call.context, path) : SaveToFile(path);
        return saved ? "saved " + Path() : notSaved;
    };
    return {"save", "[path]", std::move(run)};
}

AssetEditorVerb AssetEditorScreen::CloseVerb() {
    return {"close", "", [this](const AssetEditorVerbCall&) { return RequestCloseReply(); }};
}

AssetEditorVerb AssetEditorScreen::StatusVerb(std::function<std::string()> describe) {
    return {"status", "", [describe = std::move(describe)](const AssetEditorVerbCall&) { return describe(); }};
}

EditorConsoleCommand AssetEditorScreen::VerbCommand(AssetEditorVerbTable table) {
    return AssetEditorVerbCommand(std::move(table), [this] { return IsOpen(); });
}

std::string AssetEditorScreen::RequestCloseReply() {
    if (RequestClose()) return "closed";
    return ConfirmDialog::AskingReply();
}

// True only when the screen was closed in this call. With unsaved edits it puts the question and
// returns false, and the closing happens in TakeAnswer().
bool AssetEditorScreen::RequestClose() {
    if (!m_open) return false;
    // Without the editor's question (a screen drawn on its own) there is no one to ask.
    if (!m_dirty || !m_confirm) {
        Close();
        return true;
    }
    Ask(Question::Close, UnsavedDocumentName() + " has unsaved changes. Save them before closing?", "Save", "Don't Save");
    return false;
}

// Picks up the answer to the question Ask() opened and finishes the save, open or close that was
// waiting for it. Does nothing while no question is out or the user has not answered yet.
void AssetEditorScreen::TakeAnswer() {
    if (m_asked == Question::None || !m_confirm) return;
    // Another question took the dialog's place: this one counts as cancelled.
    if (m_confirm->Asker() != this) {
        m_asked = Question::None;
        return;
    }
    const uint8_t answer = m_confirm->Answer();
    if (answer == 0) return;
    // The dialog's answer, m_asked and m_askedPath are all cleared before acting, because the save
    // below may itself find the file changed and ask again. Clearing them afterwards would wipe
    // out that new question.
    m_confirm->ClearAnswer();
    const Question asked = m_asked;
    m_asked = Question::None;
    const std::string name = DisplayName();
    const std::string path = std::move(m_askedPath);
    m_askedPath.clear();
    if (asked == Question::DiskChanged) {
        if (answer == 1) {
            // Lets this one file past the changed-on-disk check for this one save. It is emptied
            // right after, so a later change on disk is asked about again.
            m_overwriteFile = DocumentFile(path);
            const bool saved = SaveToFile(path);
            m_overwriteFile.clear();
            core::Log<"Editor">(LogLevel::Info, "{}: overwrite of the changed file {}", name, saved ? "done" : "failed");
        } else if (answer == 2) {
            // Reload reads the document's own path, not the target of the save. LoadFromFile()
            // also takes a new stamp and starts the history afresh from the reloaded content.
            const std::string from = m_path;
            std::string why;
            if (from.empty() || !LoadFromFile(from, &why)) ShowProblem("Not reloaded: " + from + ": " + why + "; your edits stay.");
            else core::Log<"Editor">(LogLevel::Info, "{}: reloaded {} from disk; the edits were dropped", name, from);
        } else {
            core::Log<"Editor">(LogLevel::Info, "{}: save cancelled; the file changed on disk stays as it is", name);
        }
        return;
    }
    if (asked == Question::Open) {
        // Read before the save below, since a question asked by that save resets both flags.
        const bool whole = std::exchange(m_askedWholeOpen, false);
        const bool create = std::exchange(m_askedSaveAfterOpen, false);
        // A save that stops to ask about a changed file counts as not saved: that question then
        // stands alone, and the open has to be requested again. Don't Save (2) skips this test and
        // the next one and goes on to the open.
        if (answer == 1 && !SaveToFile({})) {
            core::Log<"Editor">(LogLevel::Warning, "{}: not saved, so '{}' was not opened", name,
                                core::LoggedName(path));
            return;
        }
        if (answer == 3) {
            core::Log<"Editor">(LogLevel::Info, "{}: open of '{}' cancelled; the changes stay", name,
                                core::LoggedName(path));
            return;
        }
        // The shell's open: as it would have been without the question.
        if (whole && m_context) {
            (void)Open(*m_context, path, create);
            return;
        }
        // A file that cannot be read leaves the document (and its edits) as it was.
        if (!OpenInPlace(path)) ShowProblem("Not opened: " + path + " could not be read; the document stays as it was.");
        return;
    }
    if (answer == 1) {
        if (!SaveToFile({})) {
            core::Log<"Editor">(LogLevel::Warning, "{}: not saved, so the editor stays open", name);
            return;
        }
        Close();
        core::Log<"Editor">(LogLevel::Info, "{}: saved and closed", name);
    } else if (answer == 2) {
        // MarkClean() takes the path off the unsaved registry; Close() resets only the screen's
        // own dirty flag.
        MarkClean();
        Close();
        core::Log<"Editor">(LogLevel::Info, "{}: closed without saving; changes discarded", name);
    } else {
        core::Log<"Editor">(LogLevel::Info, "{}: close cancelled; the changes stay", name);
    }
}

// The frame's order matters: the answer is taken first, so a document just saved, opened or closed
// is drawn in its new state, and edits are captured after the screen's own drawing has made them.
// The context is kept for calls that come without one, such as a button's save.
void AssetEditorScreen::Draw(EditorContext& context, ui::Gui& gui) {
    m_confirm = &context.Confirm();
    m_context = &context;
    TakeAnswer();
    Draw(gui);
    // A drag or a text field in progress is one edit until it ends.
    const ui::GuiInput& in = gui.input;
    // True while a mouse button is held or a Gui item or text field is active. Dragging a slider
    // over thirty frames thus marks the edit thirty times but makes a single undo step when the
    // button is released.
    const bool gesture = in.mouseDown[0] || in.mouseDown[1] || in.mouseDown[2] || gui.activeId != 0 || gui.editTargetId != 0;
    if (m_snapshots.Pending() && !gesture) CaptureEdit();
}

// Captures the pending edit before handing out the history, so an undo asked for in the middle of
// an edit takes back that edit and not the one before it.
CommandHistory* AssetEditorScreen::EditHistory() {
    CaptureEdit();
    return &m_snapshots.History();
}

// The current document becomes the state undo can go back to. One that cannot be written as bytes
// has no snapshots, so its history is stopped.
void AssetEditorScreen::StartHistory() {
    std::string bytes, why;
    if (WriteDocument(bytes, why)) m_snapshots.Start(std::move(bytes));
    else m_snapshots.Stop();
}

// Turns all edits since the last capture into one step; cheap when nothing is pending, so callers
// need not check. If the document cannot be written, the history stops instead of keeping steps
// that skip a state.
void AssetEditorScreen::CaptureEdit() {
    if (!m_snapshots.Pending()) return;
    std::string bytes, why;
    if (WriteDocument(bytes, why)) m_snapshots.Capture(std::move(bytes), "Edit " + DisplayName());
    else m_snapshots.Stop();
}

bool AssetEditorScreen::RestoreDocument(const std::string& bytes) {
    std::string why;
    return ReadDocument(DocumentFile(m_path), bytes, why);
}

// Applies an undo or redo step. The dirty state follows from the content: after one edit to a
// saved document, undo brings back the saved bytes and the title loses its mark, and redo sets it
// again. A closed screen refuses.
bool AssetEditorScreen::RestoreSnapshot(const std::string& bytes) {
    if (!m_open || !RestoreDocument(bytes)) return false;
    if (bytes == m_snapshots.SavedBytes()) MarkClean();
    else MarkDirty();
    return true;
}

// Every edit has to come through here or FollowDocumentEdits(), as this is what makes a capture
// pending. An untitled document has no path to register, so only its own flag is set.
void AssetEditorScreen::MarkDirty() {
    m_dirty = true;
    m_snapshots.NoteEdited();
    if (!m_path.empty()) UnsavedAssetRegistry::Get().Mark(m_path, m_kind);
}

// For a document that tracks by itself whether it is modified. The edit is noted even when that
// state is the same as before, since a second edit to a dirty document still needs its undo step.
void AssetEditorScreen::FollowDocumentEdits(bool modified) {
    // A capture that finds the bytes unchanged makes no step.
    m_snapshots.NoteEdited();
    if (modified == m_dirty) return;
    if (modified) MarkDirty();
    else MarkClean();
}

void AssetEditorScreen::MarkClean() {
    m_dirty = false;
    if (!m_path.empty()) UnsavedAssetRegistry::Get().Unmark(m_path);
}

// Save goes to the document's own path, while Save As always prompts. The labels and widths are
// repeated in FileButtonsX() and have to match it.
void AssetEditorScreen::DrawFileButtons(ui::Gui& gui) {
    if (HeaderButton(gui, "Save", 60.0f)) (void)SaveToFile({});
    gui.SameLine();
    if (HeaderButton(gui, "Save As...", 88.0f)) (void)SaveAs();
    gui.SameLine();
    if (HeaderButton(gui, "Open...", 72.0f)) PromptAndRequestOpen();
}

// Finds where the button row starts: at x if it fits, further left if it would run past the
// strip's padding, but never left of 0. With a strip of 800, padding 8 and a row of 300, an x of
// 600 becomes 492 and an x of 400 stays. The row includes a Close button, which DrawFileButtons()
// leaves to the screen.
float AssetEditorScreen::FileButtonsX(const ui::Gui& gui, float stripWidth, float x, float beforeWidth) {
    const float before = beforeWidth > 0.0f ? beforeWidth + gui.style.sameLineSpacing : 0.0f;
    const float row = before + HeaderButtonsWidth(gui, {{"Save", 60.0f}, {"Save As...", 88.0f}, {"Open...", 72.0f}, {"Close", 60.0f}});
    return std::max(std::min(x, stripWidth - gui.style.windowPaddingX - row), 0.0f);
}

// A kind "Curve" with edits at "Assets/a.json" gives "Curve   Assets/a.json *".
std::string AssetEditorScreen::HeaderTitle(std::string_view kind) const {
    std::string title = std::string(kind) + "   " + (m_path.empty() ? std::string("(unsaved)") : m_path);
    if (m_dirty) title += " *";
    return title;
}

void AssetEditorScreen::DrawHeaderTitle(ui::Gui& gui, std::string_view kind, float width) const {
    // kind.size() + 3 is where the path begins in the title, after the three spaces HeaderTitle()
    // puts in; change the two together.
    gui.Text(ui::ElideMiddle(gui, HeaderTitle(kind), kind.size() + 3, width));
}

}  // namespace zorv::editor
