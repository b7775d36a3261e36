/*
 * Edits, compiles and runs one Verse script held in a fixed-size source field. Check compiles the
 * text only to report errors, Reload loads it into the host, and Run calls a function of what the
 * host has loaded, so edits take effect in Run only after a Reload. Compile results replace the
 * diagnostics list, while printed text and call results gather in a bounded output list. The
 * window's buttons and the editor.verse verbs work on the same fields and lists, and both bind the
 * native functions to a world before they compile.
 */
#include "editor/panels/console/VerseEditorPanel.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/Log.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"
#include "verse/VerseCompileSource.h"
#include "verse/VerseEcsBindings.h"
#include "verse/VerseStandardLibrary.h"

namespace zorv::editor {

namespace {
constexpr ui::Color kErrorColour{0.95f, 0.35f, 0.35f, 1.0f};
constexpr ui::Vec2 kButtonSize{90.0f, 22.0f};

// Puts "; " between entries for one-line replies: "a" and "b" become "a; b", and an empty list
// gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "; ") + line;
    return joined;
}
}  // namespace

// Copies the four letters without a terminator, so the name's end relies on the array being
// zero-filled beforehand.
VerseEditorPanel::VerseEditorPanel() { std::memcpy(m_function.data(), "Main", 4); }

// Does nothing once a registry is in place, so it can be called on every frame and before every
// verb. Check uses m_compileNatives and the host uses its own pointer; both are set to the same
// registry, so code that passes Check meets the same natives in Reload.
void VerseEditorPanel::EnsureDefaultNatives(core::World& world) {
    if (m_nativesRegistered || m_compileNatives) return;
    verse::RegisterEcsBindings(m_registry, world);
    // The callback captures this panel, so script prints land in the output list while the call is
    // still running, ahead of the result line that Run adds.
    verse::RegisterStandardLibrary(m_registry, [this](const std::string& text) { AddOutput(true, text); });
    m_compileNatives = &m_registry;
    m_host.registry = &m_registry;
    m_nativesRegistered = true;
}

void VerseEditorPanel::AddOutput(bool ok, std::string_view text) {
    // A script can print without end: each line is bounded, and so is the list.
    m_output.push_back({ok, BoundConsoleText(text)});
    // Goes up even when the trim below drops a line, which lets the run verb work out how many
    // lines a call added.
    ++m_outputAdded;
    while (m_output.size() > kMaxOutputLines) m_output.pop_front();
}

// No messages means success, shown as a single info line. The old list is dropped either way, so
// the window shows the latest Check or Reload only.
void VerseEditorPanel::SetDiagnostics(const std::vector<std::string>& messages, std::string_view successText) {
    m_diagnostics.clear();
    if (messages.empty()) {
        m_diagnostics.push_back({true, std::string(successText)});
        return;
    }
    for (const std::string& message : messages) m_diagnostics.push_back({false, BoundConsoleText(message)});
}

void VerseEditorPanel::SetSource(std::string_view text) {
    CopyToFixedBuffer(m_source, text);
}

bool VerseEditorPanel::LoadSourceFile(const std::string& path, std::string& why) {
    // The reason doubles as the state: each later step runs only while it is empty, and the first
    // refusal is the one reported. A missing text always sets a reason, so the search for a NUL
    // and the copy below have a text to read. On failure the source field keeps what it had.
    why = ConsolePathRefusal(path);
    std::optional<std::string> text;
    // Refused rather than cut: a silently shortened script would compile as something else.
    if (why.empty()) text = platform::ReadRegularFile(path, kSourceBytes - 1, &why);
    if (why.empty() && !text) why = "the file could not be read";
    // The field ends at its first NUL: a file holding one would run cut short.
    if (why.empty() && text->find('\0') != std::string::npos) why = "the file holds a NUL byte";
    if (!why.empty()) {
        core::Log<"Editor">(core::LogLevel::Warning, "Failed to load verse source {}: {}", path, why);
        return false;
    }
    SetSource(*text);
    core::Log<"Editor">(core::LogLevel::Info, "Verse source loaded from {} ({} bytes)", path, text->size());
    return true;
}

bool VerseEditorPanel::Check() {
    verse::CompileResult compiled = verse::CompileSource(SourceText(), m_compileNatives);
    std::vector<std::string> messages;
    // Gathers the errors in the order of the compile stages. The list holds pointers, so the three
    // vectors are not copied to be walked.
    for (const auto* list : {&compiled.parseErrors, &compiled.typeErrors, &compiled.codegenErrors}) {
        messages.insert(messages.end(), list->begin(), list->end());
    }
    SetDiagnostics(messages, "Compiled OK.");
    return messages.empty();
}

bool VerseEditorPanel::Reload() {
    // Read before the host reloads, since the reload can change the answer; it decides between
    // "Loaded OK." and "Reloaded OK.".
    const bool wasLoaded = Loaded();
    verse::LoadResult result = m_host.Reload(SourceText());
    SetDiagnostics(result.errors, wasLoaded ? "Reloaded OK." : "Loaded OK.");
    return result.ok;
}

// Adds exactly one line of its own, after whatever the function printed: "Main => 3" for an Int
// result of 3, or the name and the error. Callers check Loaded() first.
void VerseEditorPanel::Run(const std::string& functionName) {
    verse::ExecResult result = m_host.Call(functionName, {});
    if (result.ok) AddOutput(true, functionName + " => " + FormatValue(result.value));
    else AddOutput(false, functionName + ": " + result.error);
}

std::string VerseEditorPanel::FormatValue(const verse::Value& value) {
    switch (value.kind) {
        case verse::ValueKind::Int: return std::to_string(value.intValue);
        case verse::ValueKind::Float: {
            // Sized for the largest double in "%f" (309 digits and six decimals).
            char text[400];
            // A sign, 309 digits, the point, six decimals and the terminator come to 318 bytes,
            // within the 400. A value of 1.5 reads "1.500000".
            std::snprintf(text, sizeof(text), "%f", value.floatValue);
            return text;
        }
        case verse::ValueKind::Logic: return value.logicValue ? "true" : "false";
        // The quotes tell the string "5" from the number 5; the text inside is not escaped.
        case verse::ValueKind::String: return "\"" + value.Text() + "\"";
        case verse::ValueKind::Void: return "void";
        default: return "?";
    }
}

std::string VerseEditorPanel::StatusText() const {
    return "reloads: " + std::to_string(m_host.reloadCount) + (Loaded() ? "  [loaded]" : "  [unloaded]");
}

void VerseEditorPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    core::World* world = context.World();
    // Without a world there is nothing to bind the natives to, so neither the source field nor the
    // buttons are drawn.
    if (!world) {
        gui.TextDisabled("No world.");
        return;
    }
    Draw(*world, gui);
}

void VerseEditorPanel::Draw(core::World& world, ui::Gui& gui) {
    // Comes before the buttons, so a Check or Reload clicked on the first frame already has the
    // natives.
    EnsureDefaultNatives(world);
    gui.Text("Verse Editor");
    gui.TextDisabled("Verse-inspired scripting. Check -> Reload -> Run.");
    gui.Separator();

    const ui::Vec2 available = gui.GetAvailableRegion();
    gui.InputTextMultiline("##verseSrc", m_source.data(), static_cast<uint32_t>(m_source.size()),
                           {available.x, available.y * 0.45f});

    // The row's buttons stand as tall as its field, so the next row starts below both.
    const float s = gui.uiScale * gui.dpiScale;
    // At a combined scale of 1.5 the buttons are 135 wide and the name field 240; the height is
    // the larger of 22 and the style's frame height.
    const ui::Vec2 button{kButtonSize.x * s, std::max(kButtonSize.y, gui.style.frameHeight)};
    // The buttons act before the lists below are drawn, so their results appear in the same frame.
    if (gui.SizedButton("Check", button)) (void)Check();
    gui.SameLine();
    if (gui.SizedButton("Reload", button)) (void)Reload();
    gui.SameLine();
    gui.SetNextItemWidth(160.0f * s);
    gui.InputText("fn", m_function.data(), static_cast<uint32_t>(m_function.size()));
    gui.SameLine();
    if (gui.SizedButton("Run", button) && Loaded()) Run(FunctionName());
    gui.SameLine();
    if (gui.SizedButton("Clear", button)) ClearOutput();

    gui.TextDisabled(StatusText());

    gui.Separator();
    gui.Text("Diagnostics");
    gui.BeginChild("##verseDiag", {gui.GetAvailableRegion().x, 90.0f}, true);
    for (const DiagnosticLine& line : m_diagnostics) {
        if (line.info) gui.TextDisabled(line.text);
        else DrawConsoleText(gui, &kErrorColour, line.text);
    }
    gui.EndChild();

    gui.Text("Output");
    // Takes all the space that is left, so it has to remain the last item.
    gui.BeginChild("##verseOut", gui.GetAvailableRegion(), true);
    for (const OutputLine& line : m_output) DrawConsoleText(gui, line.ok ? nullptr : &kErrorColour, line.text);
    gui.EndChild();
}

std::vector<EditorConsoleCommand> VerseEditorPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Check and Reload compile against the natives the window binds on its first draw.
    const auto bindNatives = [this](const Call& call) {
        if (core::World* world = call.context.World()) EnsureDefaultNatives(*world);
    };
    const auto diagnostics = [this] {
        std::vector<std::string> lines;
        for (const DiagnosticLine& line : m_diagnostics) lines.push_back(line.text);
        return JoinLines(lines);
    };
    AssetEditorVerbTable table;
    table.command = "editor.verse";
    table.unknownReply = [bindNatives](const Call& call) {
        bindNatives(call);
        return call.usage;
    };
    table.verbs = {
        {"source", "<code>",
         [this, bindNatives, diagnostics](const Call& call) -> std::string {
             bindNatives(call);
             // The first argument is the verb itself, so the rest starts one further on. Here it
             // only shows whether any code was given; the code comes from Typed().
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (rest.empty()) return "usage: editor.verse source <code>";
             const std::string code = call.Typed();
             // Refused rather than cut, as a loaded file is.
             if (code.size() >= kSourceBytes) return "source refused: longer than " + std::to_string(kSourceBytes - 1) + " bytes";
             SetSource(code);
             return "source set (" + std::to_string(SourceText().size()) + " bytes)";
         }},
        {"load", "<file>",
         [this, bindNatives, diagnostics](const Call& call) -> std::string {
             bindNatives(call);
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (rest.size() != 1) return "usage: editor.verse load <file>";
             std::string why;
             if (!LoadSourceFile(ConsoleProjectPath(rest[0]), why)) return "error: " + why;
             return "loaded " + rest[0] + " (" + std::to_string(SourceText().size()) + " bytes)";
         }},
        {"check", "",
         [this, bindNatives, diagnostics](const Call& call) -> std::string {
             bindNatives(call);
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (!(rest.empty())) return call.usage;
             const bool ok = Check();
             // Diagnostics hold the success line or the errors, so the reply is "Compiled OK." or,
             // with two errors, "error: first; second".
             return (ok ? "" : "error: ") + diagnostics();
         }},
        {"reload", "",
         [this, bindNatives, diagnostics](const Call& call) -> std::string {
             bindNatives(call);
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (!(rest.empty())) return call.usage;
             const bool ok = Reload();
             return (ok ? "" : "error: ") + diagnostics() + " (" + StatusText() + ")";
         }},
        {"run", "[function]",
         [this, bindNatives, diagnostics](const Call& call) -> std::string {
             bindNatives(call);
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (!(rest.size() <= 1)) return call.usage;
             const std::string function = rest.empty() ? FunctionName() : rest[0];
             // Leaves at least one byte for the terminator, which the copy below does not write.
             if (function.size() >= kFunctionBytes) return "error: the function name is too long";
             if (!rest.empty()) {
                 // Zeroed first, or "Go" written over "Main" would read "Goin". The name stays in
                 // the field, so the Run button and a later run without a name use it too.
                 m_function.fill('\0');
                 std::memcpy(m_function.data(), function.data(), function.size());
             }
             if (!Loaded()) return "error: nothing is loaded";
             // With a full list, two prints and a result raise the count by 3 while the list's
             // size does not change, so the count is what finds the last three lines.
             const uint64_t before = m_outputAdded;
             Run(function);
             // What the call printed and its result, as far as the list still holds them.
             const size_t added = static_cast<size_t>(std::min<uint64_t>(m_outputAdded - before, m_output.size()));
             std::vector<std::string> lines;
             for (size_t i = m_output.size() - added; i < m_output.size(); ++i) lines.push_back(m_output[i].text);
             // Run has just added its result as the last line, so back() exists and its flag tells
             // whether the call itself succeeded.
             return (m_output.back().ok ? "" : "error: ") + JoinLines(lines);
         }},
        {"clear", "",
         [this, bindNatives, diagnostics](const Call& call) -> std::string {
             bindNatives(call);
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (!(rest.empty())) return call.usage;
             ClearOutput();
             return "output cleared";
         }},
        {"status", "",
         [this, bindNatives, diagnostics](const Call& call) -> std::string {
             bindNatives(call);
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (!(rest.empty())) return call.usage;
             return StatusText();
         }},
    };
    return {WindowVerbCommand(std::move(table), "The Verse window")};
}

}  // namespace zorv::editor
