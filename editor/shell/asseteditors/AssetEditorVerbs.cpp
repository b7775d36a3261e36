#include "editor/shell/asseteditors/AssetEditorVerbs.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "editor/shell/console/ConsoleWords.h"

namespace zorv::editor {

std::string AssetEditorVerbCall::Rest(std::size_t from) const { return JoinConsoleWords(args, from); }

std::string AssetEditorVerbUsage(const AssetEditorVerbTable& table) {
    std::string usage = "usage: " + table.command;
    for (std::size_t i = 0; i < table.verbs.size(); ++i) {
        const AssetEditorVerb& verb = table.verbs[i];
        usage += (i ? " | " : " ") + verb.name + (verb.usage.empty() ? "" : " " + verb.usage);
    }
    return usage;
}

EditorConsoleCommand AssetEditorVerbCommand(AssetEditorVerbTable table, std::function<bool()> hasDocument) {
    // Shared by the copies of the command's handler the registry makes.
    auto words = std::make_shared<const AssetEditorVerbTable>(table);
    auto usage = std::make_shared<const std::string>(AssetEditorVerbUsage(table));
    auto run = [words, usage, hasDocument = std::move(hasDocument)](EditorContext& context,
                                                                     const std::vector<std::string>& typed) -> std::string {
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
