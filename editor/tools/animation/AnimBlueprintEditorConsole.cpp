// "editor.animbp": the animation blueprint editor's edits from the console, each
// through the same operation as the screen's button, field or canvas gesture.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "core/Log.h"
#include "editor/shell/registry/ConsolePath.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/tools/animation/AnimBlueprintEditorScreen.h"

namespace zorv::editor {

namespace {

// Typed numbers past the integer range are held at its ends.
int32_t ToInt(float v) { return static_cast<int32_t>(std::clamp(v, -2147483520.0f, 2147483520.0f)); }

// The position is the node's stored type: "node add" passes it to AddBlendNode, and "tree" indexes
// with it. Reordering the names would change which kind gets created.
const char* kKindNames[5] = {"ClipPlayer", "BlendByFloat", "BlendByBool", "Additive", "Layered"};

// The summary that open and show answer with, such as "2 states, 1 nodes, 0 params, entry State1;
// State1 root 1 ->State2(0 rules); State2 root 0". Root 0 means the state has no blend tree.
std::string Describe(const anim::AnimBlueprint& bp) {
    std::string out = std::to_string(bp.states.size()) + " states, " + std::to_string(bp.btNodes.size()) + " nodes, " +
                      std::to_string(bp.params.size()) + " params, entry " + (bp.entryState.empty() ? "(none)" : bp.entryState);
    for (const anim::AnimBlueprintState& s : bp.states) {
        out += "; " + s.name + " root " + std::to_string(s.rootBT);
        for (const anim::AnimBlueprintTransition& t : s.transitions)
            out += " ->" + t.target + "(" + std::to_string(t.rules.size()) + " rules)";
    }
    return out;
}

}  // namespace

// Builds one handler for each verb. A handler gets the typed words, args[0] being the verb itself,
// and returns the text to print; a malformed call returns its usage. The handlers capture `this`,
// so the screen must outlive the commands. Many dereference Blueprint() untested and rely on the
// open check given with the table at the end.
std::vector<EditorConsoleCommand> AnimBlueprintEditorScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Paths typed at the console are the project's and stay inside its folder.
    const auto refused = [](std::string& path) -> std::string {
        // Rewrites `path` in place to the project path, keeping the typed text for the messages.
        // An empty result means the path is accepted, so callers go on with the rewritten one.
        const std::string typed = path;
        path = ConsoleProjectPath(typed);
        const std::string why = ConsolePathRefusal(path);
        if (why.empty()) return {};
        core::Log<"Editor">(core::LogLevel::Warning, "Animation Blueprint: path '{}' refused: {}", typed, why);
        return "editor.animbp: refused '" + typed + "': " + why;
    };
    auto open = [this, refused](const Call& call) -> std::string {
        std::string rest = call.Rest();
        // The path is optional, and an absent one skips the path check.
        if (!rest.empty()) {
            if (std::string why = refused(rest); !why.empty()) return why;
        }
        (void)Open(call.context, rest, false);
        // Tested before the summary, which dereferences the blueprint and so needs a document that
        // opened.
        if (!NotOpenedReason().empty()) return "not opened: " + NotOpenedReason();
        return "opened " + (Path().empty() ? std::string("(unsaved)") : Path()) + " (" + Describe(*m_document.Blueprint()) + ")";
    };
    auto load = [this, refused](const Call& call) -> std::string {
        std::string rest = call.Rest();
        // Unlike open and save, load needs a path. When loading fails, the answer names the
        // document that stays.
        if (rest.empty()) return call.usage;
        if (std::string why = refused(rest); !why.empty()) return why;
        return LoadFromFile(rest) ? "loaded " + Path() : "editor.animbp: not loaded; the document stays " +
                                                             (Path().empty() ? std::string("(unsaved)") : Path());
    };
    auto save = [this, refused](const Call& call) -> std::string {
        std::string rest = call.Rest();
        if (!rest.empty()) {
            if (std::string why = refused(rest); !why.empty()) return why;
        }
        if (SaveToFile(rest)) return "saved " + Path();
        // Asked after the failure, just to word the answer: a looping blend tree is named, and any
        // other failure gets the plain message.
        const std::string why = SaveRefusal();
        return why.empty() ? std::string("editor.animbp: not saved") : "editor.animbp: not saved; " + why;
    };
    auto show = [this](const Call&) { return Describe(*m_document.Blueprint()) + (IsDirty() ? " *" : ""); };
    auto tree = [this](const Call&) -> std::string {
        anim::AnimBlueprint& bp = *m_document.Blueprint();
        // The selection is a name held apart from the blueprint, so it may match no state and has
        // to be looked up each time.
        const anim::AnimBlueprintState* s = bp.FindState(m_selectedState);
        if (!s) return "editor.animbp: no state selected";
        const AnimBlendListing listing = ListBlendTree(s->rootBT);
        ReportCycle(listing);
        std::string out = "state " + s->name + ":";
        // Prints each node as kind and id, such as "BlendByFloat[1] ClipPlayer[2]". Ids without a
        // node are left out, and a type beyond the table prints as "?".
        for (const uint32_t id : listing.ids) {
            const anim::AnimBTNode* n = bp.FindBTNode(id);
            if (n) out += " " + std::string(n->type < 5 ? kKindNames[n->type] : "?") + "[" + std::to_string(id) + "]";
        }
        if (listing.cycleNode != 0)
            out += "; cycle: node " + std::to_string(listing.cycleNode) + " names node " + std::to_string(listing.cycleChild) +
                   " again";
        if (listing.truncated) out += "; listing stopped";
        return out;
    };
    auto state = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        anim::AnimBlueprint& bp = *m_document.Blueprint();
        if (args[1] == "add") return "added " + AddState();
        // The remaining words are joined, so a state name may contain spaces.
        const std::string name = JoinConsoleWords(args, 2);
        if (args[1] == "select") {
            if (!bp.FindState(name)) return "editor.animbp: no state " + name;
            m_selectedState = name;
            return "selected " + name;
        }
        // Add and select are handled above because they need no selection. Rename and entry act on
        // the selected state.
        if (!bp.FindState(m_selectedState)) return "editor.animbp: no state selected";
        if (args[1] == "rename" && !name.empty()) {
            RenameSelectedState(name);
            // Answers with the stored selection instead of the typed name, since a rename can cut
            // the name.
            return "renamed to " + m_selectedState;
        }
        if (args[1] == "entry") {
            SetSelectedAsEntry();
            return "entry " + bp.entryState;
        }
        return call.usage;
    };
    auto link = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 3) return call.usage;
        return LinkStates(args[1], args[2]) ? "linked " + args[1] + " -> " + args[2]
                                            : "editor.animbp: no link from " + args[1] + " to " + args[2];
    };
    auto transition = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        uint32_t index = 0;
        if (args.size() != 3 || !ParseConsoleId(args[2], index, 9)) return call.usage;
        if (args[1] == "edit")
            return OpenRules(index) ? "editing " + m_rulesState + " transition " + args[2] : "editor.animbp: no transition " + args[2];
        if (args[1] == "remove") return RemoveTransition(index) ? "removed" : "editor.animbp: no transition " + args[2];
        return call.usage;
    };
    // crossfade and rule edit the transition the rules popup shows.
    auto editing = [this](std::function<std::string(const Call&, anim::AnimBlueprintTransition&)> run) {
        return [this, run = std::move(run)](const Call& call) -> std::string {
            anim::AnimBlueprintTransition* t = m_rulesPopupOpen ? RulesTarget() : nullptr;
            if (!t) return "editor.animbp: no transition is being edited (transition edit <i>)";
            return run(call, *t);
        };
    };
    auto crossfade = editing([this](const Call& call, anim::AnimBlueprintTransition& t) -> std::string {
        float v = 0.0f;
        if (call.args.size() != 2 || !ParseConsoleFloat(call.args[1], v)) return call.usage;
        t.crossfade = v;
        MarkDirty();
        return "crossfade " + call.args[1];
    });
    auto rule = editing([this](const Call& call, anim::AnimBlueprintTransition& t) -> std::string {
        const std::vector<std::string>& args = call.args;
        uint32_t index = 0;
        float v = 0.0f;
        // Tested first as the one form without a rule index; the forms below need at least three
        // words. The answer gives the new rule's index, so a third rule is reported as 2.
        if (args.size() == 2 && args[1] == "add") {
            t.rules.push_back({});
            MarkDirty();
            return "rule " + std::to_string(t.rules.size() - 1) + " added";
        }
        if (args.size() < 3 || !ParseConsoleId(args[1], index, 9)) return call.usage;
        if (index >= t.rules.size()) return "editor.animbp: no rule " + args[1];
        anim::AnimTransitionRule& r = t.rules[index];
        if (args[2] == "param" && args.size() >= 4) {
            r.param = JoinConsoleWords(args, 3).substr(0, kNameCapacity - 1);
        } else if (args[2] == "op" && args.size() == 3) {
            // Steps to the next operator and wraps round: from 5, "is false", back to 0, ">".
            r.op = static_cast<uint8_t>((r.op + 1) % 6);
        } else if (args[2] == "value" && args.size() == 4 && ParseConsoleFloat(args[3], v)) {
            // The operator decides which field takes the number. Under "==" and "!=", 2.7 is
            // stored as the integer 2; under ">" and "<" it stays 2.7. The two boolean operators
            // take none.
            if (r.op == 2 || r.op == 3) r.iv = ToInt(v);
            else if (r.op <= 1) r.fv = v;
            else return "editor.animbp: the operator takes no value";
        } else if (args[2] == "remove" && args.size() == 3) {
            // Erasing makes `r` refer to another rule or to none, so this branch marks the
            // document dirty itself and returns before the summary below reads `r`.
            t.rules.erase(t.rules.begin() + static_cast<std::ptrdiff_t>(index));
            MarkDirty();
            return "rule removed";
        } else {
            return call.usage;
        }
        MarkDirty();
        // In the order of the operator numbers tested above. A rule on Speed with ">" and 1.5
        // reads "rule 0: Speed > 1.500000".
        static const char* kOps[6] = {">", "<", "==", "!=", "is true", "is false"};
        return "rule " + args[1] + ": " + r.param + " " + (r.op < 6 ? kOps[r.op] : "?") + " " +
               (r.op <= 1 ? std::to_string(r.fv) : r.op <= 3 ? std::to_string(r.iv) : std::string("(no value)"));
    });
    auto node = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        anim::AnimBlueprint& bp = *m_document.Blueprint();
        uint32_t index = 0;
        if (args[1] == "add" && args.size() == 3) {
            // The kind must be typed exactly as in the table, capitals included. AddBlendNode
            // returning 0 is reported as a missing selection.
            for (uint8_t k = 0; k < 5; ++k) {
                if (args[2] != kKindNames[k]) continue;
                const uint32_t id = AddBlendNode(k);
                return id ? "added node " + std::to_string(id) : std::string("editor.animbp: no state selected");
            }
            return "editor.animbp: no blend node kind " + args[2];
        }
        if (args[1] == "select" && args.size() == 3 && ParseConsoleId(args[2], index, 9)) {
            // The id is stored without a lookup. One that no node carries shows up at the next
            // edit as "no node selected".
            m_selectedBlendNode = static_cast<uint32_t>(index);
            return "selected node " + args[2];
        }
        anim::AnimBTNode* n = nullptr;
        // Takes the first node with the selected id. The pointer stays good to the end of the
        // handler, since the branches below change fields and children but not the list of nodes.
        for (anim::AnimBTNode& node : bp.btNodes)
            if (node.id == m_selectedBlendNode && !n) n = &node;
        if (!n) return "editor.animbp: no node selected";
        float v = 0.0f;
        const std::string text = JoinConsoleWords(args, 2);
        // Each branch also tests the node's type: clip, speed and loop belong to a clip player
        // (0), param and child to the blending kinds (1 to 4). A word that does not fit the type
        // gets the usage text, and nothing changes.
        if (args[1] == "clip" && n->type == 0) {
            n->clipPath = text.substr(0, kClipCapacity - 1);
        } else if (args[1] == "speed" && n->type == 0 && args.size() == 3 && ParseConsoleFloat(args[2], v)) {
            n->clipSpeed = v;
        } else if (args[1] == "loop" && n->type == 0 && args.size() == 3 && (args[2] == "on" || args[2] == "off")) {
            n->clipLooping = args[2] == "on";
        } else if (args[1] == "param" && n->type >= 1 && n->type <= 4) {
            n->blendParam = text.substr(0, kNameCapacity - 1);
        } else if (args[1] == "child" && n->type >= 1 && n->type <= 4 && args.size() == 3 && args[2] == "add") {
            // A new child has id 0, which the blend tree listing passes over, until "child <i> id
            // <n>" names a node.
            n->children.push_back({0, 0.0f});
        } else if (args[1] == "child" && n->type >= 1 && n->type <= 4 && args.size() >= 4 && ParseConsoleId(args[2], index, 9) &&
                   index < n->children.size()) {
            // Parsing the new id overwrites `index`, so the child's position is read once more
            // from args[2]. For "node child 1 id 7", index goes from 1 to 7, and child 1 gets id
            // 7.
            if (args[3] == "id" && args.size() == 5 && ParseConsoleId(args[4], index, 9)) {
                uint32_t child = 0;
                (void)ParseConsoleId(args[2], child, 9);
                n->children[child].id = static_cast<uint32_t>(index);
            } else if (args[3] == "t" && args.size() == 5 && ParseConsoleFloat(args[4], v)) {
                n->children[index].t = v;
            } else if (args[3] == "remove" && args.size() == 4) {
                n->children.erase(n->children.begin() + static_cast<std::ptrdiff_t>(index));
            } else {
                return call.usage;
            }
        } else {
            return call.usage;
        }
        // Reached only by the branches that changed the node; the others have returned by now.
        MarkDirty();
        return "node " + std::to_string(n->id) + " set";
    };
    auto param = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        anim::AnimBlueprint& bp = *m_document.Blueprint();
        uint32_t index = 0;
        if (args[1] == "add" && args.size() == 2) {
            AddParam();
            return "param " + std::to_string(bp.params.size() - 1) + " added";
        }
        if (!ParseConsoleId(args[1], index, 9) || args.size() < 3) return call.usage;
        // Checked before the reference below is taken, as indexing past the end of the vector is
        // undefined.
        if (index >= bp.params.size()) return "editor.animbp: no param " + args[1];
        anim::AnimBlueprintParam& p = bp.params[index];
        float v = 0.0f;
        if (args[2] == "name" && args.size() >= 4) {
            p.name = JoinConsoleWords(args, 3).substr(0, kNameCapacity - 1);
        } else if (args[2] == "type" && args.size() == 3) {
            // Cycles Float, Bool, Int and back to Float. Each type has its own default field, so
            // changing the type leaves the other defaults in place.
            p.type = static_cast<uint8_t>((p.type + 1) % 3);
        } else if (args[2] == "default" && args.size() == 4 && ParseConsoleFloat(args[3], v)) {
            // The parameter's type picks the field. For a Bool, any number but 0 is true, so 0.5
            // sets it; for an Int the fraction is dropped, so 3.9 becomes 3.
            if (p.type == 0) p.fdef = v;
            else if (p.type == 1) p.bdef = v != 0.0f;
            else if (p.type == 2) p.idef = ToInt(v);
            else return "editor.animbp: this type has no default";
        } else if (args[2] == "remove" && args.size() == 3) {
            (void)RemoveParam(index);
            return "param removed";
        } else {
            return call.usage;
        }
        MarkDirty();
        static const char* kTypes[3] = {"Float", "Bool", "Int"};
        return "param " + args[1] + ": " + p.name + " " + (p.type < 3 ? kTypes[p.type] : "Float");
    };
    // The second rows of rule, node and param have no handler: they describe further forms that
    // the handler in the row above them also parses.
    AssetEditorVerbTable table{"editor.animbp",
                               "Edit the animation blueprint as Posekit does: editor.animbp open|load|save|close|show|tree|state|link|"
                               "transition|crossfade|rule|node|param.",
                               "editor.animbp: the animation blueprint editor is not open",
                               {{"open", "[path]", open, true},
                                {"load", "<path>", load},
                                {"save", "[path]", save},
                                CloseVerb(),
                                {"show", "", show},
                                {"tree", "", tree},
                                {"state", "add|select <name>|rename <name>|entry", state},
                                {"link", "<from> <to>", link},
                                {"transition", "edit|remove <i>", transition},
                                {"crossfade", "<s>", crossfade},
                                {"rule", "add", rule},
                                {"rule", "<i> param <name>|op|value <v>|remove", {}},
                                {"node", "add <kind>|select <id>|clip <path>|speed <v>|loop on|off|param <name>|child add", node},
                                {"node", "child <i> id <n>|t <v>|remove", {}},
                                {"param", "add", param},
                                {"param", "<i> name <text>|type|default <v>|remove", {}}},
                               {}};
    // The table's open check demands a blueprint as well as an open screen, which is what lets the
    // handlers dereference Blueprint() directly.
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_document.Blueprint(); })};
}

}  // namespace zorv::editor
