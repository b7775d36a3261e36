// The content browser's console: editor.content and editor.content.folders,
// each a table of words (AssetEditorVerbTable) as the asset editors' are;
// editor.assets for the Assets menu, editor.create and editor.browse.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "editor/panels/content/BrowserNames.h"
#include "editor/panels/content/ContentBrowser.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/asseteditors/NewAssetKinds.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/widgets/ConfirmDialog.h"
#include "platform/Clipboard.h"
#include "platform/FileSystem.h"
#include "project/ZorvdeckLauncher.h"

namespace zorv::editor {
namespace {

using browser::CountNodes;
using browser::FileNameOf;
using browser::Lower;
using browser::WithSlash;
using core::Log;
using core::LogLevel;
using Call = AssetEditorVerbCall;

// A console reply names at most this many folders.
constexpr std::size_t kMaxListedFolders = 200;

// A console open's reply: while an edited document's question waits, how to answer it.
std::string OpenReply(EditorContext& context, const std::string& path) {
    // A failed open is answered before the question check, so a waiting question is reported just
    // for an open that was accepted.
    if (!context.OpenAsset(path, false)) return "could not open " + path;
    return context.IsAskingToOpen() ? ConfirmDialog::AskingReply() : "opened " + path;
}

// Walks the tree depth first, each folder before its subfolders. All levels append to the same
// `out`, so the limit holds for the whole reply: once it is full, each level returns at its next
// child.
void ListNodes(const ContentBrowserFolderNode& node, const std::string& root, std::vector<std::string>& out) {
    for (const ContentBrowserFolderNode& child : node.children) {
        if (out.size() >= kMaxListedFolders) return;
        // Names are shown relative to the root: with root "Assets/", the child "Assets/Art/Trees/"
        // is listed as "Art/Trees/". A path that does not start with the root is shown whole.
        std::string shown = child.path.starts_with(root) ? child.path.substr(root.size()) : child.path;
        if (!child.packTitle.empty()) shown += " [" + child.packTitle + "]";
        out.push_back(std::move(shown));
        ListNodes(child, root, out);
    }
}

// The tree is bounded in depth when it is scanned, so this recursion is too.
bool TreeHolds(const ContentBrowserFolderNode& node, const std::string& folder) {
    // Goes down just into a child whose path is a prefix of `folder`. Node paths end in '/', so
    // "Assets/Art/" does not match "Assets/Artwork/", and `folder` must end in '/' too. The node
    // passed in is not compared itself, so a caller that accepts the root has to test for it
    // separately.
    for (const ContentBrowserFolderNode& child : node.children) {
        if (child.path == folder || (folder.starts_with(child.path) && TreeHolds(child, folder))) return true;
    }
    return false;
}

// Builds one line, leaving out an empty version or author. Each credit ends in ';', so credits "A"
// and "B" give "credits: A; B;", and a pack without credits ends at "credits:".
std::string PackSummary(const ContentPackInfo& pack) {
    std::string text = "Asset pack: " + pack.title + (pack.version.empty() ? "" : " " + pack.version) + " | " +
                       LicenceDisplayName(pack.licence) + (pack.author.empty() ? "" : "  -  by " + pack.author) +
                       " | credits:";
    for (const std::string& line : pack.credits) text += " " + line + ";";
    return text;
}

// Compares whole display names without regard to case, and the first match wins. The result is a
// position in GetNewAssetKinds(), the same number that editor.create takes, or -1 when no kind has
// that name.
int KindIndexByName(const std::string& name) {
    const std::span<const NewAssetKind> kinds = GetNewAssetKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (Lower(kinds[i].displayName) == Lower(name)) return static_cast<int>(i);
    return -1;
}

// Starts a new group whenever the category differs from the previous kind's, so it relies on kinds
// of one category standing next to each other. Kinds a and b of category X followed by c of
// category Y give "X: a, b | Y: c".
std::string KindList() {
    std::string text;
    std::string_view category;
    for (const NewAssetKind& kind : GetNewAssetKinds()) {
        if (kind.category != category) {
            text += (text.empty() ? "" : " | ") + std::string(kind.category) + ":";
            category = kind.category;
        } else {
            text += ",";
        }
        text += " " + std::string(kind.displayName);
    }
    return text;
}

// "menu of <owner>: [Open] - [Rename...]", a separator as "-".
std::string MenuReply(const std::string& owner, const std::vector<BrowserMenuItem>& items) {
    std::string reply = "menu of " + owner + ":";
    for (const BrowserMenuItem& item : items) reply += item.action ? " [" + item.label + "]" : " -";
    return reply;
}

// The browser's words need no open document; the table's other answer is never given.
EditorConsoleCommand BrowserCommand(AssetEditorVerbTable table) {
    // The table is taken by value, so it can be changed here and then moved on.
    table.pathVerbs = {};
    return AssetEditorVerbCommand(std::move(table), [] { return true; });
}

}  // namespace

// Menu actions mostly record a request in a member instead of doing the work, so after the action
// runs these members are checked in turn to find out what to answer. An item that records a new
// kind of request needs its own check here, or the console will just report the current folder.
std::string ContentBrowser::RunMenuItem(EditorContext& context, std::vector<BrowserMenuItem>& items, const std::string& label,
                                        const std::string& owner) {
    // Separators have a null action and are passed over, so they can neither be matched nor
    // called. The label must match exactly, case included.
    auto item = std::find_if(items.begin(), items.end(), [&](const BrowserMenuItem& i) { return i.action && i.label == label; });
    if (item == items.end()) return "no item " + label + " in the menu of " + owner;
    // Cleared first, so that a message left by an earlier request is not taken for this item's
    // result.
    m_lastMessage.clear();
    item->action(context);
    // The text is read back from the clipboard, so the reply shows what it really holds after the
    // copy.
    if (label == "Copy Path" || label == "Copy UUID") {
        const std::optional<std::string> text = platform::GetClipboardText();
        return text ? "clipboard: " + *text : "the clipboard could not be read";
    }
    // Nothing has been deleted at this point: the request stays open until the confirm or cancel
    // word answers it.
    if (m_deleteRequested) return "asks to delete " + m_deletePath + " (editor.content confirm | cancel)";
    // A new folder is named at once: what it made comes first.
    if (m_renameRequested)
        return (m_lastMessage.empty() ? "" : m_lastMessage + "; ") + "asks for a new name for " + m_renamePath +
               " (editor.content rename <name> | cancel)";
    if (!m_openPath.empty()) {
        // Taking the path out of m_openPath clears the request, so TakeRequests does not open the
        // same asset again in the next frame.
        const std::string path = std::exchange(m_openPath, {});
        return OpenReply(context, path);
    }
    // Moves, reference searches and reimports would otherwise wait for the frame's own
    // TakeRequests. Running them now lets their message be part of this reply.
    if (!m_moveFrom.empty() || !m_findReferencesPath.empty() || !m_reimportPath.empty()) TakeRequests(context);
    if (!m_lastMessage.empty()) return m_lastMessage;
    // Reached when the item left neither a request nor a message, so the folder and its file
    // count, freshly read, are the answer.
    Refresh();
    return "current folder " + m_currentFolder + " (" + std::to_string(m_fileCount) + " file(s))";
}

// Refreshes before composing the text, because m_fileCount belongs to the last listing and would
// otherwise describe the folder that was just left.
std::string ContentBrowser::FolderReply() {
    Refresh();
    return "current folder " + m_currentFolder + " (" + std::to_string(m_fileCount) + " file(s))";
}

// The verbs capture `this`, so the command returned must not be called after the browser is
// destroyed.
EditorConsoleCommand ContentBrowser::ContentCommand() {
    // Every word sees the project's root and the folder as they are now.
    const auto word = [this](std::string name, std::string usage, std::function<std::string(const Call&)> run) {
        // Wraps each word's function so that the root is synced first and the refresh then reads
        // the folders of the project now open. The words below can therefore use m_entries,
        // m_folderTree and m_packInfo without refreshing first, but must refresh again after
        // changing the folder.
        return AssetEditorVerb{std::move(name), std::move(usage), [this, run = std::move(run)](const Call& call) {
                                   SyncRootToProject();
                                   Refresh();
                                   return run(call);
                               }};
    };
    // Serves both "crumbs", which lists the segments, and "crumb", which goes to one of them;
    // args[0] is the word that was typed. For "Assets/Art/Trees/" the list is "Assets / Art /
    // Trees", and "crumb Art" finds its slash at index 10 and keeps the first 11 characters,
    // "Assets/Art/".
    const auto crumbs = [this](const Call& call) {
        const bool walk = call.args[0] == "crumb";
        const std::string rest = call.Rest();
        std::string reply;
        for (size_t at = 0, slash; (slash = m_currentFolder.find('/', at)) != std::string::npos; at = slash + 1) {
            // An absolute path's leading '/' or a doubled one gives an empty segment, which is no
            // breadcrumb.
            if (slash == at) continue;
            const std::string segment = m_currentFolder.substr(at, slash - at);
            // The search runs from the left, so where a name occurs twice in the path the
            // outermost folder is taken.
            if (walk && segment == rest) {
                m_currentFolder = m_currentFolder.substr(0, slash + 1);
                // The folder is assigned directly here, so the new listing has to be asked for as
                // well; otherwise m_entries would still hold the old folder's files.
                m_refreshRequested = true;
                return FolderReply();
            }
            reply += (reply.empty() ? "" : " / ") + segment;
        }
        return walk ? "no breadcrumb " + rest + " in " + m_currentFolder : reply;
    };
    // Serves "menu", which prints the items, and "do", which runs one of them. Both work on the
    // current selection, which has to be an entry of the folder listed now.
    const auto selectedMenu = [this](const Call& call) {
        const std::string name = FileNameOf(m_selectedPath);
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const BrowserEntry& e) {
            // The full path is compared too: a selection left over from another folder may share
            // its name with a file here, and the menu must not act on that file instead.
            return e.name == name && m_currentFolder + e.name == m_selectedPath;
        });
        if (it == m_entries.end()) return "select an entry of " + m_currentFolder + " first";
        // A copy, because the chosen action can lead to a new listing, which replaces m_entries
        // and would leave the iterator and references into it dangling.
        const BrowserEntry entry = *it;
        std::vector<BrowserMenuItem> items = EntryMenuItems(entry, m_selectedPath);
        if (call.args[0] == "menu") return MenuReply(m_selectedPath, items);
        return RunMenuItem(call.context, items, call.Rest(), m_selectedPath);
    };
    AssetEditorVerbTable table;
    table.command = "editor.content";
    table.verbs = {
        word("list", "",
             [this](const Call&) {
                 const std::vector<const BrowserEntry*> shown = VisibleEntries();
                 std::string reply = std::to_string(shown.size()) + " shown in " + m_currentFolder + ":";
                 for (const BrowserEntry* entry : shown) reply += " " + entry->name + (entry->isDirectory ? "/" : "");
                 return reply;
             }),
        // The table view's cells, row by row, as it draws them.
        word("table", "",
             [this](const Call&) {
                 const std::vector<ContentTableRow> rows = TableRows();
                 std::string reply = std::to_string(rows.size()) + " row(s) in " + m_currentFolder + " | Name, Type, Size, UUID";
                 // Tests the unfiltered entries, so a folder whose files are all hidden by the
                 // filter or search reads "0 row(s)" without being called empty.
                 if (m_entries.empty()) reply += " | (empty directory)";
                 for (const ContentTableRow& row : rows) reply += " | " + row.name + ", " + row.type + ", " + row.size + ", " + row.uuid;
                 return reply;
             }),
        word("types", "",
             [this](const Call&) {
                 std::string reply = "types in " + m_currentFolder + ":";
                 const char* separator = " ";
                 for (const BrowserEntry* entry : VisibleEntries()) {
                     // The link to the parent folder is not an asset and has no type worth
                     // reporting.
                     if (entry->name == "..") continue;
                     const AssetDisplayType type = GetAssetTypeInfo(m_currentFolder + entry->name, entry->name, entry->isDirectory);
                     reply += separator + entry->name + " " + std::string(type.name) + " " + std::to_string(type.number);
                     separator = ", ";
                 }
                 return reply;
             }),
        word("open", "<entry>",
             [this](const Call& call) {
                 const std::string rest = call.Rest();
                 // Looks through all entries, so one hidden by the search or the type filter can
                 // still be opened by name.
                 auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const BrowserEntry& e) { return e.name == rest; });
                 if (it == m_entries.end()) return "no entry " + rest + " in " + m_currentFolder;
                 // Copied because entering a folder may replace the listing, while the entry is
                 // still needed after the call.
                 const BrowserEntry entry = *it;
                 ActivateEntry(entry, m_currentFolder + entry.name);
                 if (entry.isDirectory) return FolderReply();
                 // For a file, activating records its path in m_openPath. It is taken out here, so
                 // the open happens once and its outcome can be the reply.
                 return OpenReply(call.context, std::exchange(m_openPath, {}));
             }),
        word("up", "",
             [this](const Call&) {
                 GoUp();
                 return FolderReply();
             }),
        word("back", "",
             [this](const Call&) {
                 // At the root this word answers that it is disabled, as the toolbar button would
                 // be, while "up" calls GoUp without a test and relies on it stopping there.
                 if (m_currentFolder == m_rootFolder) return "Go Back is disabled at the root " + m_rootFolder;
                 GoUp();
                 return FolderReply();
             }),
        word("crumbs", "", crumbs),
        word("crumb", "<folder>", crumbs),
        word("search", "[text]",
             [this](const Call& call) {
                 SetSearchText(call.Rest());
                 // The text is quoted from the fixed-size search buffer, not from the arguments,
                 // so the reply shows what the filter really uses.
                 return "search '" + std::string(m_searchText.data()) + "': " + std::to_string(VisibleEntries().size()) + " shown";
             }),
        word("filter", "<type>",
             [this](const Call& call) {
                 const std::string rest = call.Rest();
                 // The position in kTypeFilters is itself the filter number stored in
                 // m_typeFilter, so the order of that array matters; 0 is "All".
                 for (size_t i = 0; i < kTypeFilters.size(); ++i) {
                     if (Lower(kTypeFilters[i]) != Lower(rest)) continue;
                     m_typeFilter = static_cast<int>(i);
                     return std::string("filter ") + kTypeFilters[i] + ": " + std::to_string(VisibleEntries().size()) + " shown";
                 }
                 return "no type filter " + rest;
             }),
        word("view", "list|grid",
             [this](const Call& call) {
                 const std::string rest = call.Rest();
                 if (rest != "list" && rest != "grid") return std::string("usage: editor.content view list|grid");
                 m_viewMode = rest == "grid" ? 1 : 0;
                 char size[32];
                 std::snprintf(size, sizeof size, "%.0f", static_cast<double>(m_thumbnailSize));
                 return "view " + rest + (m_viewMode == 1 ? " (thumbnail size " + std::string(size) + ")" : std::string());
             }),
        // Where the last frame drew each tile and its name, left and right edges, against its window's.
        word("grid", "",
             [this](const Call&) {
                 // Formats a left edge and a width as rounded left and right edges: x 200 and
                 // width 80 give "200..280".
                 const auto span = [](float x, float w) {
                     char text[64];
                     std::snprintf(text, sizeof text, "%.0f..%.0f", static_cast<double>(x), static_cast<double>(x + w));
                     return std::string(text);
                 };
                 // These figures were stored when the window was last drawn, so a view, filter or
                 // folder changed from the console shows up here after another frame.
                 std::string reply = std::to_string(m_drawnTiles.size()) + " tile(s) in the window " + span(m_drawnPane.x, m_drawnPane.w);
                 const char* separator = ": ";
                 for (const DrawnTile& drawn : m_drawnTiles) {
                     reply += separator + drawn.name + " " + span(drawn.tile.x, drawn.tile.w) + " (name " +
                              span(drawn.tile.x, drawn.nameWidth) + ")";
                     separator = ", ";
                 }
                 return reply;
             }),
        // The grid asks for a few pictures a frame, made off the frame; this
        // waits for those asked for and reports how far the grid got.
        word("thumbnails", "",
             [this](const Call& call) {
                 // Waiting must come before taking: pictures finished after TakeMadeThumbnails
                 // would be missing from the count. There may be no queue yet, in which case there
                 // is nothing to wait for.
                 if (m_thumbnailQueue) m_thumbnailQueue->WaitUntilMade();
                 TakeMadeThumbnails(call.context);
                 return std::to_string(ThumbnailCount()) + " thumbnail(s) in " + m_currentFolder;
             }),
        word("newfolder", "",
             [this](const Call&) {
                 const std::string path = CreateFolderHere();
                 Refresh();
                 // Success is judged by looking for the folder on disk, not by the returned path
                 // alone.
                 return (platform::IsDirectory(path) ? "created folder " : "could not create folder ") + path;
             }),
        word("kinds", "", [](const Call&) { return KindList(); }),
        word("create", "<kind>",
             [this](const Call& call) {
                 const std::string rest = call.Rest();
                 const int index = KindIndexByName(rest);
                 if (index < 0) return "no asset kind " + rest + " (" + KindList() + ")";
                 // Records the request just as the Create menu does, then carries it out at once
                 // so that its message can be returned.
                 m_createKindIndex = index;
                 TakeRequests(call.context);
                 return m_lastMessage;
             }),
        word("saveall", "",
             [this](const Call& call) {
                 m_saveAllRequested = true;
                 TakeRequests(call.context);
                 // The outcome is read from the toasts' status text here, not from m_lastMessage
                 // as for the other requests.
                 return "status: " + call.context.Toasts().StatusText();
             }),
        word("import", "",
             [this](const Call& call) {
                 m_importRequested = true;
                 TakeRequests(call.context);
                 return m_lastMessage;
             }),
        word("getmore", "",
             [this](const Call&) {
                 return std::string(GetMoreAssets() ? "asked Zorvdeck for more assets" : "could not start Zorvdeck or open its page");
             }),
        word("select", "<entry>",
             [this](const Call& call) {
                 const std::string rest = call.Rest();
                 auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const BrowserEntry& e) { return e.name == rest; });
                 if (it == m_entries.end()) return "no entry " + rest + " in " + m_currentFolder;
                 // Stored as the current folder followed by the name, the form that "menu" and
                 // "do" compare against.
                 m_selectedPath = m_currentFolder + it->name;
                 return "selected " + m_selectedPath;
             }),
        word("menu", "", selectedMenu),
        word("do", "<item>", selectedMenu),
        word("folder", "<tree folder> menu",
             [this](const Call& call) {
                 const std::string folderUsage = "usage: editor.content folder <tree folder> menu | do <item>";
                 const std::vector<std::string>& args = call.args;
                 // args[0] is "folder", args[1] the path and args[2] "menu" or "do", so fewer than
                 // three words cannot be a complete request.
                 if (args.size() < 3) return folderUsage;
                 // The tree's folders only: the root and what its last scan found.
                 const std::string folder = WithSlash(args[1]);
                 // The slash added above makes "Assets/Art" match the tree's "Assets/Art/". The
                 // root is compared separately because TreeHolds looks at children alone.
                 if (folder != m_rootFolder && !TreeHolds(m_folderTree, folder)) return "no folder " + folder + " in the tree";
                 std::vector<BrowserMenuItem> items = FolderMenuItems(folder);
                 if (args[2] == "menu" && args.size() == 3) return MenuReply(folder, items);
                 if (args[2] != "do" || args.size() < 4) return folderUsage;
                 // Rest(3) joins what follows "do", so a label of several words stays whole:
                 // "folder Assets/Art do New Folder" runs "New Folder".
                 return RunMenuItem(call.context, items, call.Rest(3), folder);
             }),
        {"folder", "<tree folder> do <item>", {}},
        word("confirm", "",
             [this](const Call&) { return m_deleteRequested ? ConfirmDelete() : std::string("nothing asks for confirmation"); }),
        word("cancel", "",
             [this](const Call&) {
                 // Read before the flags are cleared, as the reply depends on whether anything was
                 // waiting. The stored paths remain, but without their flags they ask for nothing.
                 const bool asked = m_deleteRequested || m_renameRequested;
                 m_deleteRequested = false;
                 m_renameRequested = false;
                 return std::string(asked ? "cancelled" : "nothing to cancel");
             }),
        word("rename", "<name>",
             [this](const Call& call) {
                 if (!m_renameRequested) return std::string("nothing is being renamed");
                 // ConfirmRename may refuse the name or record a move, which TakeRequests then
                 // carries out. Clearing the message first ensures that the reply comes from this
                 // attempt.
                 m_lastMessage.clear();
                 ConfirmRename(call.Rest());
                 TakeRequests(call.context);
                 return m_lastMessage;
             }),
    };
    // Made last, because the help is built from the words already in the table.
    table.help = AssetEditorVerbHelp("The Content Browser", table, true);
    return BrowserCommand(std::move(table));
}

// These words have no common wrapper as those of editor.content do, so each syncs the root and
// refreshes for itself. The help text is written by hand and has to be extended along with the
// table.
EditorConsoleCommand ContentBrowser::FoldersCommand() {
    AssetEditorVerbTable table;
    table.command = "editor.content.folders";
    table.help = "The Content Browser's folders: editor.content.folders list | rescan | open <folder> | pack | more.";
    const auto list = [this](const Call& call) {
        SyncRootToProject();
        if (call.args.size() != 1) return call.usage;
        // The flag must be set before Refresh, which is what reads the tree from disk again;
        // "list" leaves it as it is.
        if (call.args[0] == "rescan") m_rescanRequested = true;
        Refresh();
        std::vector<std::string> names;
        ListNodes(m_folderTree, m_rootFolder, names);
        // The count covers the whole tree while the names stop at kMaxListedFolders, so in a large
        // project it exceeds the number of names that follow.
        std::string reply = std::to_string(CountNodes(m_folderTree)) + " folder(s) under " + m_rootFolder + ":";
        for (const std::string& name : names) reply += " " + name;
        return reply;
    };
    table.verbs = {
        {"list", "", list},
        {"rescan", "", list},
        {"open", "<folder>",
         [this](const Call& call) {
             SyncRootToProject();
             if (call.args.size() < 2) return std::string("usage: editor.content.folders open <folder>");
             const std::string folder = call.Rest();
             // The folder is given relative to the root, in the form "list" prints it: "Art/"
             // becomes "Assets/Art/" under the root "Assets/".
             if (!NavigateTo(m_rootFolder + folder)) return "not a folder under " + m_rootFolder + ": " + folder;
             return FolderReply();
         }},
        {"pack", "",
         [this](const Call&) {
             SyncRootToProject();
             Refresh();
             return m_packInfo.empty() ? "no pack at " + m_currentFolder : PackSummary(m_packInfo.front());
         }},
        {"more", "",
         [this](const Call&) {
             SyncRootToProject();
             Refresh();
             if (m_packInfo.empty()) return "no pack at " + m_currentFolder;
             // A reference into m_packInfo, valid because nothing refreshes the pack list before
             // the reply is built.
             const std::string& ids = m_packInfo.front().launcherIds;
             const bool shown = ShowAssetsInZorvdeck(ids);
             return std::string(shown ? "showing" : "could not show") + " Zorvdeck's Assets at " +
                    (ids.empty() ? std::string("every pack") : ids);
         }},
    };
    return BrowserCommand(std::move(table));
}

EditorConsoleCommand ContentBrowser::AssetsCommand() {
    AssetEditorVerbTable table;
    table.command = "editor.assets";
    table.help = "The Assets menu: editor.assets create <kind> | validate | audit.";
    table.verbs = {
        {"create", "<kind>",
         [this](const Call& call) {
             if (call.args.size() < 2) return call.usage;
             const std::string name = call.Rest();
             const int index = KindIndexByName(name);
             if (index < 0) return "no asset kind " + name + " (" + KindList() + ")";
             // Uses the member that Assets > Create sets and calls Update directly, so the console
             // takes the same path as the menu without waiting for the next frame.
             m_menuCreateKindIndex = index;
             Update(call.context);
             return m_lastMessage;
         }},
        {"validate", "", [](const Call& call) { return call.args.size() == 1 ? RunValidateAssets(call.context) : call.usage; }},
        {"audit", "", [](const Call& call) { return call.args.size() == 1 ? RunAuditAssetSize(call.context) : call.usage; }},
    };
    return BrowserCommand(std::move(table));
}

// The handlers capture `this`, so the browser has to outlive the commands it hands out.
std::vector<EditorConsoleCommand> ContentBrowser::ConsoleCommands() {
    std::vector<EditorConsoleCommand> commands;
    commands.push_back(ContentCommand());
    commands.push_back(AssetsCommand());
    commands.push_back({"editor.create", "Create an asset in its editor: editor.create <kind 0-N> [folder]. No args lists kinds.",
                        [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                            const std::span<const NewAssetKind> kinds = GetNewAssetKinds();
                            if (args.empty()) {
                                std::string list;
                                for (size_t i = 0; i < kinds.size(); ++i)
                                    list += (i ? ", " : "") + std::to_string(i) + " " + std::string(kinds[i].displayName);
                                return list;
                            }
                            const std::string& word = args[0];
                            size_t index = 0;
                            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), index);
                            // The whole word must be a valid index: "3x" stops before its end,
                            // "-1" does not parse as an unsigned number, and a value too large for
                            // size_t reports an error.
                            if (error != std::errc() || end != word.data() + word.size() || index >= kinds.size())
                                return "unknown kind " + word;
                            std::string folder = CurrentAssetFolder();
                            if (args.size() > 1) {
                                // A typed folder is created if missing: it is the project's and stays inside it.
                                const std::string asked = ConsoleProjectPath(args[1]);
                                // Checked before anything is created, so a refused folder leaves
                                // the disk untouched. The reason goes to the log, while the reply
                                // is just "failed".
                                if (const std::string refusal = ConsolePathRefusal(asked); !refusal.empty()) {
                                    Log<"Editor">(LogLevel::Warning, "editor.create: folder '{}' refused: {}", args[1], refusal);
                                    return std::string("failed");
                                }
                                folder = asked;
                            }
                            const std::string created = CreateNewAsset(context, static_cast<int>(index), folder);
                            m_lastMessage = created.empty() ? "created nothing" : "created " + created;
                            if (created.empty()) return std::string("failed");
                            // The file is new in the listing and its folder may be new in the
                            // tree, so both are marked to be read again at the next Refresh.
                            m_refreshRequested = true;
                            m_rescanRequested = true;
                            m_selectedPath = created;
                            // The asset already exists at this point; just its opening waits for
                            // the answer about the document being edited.
                            if (context.IsAskingToOpen()) return ConfirmDialog::AskingReply();
                            return "created " + created;
                        }});
    commands.push_back({"editor.browse", "Show a folder in the Content Browser: editor.browse <folder> (relative to the project).",
                        [this](EditorContext&, const std::vector<std::string>& args) -> std::string {
                            if (args.empty()) return "usage: editor.browse <folder>";
                            // The path is passed on as typed, root folder included ("Assets/Art"),
                            // unlike "editor.content.folders open", which puts the root in front.
                            return (NavigateTo(args[0]) ? "showing " : "not a project folder: ") + args[0];
                        }});
    commands.push_back(FoldersCommand());
    return commands;
}

}  // namespace zorv::editor
