/*
 * Collects the tools that subsystems register and answers the shell's lookups from those lists. A
 * refused tool is turned away before its menu entries and commands are added. Orders are worked
 * out late: a new window or menu entry only clears a flag, and the next getter call runs the names
 * through OrderByAfter and keeps the result, so a tool may follow one registered after it.
 * Commands that share a name run through one dispatcher, which picks by the first argument. Start
 * is meant for the filled lists, as it walks them directly.
 */
#include "editor/shell/registry/EditorRegistry.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/RegistrationRefusals.h"
#include "editor/shell/registry/ConsolePath.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/AfterOrder.h"

namespace zorv::editor {

using core::LogLevel;

// Shared last step of ListDockWindow and RegisterPanel, and what keeps window names unique in
// m_dockWindows. OrderDockWindows relies on that when it looks a slot up by name.
bool EditorRegistry::PlaceDockWindow(std::string_view name, DockWindowPlace place, bool withPanel, const std::string& registeredAt) {
    const auto listed = std::find_if(m_dockWindows.begin(), m_dockWindows.end(), [&](const auto& slot) { return slot.name == name; });
    if (listed != m_dockWindows.end()) {
        // Only a panel for a window listed without one takes over its place.
        if (!withPanel || FindPanel(name)) {
            core::RefuseRegistration(fmt::format("EditorRegistry: window '{}' ({}) not registered: the window at {} holds its name",
                                                 name, registeredAt, listed->registeredAt));
            return false;
        }
        // The whole old slot goes, so the section, names to follow and source place given to
        // ListDockWindow are replaced by the panel's, not merged with them. The iterator is dead
        // from here on.
        m_dockWindows.erase(listed);
    }
    m_dockWindows.push_back({std::string(name), std::string(place.drawnAfter), place.menu.section, std::string(place.menu.after),
                             std::string(place.menu.anchor), registeredAt});
    // One flag covers both the drawing order and the Window menu, since OrderDockWindows rebuilds
    // the two together.
    m_dockOrderKnown = false;
    return true;
}

bool EditorRegistry::ListDockWindow(std::string_view name, DockWindowPlace place, core::SourcePlace where) {
    const std::string registeredAt = core::RegisteredAt(where.file_name(), where.line());
    if (name.empty()) {
        core::RefuseRegistration(fmt::format("EditorRegistry: window ({}) not registered: it has no name", registeredAt));
        return false;
    }
    return PlaceDockWindow(name, place, false, registeredAt);
}

// Each check that can refuse comes before the first change to the registry, so a refused panel
// leaves no slot, menu entry or command behind. A null panel is refused without a log line.
bool EditorRegistry::RegisterPanel(std::unique_ptr<EditorPanel> panel, DockWindowPlace place, core::SourcePlace where) {
    if (!panel) return false;
    const std::string name(panel->Name());
    const std::string registeredAt = core::RegisteredAt(where.file_name(), where.line());
    if (name.empty()) {
        core::RefuseRegistration(fmt::format("EditorRegistry: panel ({}) not registered: it has no name", registeredAt));
        return false;
    }
    if (FindPanel(name)) {
        const auto held = std::find_if(m_dockWindows.begin(), m_dockWindows.end(), [&](const auto& slot) { return slot.name == name; });
        core::RefuseRegistration(fmt::format("EditorRegistry: panel '{}' ({}) not registered: the panel at {} holds its name", name,
                                             registeredAt, held == m_dockWindows.end() ? "?" : held->registeredAt));
        return false;
    }
    // Must run before the panel joins m_panels: PlaceDockWindow calls FindPanel to tell a bare
    // listed window from one that has its panel, and would otherwise find this very panel and
    // refuse the takeover.
    if (!PlaceDockWindow(name, place, true, registeredAt)) return false;
    // A menu entry refused as a duplicate is logged and dropped by AddMenuEntry; the panel itself
    // still registers.
    for (EditorMenuEntry& entry : panel->MenuEntries()) AddMenuEntry(std::move(entry));
    for (EditorConsoleCommand& command : panel->ConsoleCommands()) AddConsoleCommand(std::move(command));
    m_panels.push_back(std::move(panel));
    return true;
}

bool EditorRegistry::HasDockWindow(std::string_view name) const {
    return std::any_of(m_dockWindows.begin(), m_dockWindows.end(), [&](const auto& slot) { return slot.name == name; });
}

// The returned reference is to the cached list, whose contents are replaced on the first call
// after another window is registered.
const std::vector<std::string>& EditorRegistry::DockWindowNames() const {
    if (!m_dockOrderKnown) OrderDockWindows();
    return m_drawOrder;
}

const std::vector<WindowMenuItem>& EditorRegistry::WindowMenuItems() const {
    if (!m_dockOrderKnown) OrderDockWindows();
    return m_windowMenu;
}

namespace {

// Ends a log line with the reason a name could not be ordered. `none` finishes the unknown case
// for the caller's list: with after "Foo" and "no dock window is" it gives "it follows 'Foo',
// which no dock window is".
std::string DockOrderCause(const AfterLeftOut& left, std::string_view none) {
    switch (left.cause) {
        case AfterLeftOut::Cause::UnknownAfter: return "it follows '" + left.after + "', which " + std::string(none);
        case AfterLeftOut::Cause::AfterLeftOut: return "it follows '" + left.after + "', which is left out";
        case AfterLeftOut::Cause::Loop: return "it follows '" + left.after + "' in a loop";
    }
    return {};
}

}  // namespace

// Rebuilds both cached orders from the slots. It is const because the getters call it on demand,
// which is why the caches and their flag are mutable.
void EditorRegistry::OrderDockWindows() const {
    m_dockOrderKnown = true;
    std::vector<AfterLink> drawn;
    for (const DockWindowSlot& slot : m_dockWindows) drawn.push_back({slot.name, slot.drawnAfter});
    AfterOrder order = OrderByAfter(drawn);
    m_drawOrder = std::move(order.placed);
    // Windows that could not be ordered are still appended, so a wrong name to follow costs a
    // window its position but not its drawing.
    for (const AfterLeftOut& left : order.leftOut) {
        ReportOnce("window '" + left.name + "' drawn after the others: " + DockOrderCause(left, "no dock window is"));
        m_drawOrder.push_back(left.name);
    }
    // The anchor is checked against every dock window, whatever its section, and a missing one is
    // only reported: the menu row below still carries it.
    for (const DockWindowSlot& slot : m_dockWindows) {
        if (!slot.anchor.empty() && !HasDockWindow(slot.anchor))
            ReportOnce("window '" + slot.name + "' docks beside '" + slot.anchor + "', which no dock window is: it opens in the first leaf");
    }
    m_windowMenu.clear();
    for (size_t section = 0; section < WindowMenuSectionTitles.size(); ++section) {
        std::vector<AfterLink> rows;
        // Only this section's rows are linked, so a `menuAfter` that names a window of another
        // section counts as unknown here, even though that window exists.
        for (const DockWindowSlot& slot : m_dockWindows)
            if (static_cast<size_t>(slot.section) == section) rows.push_back({slot.name, slot.menuAfter});
        const std::string title(WindowMenuSectionTitles[section]);
        const AfterOrder menu = OrderByAfter(rows);
        for (const std::string& name : menu.placed) {
            // The result is dereferenced unchecked: the placed names come from `rows`, which were
            // built from these same slots.
            const auto slot = std::find_if(m_dockWindows.begin(), m_dockWindows.end(), [&](const auto& s) { return s.name == name; });
            m_windowMenu.push_back({slot->name, slot->section, slot->anchor});
        }
        // Unlike the drawing order, the menu does not get its left-out rows appended; they are
        // only reported.
        for (const AfterLeftOut& left : menu.leftOut)
            ReportOnce("window '" + left.name + "' left out of Window > " + title + ": " +
                       DockOrderCause(left, "no window of that submenu is"));
    }
}

// The full message is the key. A later registration makes the orders be rebuilt, and a problem
// that persists with the same wording is then not logged again.
void EditorRegistry::ReportOnce(std::string problem) const {
    if (m_reported.insert(problem).second) core::Log<"Editor">(LogLevel::Warning, "EditorRegistry: {}", problem);
}

bool EditorRegistry::RegisterAssetEditor(uint8_t kind, std::unique_ptr<EditorAssetEditor> editor) {
    if (!editor) return false;
    if (kind == 0) {
        core::RefuseRegistration("EditorRegistry: asset editor not registered: kind 0 opens nothing");
        return false;
    }
    if (FindAssetEditor(kind)) {
        core::RefuseRegistration(fmt::format("EditorRegistry: asset editor for kind {} not registered: registered before", kind));
        return false;
    }
    for (EditorConsoleCommand& command : editor->ConsoleCommands()) AddConsoleCommand(std::move(command));
    // The raw pointer is taken before the move below empties `editor`. It stays good as
    // m_assetEditors grows, because the vector moves the owning pointers and not the editors.
    m_assetKinds.push_back({kind, editor.get()});
    m_assetEditors.push_back(std::move(editor));
    return true;
}

// Without a slot in m_assetKinds, FindAssetEditor cannot return a screen, but sitting in
// m_assetEditors it is started with the others and found by AssetEditorForMode.
void EditorRegistry::RegisterScreen(std::unique_ptr<EditorAssetEditor> screen) {
    if (!screen) return;
    for (EditorConsoleCommand& command : screen->ConsoleCommands()) AddConsoleCommand(std::move(command));
    m_assetEditors.push_back(std::move(screen));
}

// Start does not visit m_sceneData, so these objects get no start call from the registry.
void EditorRegistry::AddSceneData(std::unique_ptr<EditorSceneData> data) {
    if (!data) return;
    for (EditorConsoleCommand& command : data->ConsoleCommands()) AddConsoleCommand(std::move(command));
    m_sceneData.push_back(std::move(data));
}

void EditorRegistry::AddWindow(std::unique_ptr<EditorWindow> window) {
    if (!window) return;
    for (EditorMenuEntry& entry : window->MenuEntries()) AddMenuEntry(std::move(entry));
    for (EditorConsoleCommand& command : window->ConsoleCommands()) AddConsoleCommand(std::move(command));
    m_windows.push_back(std::move(window));
}

bool EditorRegistry::SetProjectBrowser(std::unique_ptr<EditorProjectBrowser> browser) {
    if (!browser) return false;
    if (m_projectBrowser) {
        core::RefuseRegistration("EditorRegistry: project browser not registered: registered before");
        return false;
    }
    m_projectBrowser = std::move(browser);
    return true;
}

void EditorRegistry::AddMenuEntry(EditorMenuEntry entry) {
    // A label is the name the other entries of its menu and slot follow: it is one entry's.
    const bool taken = std::any_of(m_menuEntries.begin(), m_menuEntries.end(), [&](const EditorMenuEntry& placed) {
        return placed.menu == entry.menu && placed.slot == entry.slot && placed.label == entry.label;
    });
    // The same label may appear again in another menu or another slot; only the three together
    // must be unique. OrderMenuEntries needs this to get from a label back to one entry.
    if (taken) {
        core::RefuseRegistration(fmt::format("EditorRegistry: menu entry '{}' of {}{} not registered: registered before",
                                             entry.label, entry.menu, entry.slot.empty() ? "" : " > " + entry.slot));
        return;
    }
    m_menuEntries.push_back(std::move(entry));
    m_menuOrderKnown = false;
}

const std::vector<EditorMenuEntry>& EditorRegistry::MenuEntries() const {
    if (!m_menuOrderKnown) OrderMenuEntries();
    return m_orderedMenuEntries;
}

// Orders each menu and slot pair separately, so `after` can only name a label of the same pair.
void EditorRegistry::OrderMenuEntries() const {
    m_menuOrderKnown = true;
    m_orderedMenuEntries.clear();
    // Each menu and slot on its own, in the order they first appear.
    std::vector<std::pair<std::string, std::string>> groups;
    for (const EditorMenuEntry& entry : m_menuEntries)
        if (std::find(groups.begin(), groups.end(), std::pair{entry.menu, entry.slot}) == groups.end())
            groups.emplace_back(entry.menu, entry.slot);
    for (const auto& group : groups) {
        // Named, not bound: clang before 16 cannot capture a structured binding in a lambda.
        const auto& menu = group.first;
        const auto& slot = group.second;
        std::vector<AfterLink> links;
        std::string lastUnnamed;
        for (const EditorMenuEntry& entry : m_menuEntries) {
            if (entry.menu != menu || entry.slot != slot) continue;
            // An entry with no `after` is chained to the previous such entry, which keeps those in
            // registration order. Entries that name one do not move the chain: for A, B after A,
            // then C, the links are A after nothing, B after A and C after A.
            links.push_back({entry.label, entry.after.empty() ? lastUnnamed : entry.after});
            if (entry.after.empty()) lastUnnamed = entry.label;
        }
        const AfterOrder order = OrderByAfter(links);
        for (const std::string& label : order.placed) {
            const auto entry = std::find_if(m_menuEntries.begin(), m_menuEntries.end(), [&](const EditorMenuEntry& e) {
                return e.menu == menu && e.slot == slot && e.label == label;
            });
            // Copied rather than moved, because m_menuEntries is the source for the next rebuild.
            m_orderedMenuEntries.push_back(*entry);
        }
        const std::string title = menu + (slot.empty() ? "" : " > " + slot);
        for (const AfterLeftOut& left : order.leftOut)
            ReportOnce("menu entry '" + left.name + "' left out of " + title + ": " +
                       DockOrderCause(left, "no entry of that menu is"));
    }
}

namespace {

// The words of `verb` ("prefab open", "set * texture": "*" is any one word) when
// `args` begins with them and names something after them; else 0.
size_t PathVerbLength(const std::vector<std::string>& args, const std::string& verb) {
    std::vector<std::string> words;
    for (size_t start = 0; start < verb.size();) {
        // For the last word find returns npos, which min cuts to the end of the verb; `start` then
        // passes the end and the loop stops. Repeated spaces give empty pieces, which are skipped.
        const size_t end = std::min(verb.find(' ', start), verb.size());
        if (end > start) words.push_back(verb.substr(start, end - start));
        start = end + 1;
    }
    // At least one argument must follow the verb. "set * texture" has three words, so {"set", "2",
    // "texture"} gives 0, while one more argument gives 3, the index where the path starts. The
    // check also keeps std::equal from reading past `args`.
    if (words.empty() || args.size() <= words.size()) return 0;
    const auto same = [](const std::string& pattern, const std::string& arg) { return pattern == "*" || pattern == arg; };
    return std::equal(words.begin(), words.end(), args.begin(), same) ? words.size() : 0;
}

// The command's paths pass the console's one path rule before its own code sees them:
// the words after the verb as one path, and each on its own for handlers that take one.
std::function<std::string(EditorContext&, const std::vector<std::string>&)> GuardPaths(EditorConsoleCommand& command) {
    // The verbs and the handler are moved out of the command, but the name is copied, since
    // AddConsoleCommand still reads it afterwards.
    return [name = command.name, verbs = std::move(command.pathVerbs), run = std::move(command.run)](
               EditorContext& context, const std::vector<std::string>& args) -> std::string {
        // The first verb that matches decides; later ones are not tried, so their order matters
        // when two could fit the same line.
        for (const std::string& verb : verbs) {
            const size_t skip = PathVerbLength(args, verb);
            if (skip == 0) continue;
            const std::string typed = JoinConsoleWords(args, skip);
            // RefuseConsolePath may rewrite the path it is given, so `typed` is kept to compare
            // with. A non-empty answer becomes the command's reply and the handler does not run.
            std::string path = typed;
            if (std::string refused = RefuseConsolePath(name, path); !refused.empty()) return refused;
            // Runs only when two or more words follow the verb, as a single word is already the
            // whole path checked above. Here only the refusal counts; any rewriting of `word` is
            // dropped.
            for (size_t i = skip; i < args.size() && args.size() > skip + 1; ++i) {
                std::string word = args[i];
                if (std::string refused = RefuseConsolePath(name, word); !refused.empty()) return refused;
            }
            // The typed path is the project's: the handler gets it led by the project folder,
            // the lead on its first word, so a path of several words keeps them.
            if (path == typed) break;
            std::vector<std::string> led = args;
            // Takes the text put in front of the typed path by the difference in length. If
            // "Maps/a" (6) became "Game/Maps/a" (11), the first 5 characters, "Game/", are set
            // before the first path word. This holds only while the rule adds at the front and
            // leaves the rest as typed.
            led[skip] = path.substr(0, path.size() - typed.size()) + led[skip];
            return run(context, led);
        }
        return run(context, args);
    };
}

}  // namespace

void EditorRegistry::AddConsoleCommand(EditorConsoleCommand command) {
    // Wrapped before the split below, so plain commands and words of shared ones get the same path
    // check.
    if (!command.pathVerbs.empty()) command.run = GuardPaths(command);
    if (command.word.empty()) {
        m_commands.push_back(std::move(command));
        return;
    }
    const std::string name = command.name;
    std::vector<EditorConsoleCommand>& words = m_wordCommands[name];
    EditorConsoleCommand* dispatcher = SharedDispatcher(name);
    if (!dispatcher) {
        // The first word to arrive under a name creates the one entry ConsoleCommands() shows for
        // it; the word's own handler stays in m_wordCommands.
        m_commands.push_back({name, command.help, SharedRun(name)});
    } else if (!m_unmatchedWords.count(name)) {
        // Without a declaration the help grows by each new word's text. A declared command keeps
        // its single help text.
        dispatcher->help += " " + command.help;
    }
    words.push_back(std::move(command));
}

// Works before or after the words are registered: an existing dispatcher has its help replaced,
// otherwise one is created. Merely having an entry in m_unmatchedWords stops later words from
// adding to the help, even if `unmatched` is empty.
void EditorRegistry::DeclareSharedCommand(const std::string& name, std::string help, UnmatchedWordReply unmatched) {
    m_unmatchedWords[name] = std::move(unmatched);
    (void)m_wordCommands[name];
    if (EditorConsoleCommand* dispatcher = SharedDispatcher(name)) {
        dispatcher->help = std::move(help);
    } else {
        m_commands.push_back({name, std::move(help), SharedRun(name)});
    }
}

std::function<std::string(EditorContext&, const std::vector<std::string>&)> EditorRegistry::SharedRun(const std::string& name) {
    // Captures the registry's address, so the registry must stay in place while the command can
    // run. The name is captured by value and the words are looked up per call, so words added
    // later are found too.
    return [this, name](EditorContext& context, const std::vector<std::string>& args) { return RunShared(name, context, args); };
}

EditorConsoleCommand* EditorRegistry::SharedDispatcher(const std::string& name) {
    const auto found = std::find_if(m_commands.begin(), m_commands.end(), [&](const auto& c) { return c.name == name; });
    // Points into m_commands, so it is good only until the next command is added.
    if (found != m_commands.end()) return &*found;
    return nullptr;
}

// The handler gets all the arguments, its own word included, so the verbs in `pathVerbs` must
// begin with that word too. If two entries share a word, the one registered first runs.
std::string EditorRegistry::RunShared(const std::string& name, EditorContext& context, const std::vector<std::string>& args) {
    const std::vector<EditorConsoleCommand>& shared = m_wordCommands[name];
    for (const EditorConsoleCommand& c : shared) {
        if (!args.empty() && args[0] == c.word) return c.run(context, args);
    }
    // Also reached with no arguments at all, so the reply function must cope with an empty list.
    // An empty function falls through to the usage line.
    if (const auto declared = m_unmatchedWords.find(name); declared != m_unmatchedWords.end() && declared->second)
        return declared->second(args);
    std::string usage = "usage: " + name;
    // For words "merge" and "split" of "editor.tool" this gives "usage: editor.tool merge ... |
    // split ...".
    for (size_t i = 0; i < shared.size(); ++i) usage += (i ? " | " : " ") + shared[i].word + " ...";
    return usage;
}

// Asset editors and screens start before panels, then windows, then the project browser. A Start
// must not register another tool into the list being walked, because growing the vector would
// invalidate the loop.
void EditorRegistry::Start(EditorContext& context) {
    for (const auto& editor : m_assetEditors) editor->Start(context);
    for (const auto& panel : m_panels) panel->Start(context);
    for (const auto& window : m_windows) window->Start(context);
    if (m_projectBrowser) m_projectBrowser->Start(context);
}

EditorPanel* EditorRegistry::FindPanel(std::string_view name) const {
    const auto it = std::find_if(m_panels.begin(), m_panels.end(), [&](const auto& panel) { return panel->Name() == name; });
    return it == m_panels.end() ? nullptr : it->get();
}

EditorAssetEditor* EditorRegistry::FindAssetEditor(uint8_t kind) const {
    for (const AssetEditorSlot& slot : m_assetKinds) {
        if (slot.kind == kind) return slot.editor;
    }
    return nullptr;
}

// Screens are searched along with the asset editors, and the first registered with that mode wins.
EditorAssetEditor* EditorRegistry::AssetEditorForMode(uint8_t mode) const {
    for (const auto& editor : m_assetEditors) {
        if (editor->UiMode() == mode) return editor.get();
    }
    return nullptr;
}

EditorWindow* EditorRegistry::WindowForMode(uint8_t mode) const {
    // Keeps a window whose UiMode() is 0 from being returned as a page.
    if (mode == 0) return nullptr;
    for (const auto& window : m_windows) {
        if (window->UiMode() == mode) return window.get();
    }
    return nullptr;
}

}  // namespace zorv::editor
