#include "editor/content/BlackboardEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::Log;
using core::LogLevel;
using nlohmann::json;

namespace {

constexpr const char* kTypeNames[] = {"Bool", "Int", "Float", "Vec3", "String", "Object"};
constexpr int32_t kTypeCount = 6;

// One key object into `key`; false with `why` for a value of the wrong JSON type.
bool ReadKey(const json& element, BlackboardKey& key, std::string& why) {
    if (!element.is_object()) {
        why = "not an object";
        return false;
    }
    std::string name, text;
    uint32_t type = 0;
    if (!core::ReadJsonString(element, "name", name, &why) || !core::ReadJsonInteger(element, "type", type, &why)) return false;
    if (type > 255) {
        why = "\"type\" " + std::to_string(type) + " is not a key type";
        return false;
    }
    if (std::string misfit = FixedBufferMisfit(key.name, name); !misfit.empty()) {
        why = "\"name\" " + misfit;
        return false;
    }
    CopyToFixedBuffer(key.name, name);
    key.type = static_cast<uint8_t>(type);
    switch (static_cast<BlackboardKeyType>(key.type)) {
        case BlackboardKeyType::Bool: return core::ReadJsonBool(element, "value", key.boolValue, &why);
        case BlackboardKeyType::Int: return core::ReadJsonInteger(element, "value", key.intValue, &why);
        case BlackboardKeyType::Float: return core::ReadJsonNumber(element, "value", key.floatValue, &why);
        case BlackboardKeyType::Vec3: {
            const json* v = core::JsonMember(element, "value");
            if (!v) return true;  // (0, 0, 0)
            if (!v->is_array() || v->size() != 3) {
                why = "\"value\" is not three numbers";
                return false;
            }
            for (size_t i = 0; i < 3; ++i)
                if (!core::ReadJsonNumberValue((*v)[i], "value", key.vec3Value[i], &why)) return false;
            return true;
        }
        case BlackboardKeyType::String:
        case BlackboardKeyType::Object:
            if (!core::ReadJsonString(element, "value", text, &why)) return false;
            if (std::string misfit = FixedBufferMisfit(key.stringValue, text); !misfit.empty()) {
                why = "\"value\" " + misfit;
                return false;
            }
            CopyToFixedBuffer(key.stringValue, text);
            return true;
        default: return true;  // an unknown type keeps no value
    }
}

json WriteKey(const BlackboardKey& key) {
    json out{{"name", std::string(key.name)}, {"type", key.type}};
    switch (static_cast<BlackboardKeyType>(key.type)) {
        case BlackboardKeyType::Bool: out["value"] = key.boolValue; break;
        case BlackboardKeyType::Int: out["value"] = key.intValue; break;
        case BlackboardKeyType::Float: out["value"] = key.floatValue; break;
        case BlackboardKeyType::Vec3: out["value"] = {key.vec3Value[0], key.vec3Value[1], key.vec3Value[2]}; break;
        case BlackboardKeyType::String:
        case BlackboardKeyType::Object: out["value"] = std::string(key.stringValue); break;
        default: break;
    }
    return out;
}

std::string ValueText(const BlackboardKey& key) {
    char text[200];
    switch (static_cast<BlackboardKeyType>(key.type)) {
        case BlackboardKeyType::Bool: return key.boolValue ? "true" : "false";
        case BlackboardKeyType::Int: return std::to_string(key.intValue);
        case BlackboardKeyType::Float: std::snprintf(text, sizeof(text), "%g", static_cast<double>(key.floatValue)); return text;
        case BlackboardKeyType::Vec3:
            std::snprintf(text, sizeof(text), "%g %g %g", static_cast<double>(key.vec3Value[0]),
                          static_cast<double>(key.vec3Value[1]), static_cast<double>(key.vec3Value[2]));
            return text;
        case BlackboardKeyType::String:
        case BlackboardKeyType::Object: return "\"" + std::string(key.stringValue) + "\"";
        default: return "-";
    }
}

bool ParseBlackboardFloat(const std::string& word, float& out) {
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size() || !(value > -1e30f && value < 1e30f)) return false;
    out = value;
    return true;
}

// The console's text for a default value; false when it does not fit the type.
bool SetValue(BlackboardKey& key, const std::vector<std::string>& words) {
    const std::string joined = JoinConsoleWords(words);
    switch (static_cast<BlackboardKeyType>(key.type)) {
        case BlackboardKeyType::Bool:
            if (joined != "true" && joined != "false") return false;
            key.boolValue = joined == "true";
            return true;
        case BlackboardKeyType::Int: {
            // Read as an integer: through a float, 16777217 would come back as 16777216.
            const std::optional<int32_t> value = core::ParseWhole<int32_t>(joined);
            if (!value) return false;
            key.intValue = *value;
            return true;
        }
        case BlackboardKeyType::Float: return ParseBlackboardFloat(joined, key.floatValue);
        case BlackboardKeyType::Vec3: {
            float v[3];
            if (words.size() != 3 || !ParseBlackboardFloat(words[0], v[0]) || !ParseBlackboardFloat(words[1], v[1]) || !ParseBlackboardFloat(words[2], v[2]))
                return false;
            std::copy(v, v + 3, key.vec3Value);
            return true;
        }
        case BlackboardKeyType::String:
        case BlackboardKeyType::Object: CopyToFixedBuffer(key.stringValue, joined); return true;
        default: return false;
    }
}

}  // namespace

const char* BlackboardKeyTypeName(uint8_t type) { return type < kTypeCount ? kTypeNames[type] : "?"; }

uint8_t BlackboardEditor::UiMode() const { return static_cast<uint8_t>(EditorUiMode::Blackboard); }

void BlackboardEditor::NewDocument() {
    keys.clear();
    BlackboardKey target;
    CopyToFixedBuffer(target.name, "TargetActor");
    target.type = static_cast<uint8_t>(BlackboardKeyType::Object);
    keys.push_back(target);
}

void BlackboardEditor::OnOpened() {
    m_selected = -1;
    Log<"Editor">(LogLevel::Info, "BlackboardEditor: opened '{}'",
                  Path().empty() ? std::string("(new)") : core::LoggedName(Path()));
}

bool BlackboardEditor::Deserialize(const json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    std::vector<BlackboardKey> read;
    if (const json* list = core::JsonMember(document, "keys"); list && !list->is_array()) {
        why = "\"keys\" is not an array";
        return false;
    } else if (list) {
        if (list->size() > kMaxKeys) {
            why = std::to_string(list->size()) + " keys, more than " + std::to_string(kMaxKeys);
            return false;
        }
        read.reserve(list->size());
        size_t index = 0;
        for (const json& element : *list) {
            BlackboardKey key;
            std::string cause;
            if (!ReadKey(element, key, cause)) {
                why = "key " + std::to_string(index) + ": " + cause;
                return false;
            }
            read.push_back(key);
            ++index;
        }
    }
    keys = std::move(read);
    return true;
}

json BlackboardEditor::Serialize() const {
    json list = json::array();
    for (const BlackboardKey& key : keys) list.push_back(WriteKey(key));
    return json{{"keys", std::move(list)}};
}

bool BlackboardEditor::AddKey(const std::string& name, uint8_t type) {
    if (name.empty() || keys.size() >= kMaxKeys) return false;
    BlackboardKey key;
    CopyToFixedBuffer(key.name, name);
    key.type = type;
    keys.push_back(key);
    m_selected = static_cast<int32_t>(keys.size()) - 1;
    MarkDirty();
    return true;
}

bool BlackboardEditor::RemoveSelected() {
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= keys.size()) return false;
    keys.erase(keys.begin() + m_selected);
    if (static_cast<size_t>(m_selected) >= keys.size()) m_selected = static_cast<int32_t>(keys.size()) - 1;
    MarkDirty();
    return true;
}

void BlackboardEditor::DrawWindow(ui::Gui& gui) {
    if (!IsOpen()) return;
    gui.Begin("##BBEditor", {0.0f, 0.0f, gui.displayWidth, gui.displayHeight}, 1 | 2 | 8);
    gui.Text("Blackboard Editor");
    gui.SameLine();
    gui.Text(" | ");
    gui.SameLine();
    // A long path gives up its middle to the buttons, not drawn under them.
    const float buttonsX = FileButtonsX(gui, gui.displayWidth, gui.displayWidth - 320.0f);
    const float pathRoom = buttonsX - (gui.lastItemRect.x + gui.lastItemRect.w - gui.GetWindowPos().x) - 2.0f * gui.style.sameLineSpacing;
    gui.Text(ui::ElideMiddle(gui, Path().empty() ? std::string("(new)") : Path(), 0, pathRoom));
    gui.SameLineAt(buttonsX);
    DrawFileButtons(gui);
    gui.SameLine();
    // A close that asks first still draws this frame.
    if (HeaderButton(gui, "Close", 60.0f)) (void)RequestClose();
    gui.Separator();

    gui.BeginChild("##BB_Keys", {320.0f, 0.0f}, true);
    gui.Text("Keys");
    gui.Separator();
    // The type list fits its longest name beside its arrow, the button its caption; the name field takes what is left.
    float widestType = 0.0f;
    for (const char* name : kTypeNames) widestType = std::max(widestType, gui.CalcTextSize(name, gui.style.fontSize).x);
    const float typeWidth = std::max(90.0f, widestType + 2.0f * gui.style.framePaddingX + 16.0f);
    const float addWidth = HeaderButtonWidth(gui, "+##Add", 40.0f);
    const float room = gui.GetAvailableRegion().x;
    const float nameWidth = std::min(120.0f, room - typeWidth - addWidth - 2.0f * gui.style.sameLineSpacing);
    // Where the three leave the field too narrow for its hint, the field takes a line of its own.
    const bool ownLine = nameWidth < gui.CalcTextSize("New key name", gui.style.fontSize).x + 2.0f * gui.style.framePaddingX;
    gui.SetNextItemWidth(ownLine ? room : nameWidth);
    gui.InputTextWithHint("##newKey", "New key name", newKeyName, sizeof(newKeyName));
    if (!ownLine) gui.SameLine();
    gui.SetNextItemWidth(typeWidth);
    newKeyType = std::clamp(newKeyType, 0, kTypeCount - 1);
    gui.Combo("##newType", &newKeyType, kTypeNames, kTypeCount);
    gui.SameLine();
    if (HeaderButton(gui, "+##Add", 40.0f) && newKeyName[0] != '\0') {
        if (AddKey(newKeyName, static_cast<uint8_t>(newKeyType))) newKeyName[0] = '\0';
    }
    gui.Separator();
    char label[128];
    for (size_t i = 0; i < keys.size(); ++i) {
        std::snprintf(label, sizeof(label), "[%s] %s##k%u", BlackboardKeyTypeName(keys[i].type), keys[i].name,
                      static_cast<unsigned>(i));
        if (gui.Selectable(label, static_cast<int32_t>(i) == m_selected)) m_selected = static_cast<int32_t>(i);
    }
    gui.Separator();
    if (gui.SizedButton("Remove", {0.0f, 22.0f})) (void)RemoveSelected();
    gui.EndChild();

    gui.SameLine();
    gui.BeginChild("##BB_Details", {0.0f, 0.0f}, true);
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= keys.size()) {
        gui.TextDisabled("Select a key on the left to edit its default value.");
    } else {
        BlackboardKey& key = keys[static_cast<size_t>(m_selected)];
        bool edited = gui.InputText("Name", key.name, sizeof(key.name));
        char type[32];
        std::snprintf(type, sizeof(type), "Type: %s", BlackboardKeyTypeName(key.type));
        gui.TextDisabled(type);
        gui.Separator();
        gui.Text("Default value");
        switch (static_cast<BlackboardKeyType>(key.type)) {
            case BlackboardKeyType::Bool: edited |= gui.Checkbox("##bool", &key.boolValue); break;
            case BlackboardKeyType::Int: edited |= gui.DragInt("##int", &key.intValue, 1.0f); break;
            case BlackboardKeyType::Float: edited |= gui.DragFloat("##float", &key.floatValue, 0.1f); break;
            case BlackboardKeyType::Vec3: edited |= gui.DragFloat3("##v3", key.vec3Value, 0.1f); break;
            case BlackboardKeyType::String: edited |= gui.InputText("##str", key.stringValue, sizeof(key.stringValue)); break;
            case BlackboardKeyType::Object:
                edited |= gui.InputText("Path##obj", key.stringValue, sizeof(key.stringValue));
                gui.TextDisabled("Object references are stored as asset paths until the asset registry exposes a picker.");
                break;
            default: break;
        }
        if (edited) MarkDirty();
    }
    gui.EndChild();
    gui.End();
}

EditorConsoleCommand BlackboardEditor::ConsoleCommand() {
    using Call = AssetEditorVerbCall;
    auto open = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args[0] == "open" && args.size() < 2) return "usage: editor.blackboard open <file>";
        const std::string path = args[0] == "new" ? std::string() : call.Rest();
        (void)Open(call.context, path, false);
        const bool bound = Path() == path;
        const std::string what = bound || NotOpenedReason().empty() ? path : NotOpenedReason();
        return (bound ? "opened " : "not opened: ") + (path.empty() ? std::string("(new)") : what) + "; " + std::to_string(keys.size()) +
               " keys";
    };
    auto list = [this](const Call&) {
        std::string list = std::to_string(keys.size()) + " keys:";
        for (size_t i = 0; i < keys.size() && i < 32; ++i)
            list += " [" + std::string(BlackboardKeyTypeName(keys[i].type)) + "] " + keys[i].name + " = " + ValueText(keys[i]) + ";";
        if (keys.size() > 32) list += " ...";
        return list;
    };
    auto add = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 3) return "usage: editor.blackboard add <type> <name>";
        const auto* found = std::find(std::begin(kTypeNames), std::end(kTypeNames), args[1]);
        if (found == std::end(kTypeNames)) return "no key type " + args[1];
        if (!AddKey(call.Rest(2), static_cast<uint8_t>(found - std::begin(kTypeNames)))) return "not added";
        return "added [" + args[1] + "] " + keys.back().name;
    };
    auto select = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 2 || args[1].empty() || args[1].size() > 6 || args[1].find_first_not_of("0123456789") != std::string::npos)
            return "usage: editor.blackboard select <index>";
        SelectKey(std::stoi(args[1]));
        return m_selected < 0 ? "no key " + args[1] : "selected " + std::string(keys[static_cast<size_t>(m_selected)].name);
    };
    auto set = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (m_selected < 0) return "no key selected";
        BlackboardKey& key = keys[static_cast<size_t>(m_selected)];
        if (args.size() < 2 || !SetValue(key, {args.begin() + 1, args.end()}))
            return "not a " + std::string(BlackboardKeyTypeName(key.type)) + " value";
        MarkDirty();
        return "set " + std::string(key.name) + " = " + ValueText(key);
    };
    auto remove = [this](const Call&) {
        return RemoveSelected() ? "removed; " + std::to_string(keys.size()) + " keys" : std::string("nothing selected");
    };
    auto close = [this](const Call& call) {
        const std::string reply = RequestCloseReply();
        if (!IsOpen()) call.context.AssetEditors().uiMode = static_cast<uint8_t>(EditorUiMode::Level);
        return reply;
    };
    AssetEditorVerb save = SaveVerb();
    save.usage = "[file]";
    return VerbCommand({"editor.blackboard",
                        "The blackboard editor: editor.blackboard new | open <file> | keys | add <type> <name> | select <index> | "
                        "set <value> | remove | save [file] | close.",
                        "no blackboard open",
                        {{"new", "", open, true},
                         {"open", "<file>", open, true},
                         {"keys", "", list},
                         {"add", "<type> <name>", add},
                         {"select", "<index>", select},
                         {"set", "<value>", set},
                         {"remove", "", remove},
                         std::move(save),
                         {"close", "", close}}});
}

}  // namespace zorv::editor
