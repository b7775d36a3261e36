/*
 * Draws the blackboard window and joins its document to the shared asset editor screen, which
 * reaches the document's JSON through Deserialize and Serialize. AddKey and RemoveSelected serve
 * both the window and the console: they mark the document dirty only after it took the change, and
 * move the selection to match the new list. DrawWindow rebuilds the key list and the details pane
 * from the document on each call, and the detail fields write straight into the selected key.
 */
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
#include "editor/shell/registry/ConsoleWords.h"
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

uint8_t BlackboardEditor::UiMode() const { return static_cast<uint8_t>(EditorUiMode::Blackboard); }

void BlackboardEditor::NewDocument() { m_document.Reset(); }

void BlackboardEditor::OnOpened() {
    // The index belonged to the previous list and could point at an unrelated key of this one.
    m_selected = -1;
    Log<"Editor">(LogLevel::Info, "BlackboardEditor: opened '{}'",
                  Path().empty() ? std::string("(new)") : core::LoggedName(Path()));
}

bool BlackboardEditor::Deserialize(const json& document, std::string& why) { return m_document.Read(document, why); }

json BlackboardEditor::Serialize() const { return m_document.ToJson(); }

bool BlackboardEditor::AddKey(const std::string& name, uint8_t type) {
    if (!m_document.AddKey(name, type)) return false;
    // The document appends, so the new key is the last one: added to three keys, it gets index 3.
    m_selected = static_cast<int32_t>(m_document.keys.size()) - 1;
    MarkDirty();
    return true;
}

bool BlackboardEditor::RemoveSelected() {
    if (!m_document.RemoveKey(m_selected)) return false;
    // The selection keeps its index, so the key that followed moves under it. Removing index 2 of
    // three keys leaves two and steps back to 1; removing the only key gives 0 - 1 = -1, which is
    // no selection.
    if (static_cast<size_t>(m_selected) >= m_document.keys.size()) m_selected = static_cast<int32_t>(m_document.keys.size()) - 1;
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
    // Taking off the window position puts the last text's right edge in the same coordinates as
    // buttonsX; one spacing is held back on each side of the path.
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
    for (const char* name : kBlackboardKeyTypeNames) widestType = std::max(widestType, gui.CalcTextSize(name, gui.style.fontSize).x);
    const float typeWidth = std::max(90.0f, widestType + 2.0f * gui.style.framePaddingX + 16.0f);
    const float addWidth = HeaderButtonWidth(gui, "+##Add", 40.0f);
    const float room = gui.GetAvailableRegion().x;
    // With room 300, type 90, button 40 and spacing 8 this is 154, capped at 120. In a narrow pane
    // it can shrink to nothing or below, which the test that follows turns into a line of its own.
    const float nameWidth = std::min(120.0f, room - typeWidth - addWidth - 2.0f * gui.style.sameLineSpacing);
    // Where the three leave the field too narrow for its hint, the field takes a line of its own.
    const bool ownLine = nameWidth < gui.CalcTextSize("New key name", gui.style.fontSize).x + 2.0f * gui.style.framePaddingX;
    gui.SetNextItemWidth(ownLine ? room : nameWidth);
    gui.InputTextWithHint("##newKey", "New key name", newKeyName, sizeof(newKeyName));
    if (!ownLine) gui.SameLine();
    gui.SetNextItemWidth(typeWidth);
    // newKeyType is a public field, so it is brought back into 0 to 5 before it picks a name in
    // the list and becomes a key type.
    newKeyType = std::clamp(newKeyType, 0, kBlackboardKeyTypeCount - 1);
    gui.Combo("##newType", &newKeyType, kBlackboardKeyTypeNames, kBlackboardKeyTypeCount);
    gui.SameLine();
    if (HeaderButton(gui, "+##Add", 40.0f) && newKeyName[0] != '\0') {
        // The typed name is cleared only once the key exists; when the list is full it stays in
        // the field.
        if (AddKey(newKeyName, static_cast<uint8_t>(newKeyType))) newKeyName[0] = '\0';
    }
    gui.Separator();
    char label[128];
    for (size_t i = 0; i < m_document.keys.size(); ++i) {
        // Keys may share a type and a name, so the row index makes each label different. The
        // longest label has 69 characters, so the buffer never cuts that index off.
        std::snprintf(label, sizeof(label), "[%s] %s##k%u", BlackboardKeyTypeName(m_document.keys[i].type), m_document.keys[i].name,
                      static_cast<unsigned>(i));
        if (gui.Selectable(label, static_cast<int32_t>(i) == m_selected)) m_selected = static_cast<int32_t>(i);
    }
    gui.Separator();
    // Removal waits until the rows are drawn, so the list does not shrink under the loop above.
    if (gui.SizedButton("Remove", {0.0f, 22.0f})) (void)RemoveSelected();
    gui.EndChild();

    gui.SameLine();
    gui.BeginChild("##BB_Details", {0.0f, 0.0f}, true);
    // Tested on each draw, since Remove may just have emptied the list and Keys() lets callers
    // change it directly.
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_document.keys.size()) {
        gui.TextDisabled("Select a key on the left to edit its default value.");
    } else {
        // This points into the vector, so nothing below may add or remove keys while it is in use.
        BlackboardKey& key = m_document.keys[static_cast<size_t>(m_selected)];
        bool edited = gui.InputText("Name", key.name, sizeof(key.name));
        char type[32];
        std::snprintf(type, sizeof(type), "Type: %s", BlackboardKeyTypeName(key.type));
        gui.TextDisabled(type);
        gui.Separator();
        gui.Text("Default value");
        switch (static_cast<BlackboardKeyType>(key.type)) {
            // With `|=` the widget is called even when `edited` is already true, so the value
            // field does not vanish in a frame that changed the name.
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

}  // namespace zorv::editor
