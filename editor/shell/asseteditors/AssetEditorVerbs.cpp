#include "editor/shell/asseteditors/AssetEditorVerbs.h"

#include <memory>
#include <utility>

namespace zorv::editor {

EditorConsoleCommand WindowVerbCommand(AssetEditorVerbTable table, std::string_view title,
                                       std::vector<std::string> pathVerbs) {
    if (table.help.empty()) table.help = AssetEditorVerbHelp(title, table);
    table.pathVerbs = std::move(pathVerbs);
    return AssetEditorVerbCommand(std::move(table), [] { return true; });
}

EditorConsoleCommand AssetEditorVerbCommand(AssetEditorVerbTable table, std::function<bool()> hasDocument) {
    // Shared by the copies of the command's handler the registry makes.
    auto words = std::make_shared<const AssetEditorVerbTable>(table);
    auto usage = std::make_shared<const std::string>(AssetEditorVerbUsage(table));
    auto run = [words, usage, hasDocument = std::move(hasDocument)](EditorContext& context,
                                                                     const std::vector<std::string>& typed) -> std::string {
        return core::DispatchVerbs(*words, *usage, typed, hasDocument(), [&](const std::vector<std::string>& args) {
            return AssetEditorVerbCall{{args, *usage}, context};
        });
    };
    return {std::move(table.command), std::move(table.help), std::move(run), {}, std::move(table.pathVerbs)};
}

EditorConsoleCommand ConsoleVerbCommand(ConsoleVerbTable table, std::string_view title, std::function<bool()> hasDocument) {
    if (table.help.empty()) table.help = VerbHelp(title, table);
    auto words = std::make_shared<const ConsoleVerbTable>(table);
    auto run = [words, hasDocument = std::move(hasDocument)](EditorContext&, const std::vector<std::string>& args) {
        return RunConsoleVerbs(*words, args, !hasDocument || hasDocument());
    };
    return {std::move(table.command), std::move(table.help), std::move(run), {}, {}};
}

}  // namespace zorv::editor
