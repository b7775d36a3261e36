#pragma once
// The whole-window text viewer's view: its document (TextDocument, one plain
// text file as lines) with a line gutter, line-based colouring, a caret, the
// find bar, saving and a hand-over to an external editor. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/content/TextDocument.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/registry/EditorPanel.h"
#include "ui/UIDrawContext.h"

namespace zorv::ui {
struct GuiInput;
}

namespace zorv::editor {

// A file that cannot be read opens an untitled document showing placeholder lines.
class TextViewer : public AssetEditorScreen {
public:
    // The values of TextLanguage.
    static constexpr uint8_t kSyntaxPlain = 0, kSyntaxLua = 1, kSyntaxShader = 2, kSyntaxJson = 3;
    // Files over this are not shown; over a tenth of it a warning says editing may be slow.
    static constexpr uint64_t kMaxFileBytes = 10ull << 20;

    TextViewer() : AssetEditorScreen(asset::AssetType::Unknown) {}
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::TextViewer); }
    std::string DisplayName() const override { return "Text File"; }
    // Never saves first: the viewer only edits files that exist.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    // A save refused since the last frame is also said in a toast.
    void Draw(EditorContext& context, ui::Gui& gui) override;

    void Open(const std::string& path);
    // Reads the file again in place of the lines.
    void LoadFile();
    // False (logged) when the write failed, the file is write-protected, or the
    // lines are the placeholder of a file that was not read; the document then stays dirty.
    bool Save();
    void Draw(ui::Gui& gui) override;
    // The frame's keys and typed text, as Draw applies them; `chordsOnly`
    // (a field has the keyboard) takes only Ctrl+S and Ctrl+F.
    void HandleInput(const ui::GuiInput& input, bool chordsOnly = false);

    void FindNext();
    void Replace();
    // The number of replacements (logged).
    size_t ReplaceAll();
    // Shown, its find field takes what is typed next (Draw opens it for typing).
    void ToggleFindBar() { m_findOpening = m_findBarShown = !m_findBarShown; }
    void SetFindText(const std::string& text);
    void SetReplaceText(const std::string& text);
    void SetCursor(uint32_t line, int32_t column);
    // Starts the external editor on the file (argument vector, no shell); false when it did not start.
    bool OpenInExternalEditor() const;
    // "code" unless the editor preferences name another ("externalEditor").
    static std::string ExternalEditorCommand();

    ui::Color LineColor(const std::string& line) const;
    // "Ln %d, Col %d | %s | %zu lines | %s", then " | Not saved: <cause>"
    // while the last save failed.
    std::string StatusText() const;

    const std::vector<std::string>& Lines() const { return m_document.Lines(); }
    uint32_t CursorLine() const { return m_cursorLine; }
    int32_t CursorColumn() const { return m_cursorColumn; }
    int32_t FoundLine() const { return m_foundLine; }
    uint8_t Syntax() const { return m_syntax; }
    bool IsFindBarShown() const { return m_findBarShown; }
    // True while the lines stand for a file that could not be shown.
    bool IsPlaceholder() const { return m_document.IsPlaceholder(); }

    // "editor.text": drives the open viewer as its buttons and keys would.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    bool WriteDocument(std::string& bytes, std::string& why) const override;
    bool ReadDocument(const std::string& file, const std::string& bytes, std::string& why) override;
    uint64_t MaxDocumentBytes() const override { return kMaxFileBytes; }
    bool CanSave(std::string& why) const override;
    void NewDocument() override;
    void OnOpened() override;
    void OnSaved() override;

private:
    void RefuseSave(const std::string& cause);
    void InsertText(const std::string& text);
    void SplitLine();
    void Backspace();
    void DeleteForward();
    std::string FindText() const { return m_findText.data(); }

    std::string m_opening;  // the path of the last open, read or not
    std::string m_fileName;
    TextDocument m_document;
    uint32_t m_cursorLine = 0;
    int32_t m_cursorColumn = 0;
    bool m_findBarShown = false;
    bool m_findOpening = false;  // shown by the event being handled: its field is to take the keyboard
    std::array<char, 256> m_findText{};
    std::array<char, 256> m_replaceText{};
    int32_t m_foundLine = -1;
    std::string m_saveFailure;  // the cause of the last failed save, until a save or open
    bool m_saveFailureToShow = false;
    uint8_t m_syntax = kSyntaxPlain;
};

}  // namespace zorv::editor
