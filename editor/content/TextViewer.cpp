/*
 * Shows one text file as lines, edits it at a caret and writes it back through the
 * AssetEditorScreen base. An open notes the requested path, then the overrides fill the document
 * with text or a placeholder and reset the view. Keys, buttons and console verbs end in the same
 * methods, which change the TextDocument and mark the screen dirty only when it reports a change.
 * A refused save leaves its cause in shared state that the status row and a toast both read.
 * Drawing a frame also applies its input, between the find bar and the text area.
 */
#include "editor/content/TextViewer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/content/TextLanguage.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/settings/EditorPrefsFile.h"
#include "editor/shell/registry/EditorToast.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "platform/FileSystem.h"
#include "platform/InputCodes.h"
#include "platform/Shell.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::LogLevel;
using platform::KeyCode;

namespace {

// Both the warning threshold and the divisor for the megabytes logged: 2,621,440 bytes are
// reported as 2.5 MB.
constexpr uint64_t kLargeFileBytes = 1ull << 20;
constexpr size_t kLargeLineCount = 5000;

// Compared with the first word of a line only, so "x = nil" keeps the default colour.
constexpr const char* kLuaKeywords[] = {"function", "end",   "if",    "then", "else", "elseif", "for",   "while",
                                        "do",       "repeat", "until", "return", "local", "nil", "true", "false",
                                        "and",      "or",    "not",   "in",   "break", "goto"};
// Directives carry their '#', because the word cut from the line keeps it.
constexpr const char* kShaderKeywords[] = {"#version", "#include", "#define", "#ifdef",    "#endif", "layout",
                                           "uniform",  "in",       "out",     "void",      "float",  "vec2",
                                           "vec3",     "vec4",     "mat4",    "sampler2D", "struct", "const",
                                           "return",   "if",       "else",    "for",       "while"};

constexpr ui::Color kDefault{0.85f, 0.85f, 0.85f, 1.0f};
constexpr ui::Color kComment{0.4f, 0.7f, 0.4f, 1.0f};
constexpr ui::Color kString{0.8f, 0.6f, 0.3f, 1.0f};
constexpr ui::Color kKeyword{0.4f, 0.6f, 0.9f, 1.0f};
constexpr ui::Color kKey{0.6f, 0.8f, 0.9f, 1.0f};

// Taking the array by reference lets N be deduced. The string_view on the left makes == compare
// characters, not pointers.
template <size_t N>
bool InList(std::string_view word, const char* const (&list)[N]) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* k) { return word == k; });
}

bool Pressed(const ui::GuiInput& input, KeyCode key) { return input.keyPressed[static_cast<int>(key)] != 0; }

}  // namespace

// m_opening is set before the base opens, because NewDocument and OnOpened fall back on it when
// Path() is empty. The base is given false whatever the caller asked.
bool TextViewer::Open(EditorContext& context, const std::string& path, bool) {
    m_opening = path;
    return AssetEditorScreen::Open(context, path, false);
}

void TextViewer::Open(const std::string& path) {
    m_opening = path;
    AssetEditorScreen::Open(path);
}

// After a failed read Path() is empty, so m_opening lets the same file be tried again.
void TextViewer::LoadFile() { Open(Path().empty() ? m_opening : Path()); }

// Opened, read or not: the view afresh; the lines are already in place.
void TextViewer::OnOpened() {
    const std::string& path = Path().empty() ? m_opening : Path();
    m_cursorLine = 0;
    m_cursorColumn = 0;
    m_findText.fill('\0');
    m_replaceText.fill('\0');
    // A line found in the previous document means nothing in this one and would highlight an
    // unrelated row.
    m_foundLine = -1;
    m_saveFailure.clear();
    m_saveFailureToShow = false;
    // Both separators count, so "a/b.txt" and "a\b.txt" each give "b.txt"; a path with neither is
    // its own name.
    const size_t slash = path.find_last_of("/\\");
    m_fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    // The cast relies on the kSyntax constants having the same numbers as TextLanguage.
    m_syntax = static_cast<uint8_t>(DetectTextLanguage(path));
}

// Nothing read: no file at the path, or one that could not be read (then untitled).
void TextViewer::NewDocument() {
    // Starts from one empty line, which is all an untitled document gets; the placeholder is set
    // only once a cause is known.
    m_document.Reset();
    if (m_opening.empty()) return;
    const std::string& reason = NotOpenedReason();
    // No reason and no path leaves the empty document. No reason but a path goes on and is
    // reported as a missing file.
    if (reason.empty() && Path().empty()) return;
    // The reason is taken to be the path, two separator characters, then the cause. For "a.txt"
    // the cut is at 5 + 2 = 7, so "a.txt: larger than 10 MB" leaves "larger than 10 MB". A reason
    // no longer than that prefix gives the system's text for ENOENT.
    const std::string cause = reason.size() > m_opening.size() + 2 ? reason.substr(m_opening.size() + 2) : std::string(std::strerror(ENOENT));
    // The choice rests on the wording of the cause: if that text changes, an oversized file gets
    // the general message instead.
    if (cause.starts_with("larger than")) {
        m_document.ShowPlaceholder({"(File too large to display \u2014 over 10 MB)", "(Use an external editor for this file)"});
        core::Log<"Editor">(LogLevel::Warning, "TextViewer: not showing '{}': it is {}; use an external editor",
                            core::LoggedName(m_opening), core::LoggedName(cause));
    } else {
        m_document.ShowPlaceholder({"(Failed to open file)"});
        core::Log<"Editor">(LogLevel::Warning, "TextViewer: could not open '{}': {}", core::LoggedName(m_opening),
                            core::LoggedName(cause));
    }
}

// Accepts whatever bytes it is given, so it never fills in a reason. The size warning comes after
// the read because it also reports the line count.
bool TextViewer::ReadDocument(const std::string&, const std::string& text, std::string&) {
    m_document.Read(text);
    if (text.size() > kLargeFileBytes) {
        const size_t slash = m_opening.find_last_of("/\\");
        core::Log<"Editor">(LogLevel::Warning, "Large file opened: {} ({:.1f} MB, {} lines) \u2014 editing may be slow",
                            core::LoggedName(slash == std::string::npos ? m_opening : m_opening.substr(slash + 1)),
                            static_cast<double>(text.size()) / static_cast<double>(kLargeFileBytes), m_document.Lines().size());
    }
    return true;
}

// Lines are joined by line feeds alone, so a file read with CR LF breaks is written back with LF.
bool TextViewer::WriteDocument(std::string& bytes, std::string&) const {
    bytes = m_document.Bytes();
    return true;
}

bool TextViewer::CanSave(std::string& why) const {
    // Tested first: the lines are only a notice, and writing them would replace the contents of a
    // file that was never read.
    if (m_document.IsPlaceholder()) {
        why = "it was not read; not saving over it";
        return false;
    }
    if (!Path().empty() && platform::IsWriteProtected(Path())) {
        why = "the file or its folder is read-only";
        return false;
    }
    return true;
}

// The cause stays for the status row until a save or an open clears it; the flag lasts only until
// Draw has shown one toast.
void TextViewer::RefuseSave(const std::string& cause) {
    m_saveFailure = cause;
    m_saveFailureToShow = true;
}

bool TextViewer::Save() {
    if (std::string why; !CanSave(why)) {
        // A placeholder is logged under m_opening, since Path() can be empty when the file was not
        // read.
        if (m_document.IsPlaceholder()) {
            core::Log<"Editor">(LogLevel::Warning, "TextViewer: '{}' was not read; not saving over it",
                                core::LoggedName(m_opening));
        } else {
            core::Log<"Editor">(LogLevel::Error, "TextViewer: could not save '{}': {}", core::LoggedName(Path()),
                                core::LoggedName(why));
        }
        RefuseSave(why);
        return false;
    }
    // With no path there is no file to write: the result is false and m_saveFailure keeps what it
    // held.
    if (Path().empty()) return false;
    if (!SaveToFile({})) {
        core::Log<"Editor">(LogLevel::Error, "TextViewer: could not save '{}': the write failed, the file is unchanged",
                            core::LoggedName(Path()));
        RefuseSave("the write failed, the file is unchanged");
        return false;
    }
    return true;
}

// Clearing the cause here removes the "Not saved" note that an earlier failure left in the status
// row.
void TextViewer::OnSaved() {
    m_saveFailure.clear();
    core::Log<"Editor">(LogLevel::Info, "File saved: {}", core::LoggedName(Path()));
}

// Gives the whole line one colour, from its first non-blank text. Lines are judged alone, so the
// inner lines of a block comment are coloured as code. The first matching test wins, which puts
// comments ahead of strings and strings ahead of keywords.
ui::Color TextViewer::LineColor(const std::string& line) const {
    const size_t p = line.find_first_not_of(" \t");
    // Returning on a blank line also guards what follows: substr would throw on npos, and rest[0]
    // needs a character.
    if (m_syntax == kSyntaxPlain || p == std::string::npos) return kDefault;
    const std::string_view rest = std::string_view(line).substr(p);
    if (m_syntax == kSyntaxLua && rest.starts_with("--")) return kComment;
    if ((m_syntax == kSyntaxShader || m_syntax == kSyntaxJson) && rest.starts_with("//")) return kComment;
    if (rest[0] == '"' || rest[0] == '\'') return kString;
    // The word ends at a blank or '(' so "vec4(1.0)" yields "vec4". Without either, find_first_of
    // gives npos and min takes the whole rest.
    const std::string_view word = rest.substr(0, std::min(rest.find_first_of(" \t("), rest.size()));
    if (m_syntax == kSyntaxLua && InList(word, kLuaKeywords)) return kKeyword;
    if (m_syntax == kSyntaxShader && InList(word, kShaderKeywords)) return kKeyword;
    if (m_syntax == kSyntaxJson && line.find('"') != std::string::npos && line.find(':') != std::string::npos) return kKey;
    return kDefault;
}

void TextViewer::SetFindText(const std::string& text) { CopyToFixedBuffer(m_findText, text); }
void TextViewer::SetReplaceText(const std::string& text) { CopyToFixedBuffer(m_replaceText, text); }

// Relies on the document holding at least one line, else size() - 1 would wrap. The line is
// settled first because the column's limit is that line's length in bytes: column 9 on "abc"
// becomes 3.
void TextViewer::SetCursor(uint32_t line, int32_t column) {
    m_cursorLine = std::min<uint32_t>(line, static_cast<uint32_t>(m_document.Lines().size() - 1));
    m_cursorColumn = std::clamp<int32_t>(column, 0, static_cast<int32_t>(m_document.Lines()[m_cursorLine].size()));
}

// The search starts below the caret's line, so a match on that line is passed over, and calling
// again moves on from the last hit. With no match the caret stays and m_foundLine becomes -1. The
// column is not touched here; the next SetCursor holds it to the new line.
void TextViewer::FindNext() {
    m_foundLine = m_document.FindAfter(m_cursorLine, FindText());
    if (m_foundLine >= 0) m_cursorLine = static_cast<uint32_t>(m_foundLine);
}

// Works on the line of the last successful FindNext, not the caret's, and does nothing without
// one. It does not move on to the next match.
void TextViewer::Replace() {
    if (m_foundLine >= 0 && m_document.ReplaceOn(static_cast<size_t>(m_foundLine), FindText(), m_replaceText.data())) MarkDirty();
}

size_t TextViewer::ReplaceAll() {
    const std::string find = FindText();
    // An empty search ends here, before anything is changed or logged.
    if (find.empty()) return 0;
    const size_t count = m_document.ReplaceAll(find, m_replaceText.data());
    if (count > 0) MarkDirty();
    core::Log<"Editor">(LogLevel::Info, "Replaced {} occurrences", count);
    return count;
}

std::string TextViewer::ExternalEditorCommand() {
    const nlohmann::json prefs = LoadEditorPrefs();
    const auto it = prefs.find("externalEditor");
    // is_string comes before get, which throws on another type. A missing, non-string or empty
    // value falls through to the default.
    if (it != prefs.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    return "code";
}

bool TextViewer::OpenInExternalEditor() const {
    // The command is passed on as a single argument too, so a preference such as "code --wait" is
    // not split into program and option here.
    const std::string command = ExternalEditorCommand();
    // A file too large to show is still the one handed over.
    const std::string& path = Path().empty() ? m_opening : Path();
    core::Log<"Editor">(LogLevel::Info, "Opening in external editor: {} \"{}\"", command, path);
    // The path is one argument of its own: no shell ever reads it.
    return platform::StartInNewSession({command, path});
}

// The document moves the caret through these references, and its result keeps an edit that changed
// nothing from marking the file modified.
void TextViewer::InsertText(const std::string& text) {
    if (m_document.Insert(m_cursorLine, m_cursorColumn, text)) MarkDirty();
}

void TextViewer::SplitLine() {
    if (m_document.SplitLine(m_cursorLine, m_cursorColumn)) MarkDirty();
}

void TextViewer::Backspace() {
    if (m_document.Backspace(m_cursorLine, m_cursorColumn)) MarkDirty();
}

// The caret goes by value here: text is removed after it, so it stays where it is.
void TextViewer::DeleteForward() {
    if (m_document.DeleteForward(m_cursorLine, m_cursorColumn)) MarkDirty();
}

// Keys of one frame apply in the fixed order below, whatever order they were pressed in. Caret
// steps may overshoot the line's end on the way, since the closing SetCursor brings them back.
void TextViewer::HandleInput(const ui::GuiInput& input, bool chordsOnly) {
    if (input.ctrl) {
        if (Pressed(input, KeyCode::S)) (void)Save();
        if (Pressed(input, KeyCode::F)) ToggleFindBar();
    }
    // Leaves before any edit or caret move, so keys meant for a find field do not reach the
    // document.
    if (chordsOnly) return;
    // Ctrl chords are commands, not text.
    if (!input.text.empty() && !input.ctrl) InsertText(input.text);
    if (Pressed(input, KeyCode::Enter)) SplitLine();
    if (Pressed(input, KeyCode::Backspace)) Backspace();
    if (Pressed(input, KeyCode::Delete)) DeleteForward();
    // Stops at the start of the line; it does not go on to the line above.
    if (Pressed(input, KeyCode::Left)) m_cursorColumn = std::max(0, m_cursorColumn - 1);
    // May pass the end of the line until SetCursor clamps it.
    if (Pressed(input, KeyCode::Right)) ++m_cursorColumn;
    if (Pressed(input, KeyCode::Up) && m_cursorLine > 0) --m_cursorLine;
    // The column is carried over and then cut to the new line: from column 40 to a line of 10
    // bytes it becomes 10, and the 40 is not remembered.
    if (Pressed(input, KeyCode::Down)) m_cursorLine = std::min<uint32_t>(m_cursorLine + 1, static_cast<uint32_t>(m_document.Lines().size() - 1));
    if (Pressed(input, KeyCode::Home)) m_cursorColumn = 0;
    // Reads the line after Up and Down have moved, so End pressed in the same frame goes to the
    // new line's end.
    if (Pressed(input, KeyCode::End)) m_cursorColumn = static_cast<int32_t>(m_document.Lines()[m_cursorLine].size());
    SetCursor(m_cursorLine, m_cursorColumn);
}

std::string TextViewer::StatusText() const {
    // Indexed by m_syntax, so the order must follow the kSyntax constants; a value of 4 or more is
    // shown as plain text.
    static constexpr const char* kNames[] = {"Plain Text", "Lua", "HLSL/GLSL", "JSON"};
    char text[512];
    std::snprintf(text, sizeof(text), "Ln %d, Col %d | %s | %zu lines | %s", static_cast<int>(m_cursorLine) + 1,
                  static_cast<int>(m_cursorColumn) + 1, kNames[m_syntax < 4 ? m_syntax : 0], m_document.Lines().size(),
                  IsDirty() ? "Modified" : "Saved");
    // Appended as a string, outside the fixed buffer, so a long cause is not cut.
    if (!m_saveFailure.empty()) return std::string(text) + " | Not saved: " + m_saveFailure;
    return text;
}

void TextViewer::Draw(EditorContext& context, ui::Gui& gui) {
    // The answer to a close question first, then Draw(gui).
    AssetEditorScreen::Draw(context, gui);
    // Said where the user is looking, not only in the log; a key or button save shows it the frame it fails.
    if (m_saveFailureToShow) {
        // Lowered as the toast is pushed, so one refusal gives one toast, while the cause stays in
        // the status row.
        m_saveFailureToShow = false;
        context.Toasts().PushToast("Not saved: " + m_fileName + ": " + m_saveFailure, static_cast<int>(ToastKind::Error), 6.0f);
    }
}

void TextViewer::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    const float w = gui.displayWidth, h = gui.displayHeight;
    const float header = HeaderStripHeight(gui);
    gui.Begin("##TextHeader", {0.0f, 0.0f, w, header}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    char title[512];
    std::snprintf(title, sizeof(title), "Text Viewer \u2014 %s%s", m_fileName.c_str(), IsDirty() ? " *" : "");
    // The buttons, as wide as their labels, end by the right edge; the file's name gives up its middle to them.
    const float buttonsX = HeaderButtonsX(gui, w, w - 470.0f, 200.0f,
                                          {{"Save (Ctrl+S)", 110.0f}, {"Find (Ctrl+F)", 110.0f}, {"External Editor", 130.0f}, {"Close", 80.0f}});
    // What remains for the title between the window's left padding and the gap before the first
    // button.
    const float titleRoom = buttonsX - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    // The length passed is in bytes: the fixed prefix is 14 characters but 16 bytes in UTF-8, as
    // its dash takes three.
    gui.Text(ui::ElideMiddle(gui, title, std::strlen("Text Viewer \u2014 "), titleRoom));
    gui.SameLineAt(buttonsX);
    // These labels and widths repeat the list given to HeaderButtonsX; change both together, or
    // the row no longer ends where it was measured to.
    if (HeaderButton(gui, "Save (Ctrl+S)", 110.0f, 24.0f)) (void)Save();
    gui.SameLine();
    if (HeaderButton(gui, "Find (Ctrl+F)", 110.0f, 24.0f)) ToggleFindBar();
    // Serves the Find button: the request is made before the bar's field is drawn below, and
    // exchange makes sure it is made once.
    if (std::exchange(m_findOpening, false)) gui.OpenForTyping(ui::TypingStart::SelectAll);
    gui.SameLine();
    if (HeaderButton(gui, "External Editor", 130.0f, 24.0f)) (void)OpenInExternalEditor();
    gui.SameLine();
    if (HeaderButton(gui, "Close", 80.0f, 24.0f)) (void)RequestClose();
    gui.End();

    float top = header;
    if (m_findBarShown) {
        gui.Begin("##FindBar", {0.0f, header, w, header}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
        gui.Text("Find:");
        gui.SameLine();
        gui.PushItemWidth(200.0f);
        gui.InputText("##FindInput", m_findText.data(), static_cast<uint32_t>(m_findText.size()), ui::Gui::kInputOpensForTyping);
        gui.PopItemWidth();
        gui.SameLine();
        if (HeaderButton(gui, "Find Next", 80.0f)) FindNext();
        gui.SameLine();
        gui.Text("Replace:");
        gui.SameLine();
        gui.PushItemWidth(200.0f);
        gui.InputText("##ReplaceInput", m_replaceText.data(), static_cast<uint32_t>(m_replaceText.size()));
        gui.PopItemWidth();
        gui.SameLine();
        if (HeaderButton(gui, "Replace", 70.0f)) Replace();
        gui.SameLine();
        if (HeaderButton(gui, "Replace All", 85.0f)) (void)ReplaceAll();
        gui.End();
        // The find bar is a second strip of the header's height, so the text starts below two of
        // them.
        top = 2.0f * header;
    }

    // What is typed into a find bar field (or one opening for typing) is not typed into the document.
    HandleInput(gui.input, gui.KeyboardTaken());
    // Serves Ctrl+F, which HandleInput sees only after the find bar's place in the frame has
    // passed; the field is drawn on the next one.
    if (std::exchange(m_findOpening, false)) gui.OpenForTyping(ui::TypingStart::SelectAll);
    // The Close button above can have closed the viewer during this frame.
    if (!IsOpen()) return;

    // The 24 kept free is the status row. With h 600, a header of 40 and the find bar shown, the
    // area is 600 - 24 - 80 = 496 high; max keeps a tiny window from going negative.
    gui.Begin("##TextArea", {0.0f, top, w, std::max(h - 24.0f - top, 0.0f)}, 1 | 2);
    // A line wider than the area scrolls sideways under it rather than being cut.
    gui.BeginChild("TextContent", {0.0f, 0.0f}, false, true);
    if (m_document.Lines().size() > kLargeLineCount) {
        char note[128];
        std::snprintf(note, sizeof(note), "  Large file: %zu lines \u2014 scrolling and editing may be slow", m_document.Lines().size());
        gui.TextColored({1.0f, 0.8f, 0.3f, 1.0f}, note);
        gui.Separator();
    }
    // Only the rows in view are laid out; the rest stand as empty space, so a
    // file of millions of short lines costs a frame no more than a short one.
    const float pitch = gui.style.fontSize + gui.style.itemSpacingY;
    // Starts two rows early as a margin. With a pitch of 20 and a scroll of 1000 that is 50 - 2 =
    // 48; max comes before the cast because a negative float cannot be converted to size_t.
    const size_t first = static_cast<size_t>(std::max(gui.GetScrollY() / pitch - 2.0f, 0.0f));
    // Six spare rows cover the early start and partly visible rows: a height of 400 gives 20 + 6 =
    // 26, so rows 48 to 73 are laid out.
    const size_t shown = static_cast<size_t>(std::max(gui.GetWindowSize().y / pitch, 0.0f)) + 6;
    // Both ends are held to the line count, as the scroll position may lie past the end of a
    // document that has become shorter.
    const size_t begin = std::min(first, m_document.Lines().size()), end = std::min(begin + shown, m_document.Lines().size());
    // Stands for the skipped rows. One spacing is taken off because the layout adds it after the
    // item, which keeps the first row at its true height.
    if (begin > 0) gui.Dummy({1.0f, static_cast<float>(begin) * pitch - gui.style.itemSpacingY});
    for (size_t i = begin; i < end; ++i) {
        const bool cursor = i == m_cursorLine;
        char number[16];
        std::snprintf(number, sizeof(number), "%4u", static_cast<unsigned>(i + 1));
        gui.TextColored(cursor ? ui::Color{0.8f, 0.8f, 0.8f, 1.0f} : ui::Color{0.45f, 0.45f, 0.45f, 0.7f}, number);
        gui.SameLine();
        if (cursor) {
            // A copy, so the caret mark never enters the document: "abc" at column 1 is drawn as
            // "a|bc". The min is needed because FindNext can leave the column past the end of the
            // line.
            std::string shown = m_document.Lines()[i];
            shown.insert(std::min<size_t>(static_cast<size_t>(std::max(m_cursorColumn, 0)), shown.size()), "|");
            gui.TextColored({1.0f, 1.0f, 1.0f, 1.0f}, shown);
        } else if (static_cast<int32_t>(i) == m_foundLine) {
            // Reached once the caret has left the found line; until then the branch above draws
            // it.
            gui.TextColored({1.0f, 1.0f, 1.0f, 1.0f}, m_document.Lines()[i]);
        } else {
            gui.TextColored(LineColor(m_document.Lines()[i]), m_document.Lines()[i]);
        }
    }
    // Stands for the rows below, so the scroll range matches the full document: 1000 lines with
    // end at 74 leave 926 rows.
    if (end < m_document.Lines().size()) gui.Dummy({1.0f, static_cast<float>(m_document.Lines().size() - end) * pitch - gui.style.itemSpacingY});
    gui.EndChild();
    gui.End();

    gui.Begin("##TextStatus", {0.0f, h - 24.0f, w, 24.0f}, 1 | 2);
    gui.TextDisabled(StatusText());
    gui.End();
}

}  // namespace zorv::editor
