/*
 * Answers the editor.entity console line through a table of verbs, with errors returned as reply
 * text too. create and set go through the command history, so they can be undone; get, describe
 * and types only read. The selection's primary entity is the target of set, get and describe.
 * Field values cross between typed words and raw component bytes by way of ParseFieldValue and
 * FieldText, both steered by the field's kind.
 */
#include "editor/shell/console/EntityConsoleCommand.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/CreateEntityCommand.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/commands/SetComponentFieldCommand.h"
#include "world/Components.h"
#include "world/ComponentReflection.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

std::string IdText(EntityID e) {
    return "(index=" + std::to_string(e.index) + ", gen=" + std::to_string(e.generation) + ")";
}

// Also used for a parent, where an invalid or dead id is an ordinary case and reads as "none".
// Without a NameComponent, index 7 gives Entity_7.
std::string NameText(core::World& world, EntityID e) {
    if (!e.IsValid() || !world.IsAlive(e)) return "none";
    if (world.HasComponent<NameComponent>(e)) return std::string(core::TextOf(world.GetComponent<NameComponent>(e).name));
    return "Entity_" + std::to_string(e.index);
}

std::string Number(float v) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 0.5 prints as 0.5, 1234567 as
    // 1.23457e+06.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(v));
    return text;
}

std::string FieldText(const core::ReflectedField& field, const std::byte* bytes) {
    switch (field.kind) {
        case core::ReflectedFieldKind::Float: {
            float v;
            // Copied out rather than cast, since a byte pointer carries no promise of alignment or
            // type.
            std::memcpy(&v, bytes, sizeof v);
            return Number(v);
        }
        case core::ReflectedFieldKind::Vec3: {
            glm::vec3 v;
            std::memcpy(&v, bytes, sizeof v);
            return Number(v.x) + " " + Number(v.y) + " " + Number(v.z);
        }
        case core::ReflectedFieldKind::UInt32: {
            uint32_t v;
            std::memcpy(&v, bytes, sizeof v);
            return std::to_string(v);
        }
        case core::ReflectedFieldKind::Bool: return bytes[0] != std::byte{0} ? "true" : "false";
    }
    return {};
}

// The words after the field as the field's bytes; nothing when they do not fit its kind.
std::optional<std::array<std::byte, 16>> ParseFieldValue(const core::ReflectedField& field,
                                                         const std::vector<std::string>& words) {
    // Sixteen bytes hold the largest kind here, a Vec3 of three 4-byte floats; the rest stays
    // zero. SetComponentFieldCommand reads the field's declared size from this buffer, so a new
    // kind must fit in it.
    std::array<std::byte, 16> out{};
    switch (field.kind) {
        case core::ReflectedFieldKind::Float: {
            if (words.size() != 1) return std::nullopt;
            const std::optional<float> v = core::ParseWhole<float>(words[0]);
            if (!v) return std::nullopt;
            std::memcpy(out.data(), &*v, sizeof(float));
            return out;
        }
        case core::ReflectedFieldKind::Vec3: {
            if (words.size() != 3) return std::nullopt;
            float v[3];
            for (size_t i = 0; i < 3; ++i) {
                const std::optional<float> c = core::ParseWhole<float>(words[i]);
                if (!c) return std::nullopt;
                v[i] = *c;
            }
            std::memcpy(out.data(), v, sizeof v);
            return out;
        }
        case core::ReflectedFieldKind::UInt32: {
            if (words.size() != 1) return std::nullopt;
            const std::optional<uint32_t> v = core::ParseWhole<uint32_t>(words[0]);
            if (!v) return std::nullopt;
            std::memcpy(out.data(), &*v, sizeof(uint32_t));
            return out;
        }
        case core::ReflectedFieldKind::Bool: {
            if (words.size() != 1) return std::nullopt;
            // Only these two spellings count; 1 or True is refused.
            if (words[0] != "true" && words[0] != "false") return std::nullopt;
            out[0] = std::byte{words[0] == "true" ? uint8_t{1} : uint8_t{0}};
            return out;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string RunEntityConsoleCommand(core::World& world, CommandHistory& history, const EntitySelection& selection,
                                    const std::vector<std::string>& args) {
    // The selection may name an entity that is no longer alive; an invalid id stands for that case
    // and for no selection alike.
    const auto selected = [&world, &selection] {
        const EntityID e = selection.Primary();
        return e.IsValid() && world.IsAlive(e) ? e : EntityID{};
    };
    // Any other line: the usage once something is selected.
    const auto wrongForm = [&selected](const ConsoleVerbCall& call) {
        return selected().IsValid() ? call.usage : std::string("nothing selected");
    };
    // set and get: the selection's reflected field the path names.
    const auto fieldWord = [&](bool set) {
        // set is captured by value because the parameter is gone by the time the verb runs; the
        // references stay good, as the table is used only until this function returns.
        return [&, set](const ConsoleVerbCall& call) -> std::string {
            const std::vector<std::string>& args = call.args;
            // args[0] is the verb and args[1] the path, so set needs at least one value word after
            // them and get takes none.
            if (set ? args.size() < 3 : args.size() != 2) return wrongForm(call);
            const EntityID e = selected();
            if (!e.IsValid()) return "nothing selected";
            const std::string& path = args[1];
            // Split at the last dot, so a type name may itself hold dots: A.B.c is field c of type
            // A.B.
            const size_t dot = path.rfind('.');
            if (dot == std::string::npos) return call.usage;
            const std::string typeName = path.substr(0, dot), fieldName = path.substr(dot + 1);
            const core::ReflectedType* type = core::FindReflectedComponentType(typeName);
            if (!type) return "no reflected type " + typeName;
            const core::ReflectedField* field = type->FindField(fieldName);
            if (!field) return "no field " + fieldName + " in " + typeName;
            const std::byte* storage = type->storage(world, e);
            if (!storage) return NameText(world, e) + " has no " + typeName;
            if (!set) return path + " = " + FieldText(*field, storage + field->offset);

            // For "set T.f 1 2 3" these are 1, 2 and 3. The size check above guarantees at least
            // one, which the refusal below relies on when it quotes words[0].
            const std::vector<std::string> words(args.begin() + 2, args.end());
            const std::optional<std::array<std::byte, 16>> value = ParseFieldValue(*field, words);
            if (!value) return "not a value for " + path + ": " + words[0];
            // The command copies the bytes, so value may go out of scope; it also captures the old
            // ones itself for undo.
            history.Execute(std::make_unique<SetComponentFieldCommand>(world, e, *type, fieldName, value->data()));
            // Storage is looked up again, so the reply shows what the component holds now, not
            // what was typed.
            return "set " + path + " = " + FieldText(*field, type->storage(world, e) + field->offset);
        };
    };

    ConsoleVerbTable table;
    table.command = "editor.entity";
    table.unknownReply = wrongForm;
    table.verbs = {
        {"create", "",
         [&](const ConsoleVerbCall& call) {
             if (call.args.size() != 1) return wrongForm(call);
             auto command = std::make_unique<CreateEntityCommand>(world);
             // Moving the unique_ptr changes the owner, not the object, so this reference still
             // names the same command once the history has it.
             const CreateEntityCommand& create = *command;
             history.Execute(std::move(command));
             return "created entity " + IdText(create.Entity());
         }},
        {"set", "<Type>.<field> <value...>", fieldWord(true)},
        {"get", "<Type>.<field>", fieldWord(false)},
        {"describe", "",
         [&](const ConsoleVerbCall& call) {
             const EntityID e = selected();
             if (!e.IsValid() || call.args.size() != 1) return wrongForm(call);
             std::string text = NameText(world, e) + " " + IdText(e);
             if (world.HasComponent<Transform>(e)) {
                 const Transform& t = world.GetComponent<Transform>(e);
                 text += " at " + Number(t.position.x) + " " + Number(t.position.y) + " " + Number(t.position.z);
             }
             text += ", parent " + NameText(world, world.GetParent(e));
             size_t children = 0;
             // Dead ids in the child list are not counted.
             for (EntityID child : world.GetChildren(e)) children += world.IsAlive(child) ? 1 : 0;
             return text + ", " + std::to_string(children) + " children";
         }},
        {"types", "",
         [&](const ConsoleVerbCall& call) {
             if (call.args.size() != 1) return wrongForm(call);
             std::string list;
             for (const core::ReflectedType& type : core::ReflectedComponentTypes()) {
                 // One line for all types, in the form "A: x y; B: z".
                 list += (list.empty() ? "" : "; ") + type.name + ":";
                 for (const core::ReflectedField& field : type.fields) list += " " + field.name;
             }
             return list;
         }},
    };
    return RunConsoleVerbs(table, args);
}

}  // namespace zorv::editor
