#include "editor/shell/asseteditors/AssetEditorVerbs.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "editor/shell/console/ConsoleWords.h"

namespace zorv::editor {

std::string AssetEditorVerbCall::Rest(std::size_t from) const { return JoinConsoleWords(args, from); }

std::string AssetEditorVerbUsage(const AssetEditorVerbTable& table) {
    std::string usage = "usage: " + table.command;
    bool first = true;
    for (const AssetEditorVerb& verb : table.verbs) {
        if (!verb.listed) continue;
        usage += (first ? " " : " | ") + verb.name + (verb.usage.empty() ? "" : " " + verb.usage);
        first = false;
    }
    return usage;
}

std::string AssetEditorVerbHelp(std::string_view title, const AssetEditorVerbTable& table, bool wordsOnly) {
    if (!wordsOnly) return std::string(title) + ": " + AssetEditorVerbUsage(table).substr(std::string_view("usage: ").size()) + ".";
    std::string help = std::string(title) + ": " + table.command;
    std::vector<std::string_view> listed;
    for (const AssetEditorVerb& verb : table.verbs) {
        if (std::find(listed.begin(), listed.end(), verb.name) != listed.end()) continue;  // a second form
        help += (listed.empty() ? " " : " | ") + verb.name;
        listed.push_back(verb.name);
    }
    return help + ".";
}

EditorConsoleCommand WindowVerbCommand(AssetEditorVerbTable table, std::string_view title) {
    if (table.help.empty()) table.help = AssetEditorVerbHelp(title, table);
    table.pathVerbs = {};
    return AssetEditorVerbCommand(std::move(table), [] { return true; });
}

EditorConsoleCommand AssetEditorVerbCommand(AssetEditorVerbTable table, std::function<bool()> hasDocument) {
    // Shared by the copies of the command's handler the registry makes.
    auto words = std::make_shared<const AssetEditorVerbTable>(table);
    auto usage = std::make_shared<const std::string>(AssetEditorVerbUsage(table));
    auto run = [words, usage, hasDocument = std::move(hasDocument)](EditorContext& context,
                                                                     const std::vector<std::string>& typed) -> std::string {
        if (words->guard) {
            std::string refused = words->guard(context);
            if (!refused.empty()) return refused;
        }
        if (typed.empty() && words->bareWord.empty()) return *usage;
        const std::vector<std::string> bare{words->bareWord};
        const std::vector<std::string>& args = typed.empty() ? bare : typed;
        const auto verb = std::find_if(words->verbs.begin(), words->verbs.end(),
                                       [&args](const AssetEditorVerb& v) { return v.run && v.name == args[0]; });
        const bool found = verb != words->verbs.end();
        if ((!found || !verb->withoutDocument) && !hasDocument()) return words->notOpen;
        const AssetEditorVerbCall call{context, args, *usage};
        if (!found) return words->unknownReply ? words->unknownReply(call) : words->unknown.empty() ? *usage : words->unknown;
        return verb->run(call);
    };
    return {std::move(table.command), std::move(table.help), std::move(run), {}, std::move(table.pathVerbs)};
}

}  // namespace zorv::editor
