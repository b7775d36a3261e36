/*
 * Draws the live-coding window and answers its console commands, both through the same reload
 * methods. Start creates the plug-in provider and Bind stores plain pointers to it and to the Lua
 * engine. The engine pointer is fetched again by the context Draw and by each "editor.livecoding"
 * call, since the reload and report methods work on whatever was stored last. Provider and engine
 * are handled independently, so either half works while the other is missing.
 */
#include "editor/project/LiveCodingPanel.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Log.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorScripting.h"
#include "scripting/ScriptEngine.h"
#include "ui/Gui.h"

namespace zorv::editor {

using core::LogLevel;

namespace {
constexpr ui::Color kLoaded{0.45f, 0.85f, 0.45f, 1.0f};
constexpr ui::Color kNotLoaded{0.95f, 0.8f, 0.25f, 1.0f};
// Row texts are cut as the window's fixed buffers cut them.
constexpr size_t kRowText = 160;

// snprintf cuts the row to 159 characters plus the terminator, so a long path loses its end. Id 7
// with an empty path reads "[7] (unnamed)".
std::string ScriptRow(uint32_t id, const std::string& path) {
    char text[kRowText];
    std::snprintf(text, sizeof(text), "[%u] %s", id, path.empty() ? "(unnamed)" : path.c_str());
    return text;
}

// Allowing digits only rules out the signs and leading blanks that strtoul would take. Ten digits
// are enough for the largest id, 4294967295; 4294967296 passes the length test but fails the range
// test. On failure `id` is left untouched.
bool ParseId(const std::string& text, uint32_t& id) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value > 0xFFFFFFFFul) return false;
    id = static_cast<uint32_t>(value);
    return true;
}
}  // namespace

// The panel owns the provider through m_ownedProvider, while m_provider merely points at it, so
// Bind can later put another provider in its place without handing over ownership.
void LiveCodingPanel::Start(EditorContext& context) {
    m_ownedProvider = std::make_unique<DllLiveCodingProvider>(context.PluginPath());
    Bind(m_ownedProvider.get(), context.Scripting().Lua());
}

void LiveCodingPanel::Bind(ILiveCodingProvider* provider, scripting::ScriptEngine* scripts) {
    m_provider = provider;
    m_scripts = scripts;
}

// Reloading and loading scripts go through this check, which covers both a missing engine and one
// that has not been initialized.
scripting::ScriptEngine* LiveCodingPanel::ReadyScripts() const {
    return m_scripts && m_scripts->IsInitialized() ? m_scripts : nullptr;
}

void LiveCodingPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    // Stored in the member rather than passed on, because the row buttons reach the engine through
    // ReloadScript and ReloadAllScripts, which read m_scripts.
    m_scripts = context.Scripting().Lua();
    Draw(gui);
}

// Early returns below end the script half only; the provider half has been drawn by then.
void LiveCodingPanel::Draw(ui::Gui& gui) {
    if (m_provider) {
        gui.Text(m_provider->Name());
        gui.TextColored(m_provider->IsLoaded() ? kLoaded : kNotLoaded, m_provider->Status());
        // The outcome shows in the status line from the next frame.
        if (gui.SizedButton("Reload", {110.0f, 24.0f})) (void)m_provider->Reload();
    } else {
        gui.TextColored(kNotLoaded, "No native live-coding provider is configured.");
        gui.TextWrapped("Bind a provider via `EditorApp::Initialize` to enable hot-reload. The shipped DllLiveCodingProvider "
                        "loads `libZorvEditorPlugin.so` from the editor's folder; engine-core changes still need the programs "
                        "rebuilt (`./run.sh` builds them, see README.md).");
    }
    gui.Separator();
    gui.Text("Lua scripting");
    gui.Separator();

    if (!m_scripts) {
        gui.TextDisabled("(no ScriptEngine wired)");
        return;
    }
    if (!m_scripts->IsInitialized()) {
        gui.TextDisabled("(ScriptEngine not initialized)");
        return;
    }
    // Taken once: a reload below must not change the rows of this frame.
    const std::vector<uint32_t> ids = m_scripts->GetLoadedScriptIds();
    char heading[kRowText];
    std::snprintf(heading, sizeof(heading), "Loaded scripts: %u", static_cast<unsigned>(ids.size()));
    gui.Text(heading);
    if (ids.empty()) {
        gui.TextDisabled("  (none \u2014 load a Lua script via gameplay code or the REPL)");
        return;
    }
    gui.SameLine(220.0f);
    if (gui.SizedButton("Reload All", {100.0f, 22.0f})) (void)ReloadAllScripts();
    gui.Separator();
    for (const uint32_t id : ids) {
        // Every row's button has the same label, so the script id is pushed to tell them apart.
        // The matching PopId must run for each row.
        gui.PushId(static_cast<int>(id));
        gui.Text(ScriptRow(id, m_scripts->GetScriptPath(id)));
        // The 80 units leave room for the 70 wide button and a gap of 10.
        gui.SameLine(gui.GetAvailableRegion().x - 80.0f);
        if (gui.SizedButton("Reload", {70.0f, 20.0f})) (void)ReloadScript(id);
        gui.PopId();
    }
}

// Goes on after a failure, so total is always reloaded plus failed. Without a ready engine the
// counts stay zero and nothing is logged; with a ready engine and no scripts the log line reads
// 0/0. Reasons for single failures are not logged here, unlike in ReloadScript.
LiveCodingPanel::ReloadCounts LiveCodingPanel::ReloadAllScripts() {
    ReloadCounts counts;
    scripting::ScriptEngine* scripts = ReadyScripts();
    if (!scripts) return counts;
    for (const uint32_t id : scripts->GetLoadedScriptIds()) {
        ++counts.total;
        if (scripts->ReloadScript(id)) ++counts.reloaded;
        else ++counts.failed;
    }
    core::Log<"Editor">(LogLevel::Info, "LiveCoding: reloaded {}/{} scripts ({} failed)", counts.reloaded, counts.total, counts.failed);
    return counts;
}

// False means either that no engine is ready, which logs nothing, or that the reload failed, which
// logs the engine's last error as a warning.
bool LiveCodingPanel::ReloadScript(uint32_t id) {
    scripting::ScriptEngine* scripts = ReadyScripts();
    if (!scripts) return false;
    // Read before the reload, so both log lines name the script by the path it had when the reload
    // was asked for.
    const std::string path = scripts->GetScriptPath(id);
    if (scripts->ReloadScript(id)) {
        core::Log<"Editor">(LogLevel::Info, "LiveCoding: reloaded script '{}'", path);
        return true;
    }
    core::Log<"Editor">(LogLevel::Warning, "LiveCoding: failed to reload '{}': {}", path, scripts->GetLastError());
    return false;
}

std::string LiveCodingPanel::StatusReport() const {
    if (!m_provider) return "No native live-coding provider is configured.";
    return std::string(m_provider->Name()) + ": " + std::string(m_provider->Status()) +
           (m_provider->IsLoaded() ? " (loaded)" : " (not loaded)");
}

// The two guard texts match those in the window. Console actions return this list when
// ReadyScripts gives null, which works because both test the same two conditions. Two scripts read
// "Loaded scripts: 2: [1] a.lua, [4] b.lua"; with none the text ends after the 0.
std::string LiveCodingPanel::ScriptList() const {
    if (!m_scripts) return "(no ScriptEngine wired)";
    if (!m_scripts->IsInitialized()) return "(ScriptEngine not initialized)";
    const std::vector<uint32_t> ids = m_scripts->GetLoadedScriptIds();
    std::string text = "Loaded scripts: " + std::to_string(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) text += (i == 0 ? ": " : ", ") + ScriptRow(ids[i], m_scripts->GetScriptPath(ids[i]));
    return text;
}

// The handlers capture this panel by pointer, so the commands must not be run after the panel is
// gone.
std::vector<EditorConsoleCommand> LiveCodingPanel::ConsoleCommands() {
    EditorConsoleCommand reload{"live.coding.reload", "Reload the editor plug-in (libZorvEditorPlugin.so) via the Live Coding provider.",
                                [this](EditorContext&, const std::vector<std::string>&) -> std::string {
                                    if (!m_provider) return "live.coding.reload: provider missing";
                                    const bool ok = m_provider->Reload();
                                    return std::string("live.coding.reload: ") + (ok ? "ok" : "failed") + " (status: " +
                                           std::string(m_provider->Status()) + ")";
                                },
                                {}};
    // Captured by value below, since the handler runs long after this local has ended.
    const std::string usage = "usage: editor.livecoding reload | status | scripts | load <script.lua> | reloadall | reloadscript <id>";
    EditorConsoleCommand window{
        "editor.livecoding",
        "The Live Coding window: reload presses the plug-in's Reload, status shows its line, scripts lists the Lua "
        "scripts, load <script.lua> loads one into the editor's engine, reloadall and reloadscript <id> press Reload All "
        "and a row's Reload.",
        [this, usage](EditorContext& context, const std::vector<std::string>& args) -> std::string {
            // The engine the window draws next frame.
            m_scripts = context.Scripting().Lua();
            // A call without arguments gives an empty action, which matches no branch and ends at
            // the usage text. So does a known action with the wrong number of arguments.
            const std::string action = args.empty() ? std::string() : args[0];
            if (action == "reload" && args.size() == 1) {
                // StatusReport already has the wording for a missing provider, so the answer is
                // the same one that `status` gives.
                if (!m_provider) return StatusReport();
                (void)m_provider->Reload();
                return StatusReport();
            }
            if (action == "status" && args.size() == 1) return StatusReport();
            if (action == "scripts" && args.size() == 1) return ScriptList();
            if (action == "reloadall" && args.size() == 1) {
                if (!ReadyScripts()) return ScriptList();
                const ReloadCounts counts = ReloadAllScripts();
                return "reloaded " + std::to_string(counts.reloaded) + "/" + std::to_string(counts.total) + " scripts (" +
                       std::to_string(counts.failed) + " failed)";
            }
            if (action == "reloadscript" && args.size() == 2) {
                scripting::ScriptEngine* scripts = ReadyScripts();
                uint32_t id = 0;
                if (!scripts) return ScriptList();
                // ParseId comes first, so `id` is used only once it holds a parsed number. An
                // empty path is taken to mean that the engine has no such script.
                if (!ParseId(args[1], id) || scripts->GetScriptPath(id).empty()) return "no script " + args[1];
                return ReloadScript(id) ? "reloaded " + ScriptRow(id, scripts->GetScriptPath(id))
                                        : "not reloaded: " + std::string(scripts->GetLastError());
            }
            if (action == "load" && args.size() == 2) {
                scripting::ScriptEngine* scripts = ReadyScripts();
                if (!scripts) return ScriptList();
                // A script named at the console is the project's and stays inside it, as other console paths do.
                const std::string path = ConsoleProjectPath(args[1]);
                // An empty reason means the path is accepted. The check runs on the converted
                // path, the same string that LoadScript receives, and before the engine sees it.
                if (const std::string why = ConsolePathRefusal(path); !why.empty()) return "refused: " + why;
                const uint32_t id = scripts->LoadScript(path);
                if (id == scripting::kInvalidScriptId) return "not loaded: " + std::string(scripts->GetLastError());
                // Answers with the path as it was typed, not the converted one.
                return "loaded " + ScriptRow(id, args[1]);
            }
            return usage;
        },
        {}};
    return {std::move(reload), std::move(window)};
}

}  // namespace zorv::editor
