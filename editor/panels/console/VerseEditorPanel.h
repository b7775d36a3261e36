#pragma once
// The "Verse" dock window: a workbench for verse scripts. Check compiles the
// source without running it, Reload loads it into a live host (globals kept
// by name), Run calls one function by name; the host's step budget stops a
// runaway script inside the frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"
#include "verse/VerseNativeRegistry.h"
#include "verse/VerseScriptHost.h"
#include "verse/VerseValue.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class VerseEditorPanel : public EditorPanel {
public:
    static constexpr size_t kSourceBytes = 16384;
    static constexpr size_t kFunctionBytes = 128;
    static constexpr size_t kMaxOutputLines = 256;

    struct DiagnosticLine {
        bool info = false;
        std::string text;
    };
    struct OutputLine {
        bool ok = true;
        std::string text;
    };

    VerseEditorPanel();

    std::string_view Name() const override { return "Verse"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    void Draw(core::World& world, ui::Gui& gui);
    // Binds the ECS natives to `world` and adds the standard library, once.
    void EnsureDefaultNatives(core::World& world);

    bool Check();
    bool Reload();
    void Run(const std::string& functionName);
    void ClearOutput() { m_output.clear(); }
    void AddOutput(bool ok, std::string_view text);
    void SetDiagnostics(const std::vector<std::string>& messages, std::string_view successText);
    void SetSource(std::string_view text);
    std::string SourceText() const { return m_source.data(); }
    // Reads a source file named at the console: inside the current folder only, at most the buffer's size.
    bool LoadSourceFile(const std::string& path, std::string& why);
    static std::string FormatValue(const verse::Value& value);

    const std::vector<DiagnosticLine>& Diagnostics() const { return m_diagnostics; }
    const std::deque<OutputLine>& Output() const { return m_output; }
    std::string FunctionName() const { return m_function.data(); }
    bool Loaded() const { return m_host.vm != nullptr; }
    int ReloadCount() const { return m_host.reloadCount; }
    std::string StatusText() const;

private:
    const verse::NativeRegistry* m_compileNatives = nullptr;
    verse::ScriptHost m_host;
    verse::NativeRegistry m_registry;
    bool m_nativesRegistered = false;
    std::vector<DiagnosticLine> m_diagnostics;
    std::deque<OutputLine> m_output;
    uint64_t m_outputAdded = 0;  // lines ever added, so a command can tell which are its own
    std::array<char, kSourceBytes> m_source{};
    std::array<char, kFunctionBytes> m_function{};
};

}  // namespace zorv::editor
