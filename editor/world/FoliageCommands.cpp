/*
 * Builds the console commands that edit the foliage database. Each handler checks its arguments,
 * edits the database, and returns either a usage line or a result. The paint, erase and clear
 * handlers call `changed` only when instances were really added or removed, so a stroke that does
 * nothing triggers no further work.
 */
#include "editor/world/FoliageCommands.h"

#include <optional>

#include "core/NumberParse.h"
#include "effects/FoliageDB.h"

namespace zorv::editor {

namespace {

using Args = std::vector<std::string>;

// Leaves `out` untouched when the text does not parse, and the caller then answers with its usage
// line.
bool ToFloat(const std::string& text, float& out) {
    const std::optional<float> value = core::ParseWhole<float>(text);
    if (value) out = *value;
    return value.has_value();
}

}  // namespace

// The handlers keep a reference to `db`, which must therefore outlive the returned commands;
// `ground` and `changed` are copied into them.
std::vector<EditorConsoleCommand> FoliageCommands(rhi::FoliageDB& db, std::function<const rhi::Heightmap*()> ground,
                                                  std::function<void(EditorContext&)> changed) {
    std::vector<EditorConsoleCommand> commands;
    auto add = [&](const char* name, const char* help, std::function<std::string(EditorContext&, const Args&)> handler) {
        commands.push_back({name, help, std::move(handler)});
    };
    add("editor.foliage.type", "Add a foliage type: editor.foliage.type <name> [mesh path] [material path].",
        [&db](EditorContext&, const Args& args) -> std::string {
            if (args.empty()) return "usage: editor.foliage.type <name> [mesh] [material]";
            rhi::FoliageType type;
            type.name = args[0];
            if (args.size() > 1) type.mesh = args[1];
            if (args.size() > 2) type.material = args[2];
            return "foliage type " + std::to_string(db.AddType(std::move(type))) + ": " + args[0];
        });
    add("editor.foliage.paint",
        "Paint foliage: editor.foliage.paint <type> <x> <z> <radius> <density> [minScale maxScale offset].",
        [&db, ground, changed](EditorContext& context, const Args& args) -> std::string {
            const char* usage = "usage: editor.foliage.paint <type> <x> <z> <radius> <density> [minScale maxScale offset]";
            // The two scales and the offset come together or not at all, so six or seven arguments
            // are refused.
            if (args.size() != 5 && args.size() != 8) return usage;
            // The last three defaults, scale 1 to 1 and offset 0, stand when only five arguments
            // are given.
            float v[8] = {0, 0, 0, 0, 0, 1, 1, 0};
            for (size_t i = 0; i < args.size(); ++i) {
                if (!ToFloat(args[i], v[i])) return usage;
            }
            // The type index is parsed as a float like the rest, so it must survive a round trip
            // through an integer: 2 passes, while 1.5 becomes 1, differs and is refused.
            if (v[0] < 0.0f || v[0] != float(uint32_t(v[0]))) return usage;
            // `ground` is called for each paint, so instances land on the landscape as it is now,
            // not as it was when the commands were built.
            const uint32_t placed = db.Paint(uint32_t(v[0]), v[1], v[2], v[3], v[4], v[5], v[6], v[7], ground ? ground() : nullptr);
            if (placed > 0 && changed) changed(context);
            return "painted " + std::to_string(placed) + " (" + std::to_string(db.instances.size()) + " instances)";
        });
    add("editor.foliage.erase", "Erase foliage within a radius: editor.foliage.erase <x> <z> <radius>.",
        [&db, changed](EditorContext& context, const Args& args) -> std::string {
            float v[3];
            // `v` starts uninitialised; the handler goes on only if all three conversions
            // succeeded, so no unset value is read.
            if (args.size() != 3 || !ToFloat(args[0], v[0]) || !ToFloat(args[1], v[1]) || !ToFloat(args[2], v[2])) {
                return "usage: editor.foliage.erase <x> <z> <radius>";
            }
            const uint32_t removed = db.Erase(v[0], v[1], v[2]);
            if (removed > 0 && changed) changed(context);
            return "erased " + std::to_string(removed) + " (" + std::to_string(db.instances.size()) + " instances)";
        });
    add("editor.foliage.clear", "Remove every foliage instance (the types stay).", [&db, changed](EditorContext& context, const Args&) {
        // Read before the clear, which empties the list; clearing an already empty database then
        // does not report a change.
        const bool had = !db.instances.empty();
        db.ClearInstances();
        if (had && changed) changed(context);
        return std::string("foliage cleared");
    });
    return commands;
}

}  // namespace zorv::editor
