#include "editor/tools/animation/AnimBlueprintEditorScreen.h"

#include <cstdio>

#include <nlohmann/json.hpp>
#include <cstring>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using nlohmann::json;

namespace {
// "__editor_layout" entries past this are not read: no one places that many states.
constexpr size_t kMaxLayoutEntries = 65536;
}  // namespace

AnimBlueprintEditorScreen::~AnimBlueprintEditorScreen() = default;

json AnimBlueprintEditorScreen::Serialize() const {
    if (!m_document) return json::object();
    json doc = m_document->ToJson();
    json layout = json::object();
    for (const auto& [name, pos] : m_statePositions)
        layout[name] = json::array({static_cast<double>(pos.x), static_cast<double>(pos.y)});
    doc["__editor_layout"] = std::move(layout);
    return doc;
}

bool AnimBlueprintEditorScreen::Deserialize(const json& document, std::string& why) {
    bool ok = false;
    std::string cause;
    anim::AnimBlueprint read = anim::AnimBlueprint::FromJson(document, &ok, &cause);
    if (!ok) {
        why = cause;
        return false;
    }
    m_document = std::make_unique<anim::AnimBlueprint>(std::move(read));
    m_statePositions.clear();
    const auto layout = document.find("__editor_layout");
    if (layout != document.end() && layout->is_object()) {
        size_t taken = 0;
        for (auto it = layout->begin(); it != layout->end() && taken < kMaxLayoutEntries; ++it, ++taken) {
            const json& v = it.value();
            // Two non-numbers are skipped like any other shape.
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) continue;
            m_statePositions[it.key()] = {core::JsonToFloat(v[0]), core::JsonToFloat(v[1])};
        }
    }
    m_selectedState = m_document->states.empty() ? std::string() : m_document->states.front().name;
    m_selectedBlendNode = 0;
    return true;
}

void AnimBlueprintEditorScreen::NewDocument() {
    m_document = std::make_unique<anim::AnimBlueprint>(anim::AnimBlueprint::MakeDefault());
    m_statePositions.clear();
    m_selectedState = m_document->states.empty() ? std::string() : m_document->states.front().name;
    m_selectedBlendNode = 0;
}

std::string AnimBlueprintEditorScreen::AddState() {
    if (!m_document) return {};
    const std::string name = "State" + std::to_string(m_document->states.size() + 1);
    anim::AnimBlueprintState state;
    state.name = name;
    m_document->AddState(std::move(state));
    if (m_document->entryState.empty()) m_document->entryState = name;
    MarkDirty();
    return name;
}

bool AnimBlueprintEditorScreen::LinkStates(const std::string& source, const std::string& target) {
    if (!m_document || target.empty() || target == source || !m_document->FindState(target)) return false;
    for (anim::AnimBlueprintState& s : m_document->states) {
        if (s.name != source) continue;
        anim::AnimBlueprintTransition t;
        t.target = target;
        t.crossfade = 0.2f;
        s.transitions.push_back(std::move(t));
        MarkDirty();
        return true;
    }
    return false;
}

uint32_t AnimBlueprintEditorScreen::AddBlendNode(uint8_t kind) {
    if (!m_document || kind > 4 || m_selectedState.empty() || !m_document->FindState(m_selectedState)) return 0;
    anim::AnimBTNode node;
    node.type = kind;
    node.clipPath = kind == 0 ? "Assets/Anim/NewClip.zorvanim" : "";
    const uint32_t id = m_document->AddBTNode(std::move(node));
    for (anim::AnimBlueprintState& s : m_document->states) {
        if (s.name != m_selectedState) continue;
        if (s.rootBT == 0) s.rootBT = id;
        break;
    }
    m_selectedBlendNode = id;
    MarkDirty();
    return id;
}

void AnimBlueprintEditorScreen::RenameSelectedState(const std::string& name) {
    if (!m_document) return;
    const std::string cut = name.substr(0, kNameCapacity - 1);
    for (anim::AnimBlueprintState& s : m_document->states) {
        if (s.name != m_selectedState) continue;
        if (m_document->entryState == s.name) m_document->entryState = cut;
        s.name = cut;
        m_selectedState = cut;
        MarkDirty();
        return;
    }
}

void AnimBlueprintEditorScreen::SetSelectedAsEntry() {
    if (!m_document || !m_document->FindState(m_selectedState)) return;
    m_document->entryState = m_selectedState;
    MarkDirty();
}

bool AnimBlueprintEditorScreen::RemoveTransition(size_t index) {
    if (!m_document) return false;
    for (anim::AnimBlueprintState& s : m_document->states) {
        if (s.name != m_selectedState) continue;
        if (index >= s.transitions.size()) return false;
        s.transitions.erase(s.transitions.begin() + static_cast<std::ptrdiff_t>(index));
        MarkDirty();
        return true;
    }
    return false;
}

bool AnimBlueprintEditorScreen::OpenRules(size_t transition) {
    const anim::AnimBlueprintState* s = m_document ? m_document->FindState(m_selectedState) : nullptr;
    if (!s || transition >= s->transitions.size()) return false;
    m_rulesPopupOpen = true;
    m_rulesState = s->name;
    m_rulesTransition = static_cast<int32_t>(transition);
    return true;
}

void AnimBlueprintEditorScreen::AddParam() {
    if (!m_document) return;
    m_document->params.push_back({"NewParam", 0, 0.0f, false, 0});
    MarkDirty();
}

bool AnimBlueprintEditorScreen::RemoveParam(size_t index) {
    if (!m_document || index >= m_document->params.size()) return false;
    m_document->params.erase(m_document->params.begin() + static_cast<std::ptrdiff_t>(index));
    MarkDirty();
    return true;
}

anim::AnimBlueprintTransition* AnimBlueprintEditorScreen::RulesTarget() {
    if (!m_document || m_rulesTransition < 0) return nullptr;
    // The first state of the name, as every lookup finds it.
    for (anim::AnimBlueprintState& s : m_document->states) {
        if (s.name != m_rulesState) continue;
        if (static_cast<size_t>(m_rulesTransition) >= s.transitions.size()) return nullptr;
        return &s.transitions[static_cast<size_t>(m_rulesTransition)];
    }
    return nullptr;
}

AnimStatePos& AnimBlueprintEditorScreen::StatePosition(const std::string& name) {
    auto it = m_statePositions.find(name);
    if (it != m_statePositions.end()) return it->second;
    const float n = static_cast<float>(m_statePositions.size());
    return m_statePositions.emplace(name, AnimStatePos{80.0f + 200.0f * n, 80.0f}).first->second;
}

std::string AnimBlueprintEditorScreen::StateAt(float px, float py) const {
    if (!m_document) return {};
    const float ox = m_smX + m_smPan.x, oy = m_smY + 28.0f + m_smPan.y;
    for (const anim::AnimBlueprintState& s : m_document->states) {
        const auto it = m_statePositions.find(s.name);
        if (it == m_statePositions.end()) continue;
        const float bx = ox + it->second.x, by = oy + it->second.y;
        if (px >= bx && px <= bx + 140.0f && py >= by && py <= by + 50.0f) return s.name;
    }
    return {};
}

AnimBlendListing AnimBlueprintEditorScreen::ListBlendTree(uint32_t root) const {
    AnimBlendListing out;
    if (!m_document) return out;
    struct Entry {
        uint32_t id;
        int32_t parent;  // index into `listed`, -1 for the root
    };
    std::vector<Entry> listed;
    std::vector<Entry> stack{{root, -1}};
    // Zero and repeated ids leave without a place, so pending entries are bounded apart from the list.
    const size_t maxPending = kMaxListed * 8;
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        if (e.id == 0) continue;
        bool repeats = false;
        for (int32_t p = e.parent; p >= 0; p = listed[static_cast<size_t>(p)].parent) {
            if (listed[static_cast<size_t>(p)].id == e.id) {
                repeats = true;
                break;
            }
        }
        if (repeats) {
            if (out.cycleNode == 0) {
                out.cycleNode = listed[static_cast<size_t>(e.parent)].id;
                out.cycleChild = e.id;
            }
            continue;
        }
        if (listed.size() >= kMaxListed) {
            out.truncated = true;
            break;
        }
        listed.push_back(e);
        out.ids.push_back(e.id);
        const int32_t index = static_cast<int32_t>(listed.size() - 1);
        if (const anim::AnimBTNode* node = m_document->FindBTNode(e.id)) {
            for (const anim::AnimBTChild& c : node->children) {
                if (stack.size() >= maxPending) {
                    out.truncated = true;
                    break;
                }
                stack.push_back({c.id, index});
            }
        }
    }
    return out;
}

void AnimBlueprintEditorScreen::ReportCycle(const AnimBlendListing& listing) {
    const uint64_t key = (static_cast<uint64_t>(listing.cycleNode) << 32) | listing.cycleChild;
    if (key == m_reportedCycle) return;
    m_reportedCycle = key;
    if (listing.cycleNode == 0) return;
    core::Log<"Editor">(core::LogLevel::Warning,
                        "Animation Blueprint: blend tree of state '{}' loops: node {} names node {} again, which is not "
                        "listed twice",
                        m_selectedState, listing.cycleNode, listing.cycleChild);
}

std::string AnimBlueprintEditorScreen::SaveRefusal() const {
    if (!m_document) return {};
    const uint32_t looped = m_document->FindCycle();
    if (looped == 0) return {};
    // Named as the blend tree listing names it, on the first state whose tree meets the loop.
    for (const anim::AnimBlueprintState& s : m_document->states) {
        const AnimBlendListing listing = ListBlendTree(s.rootBT);
        if (listing.cycleNode != 0)
            return "blend tree of state '" + s.name + "' loops: node " + std::to_string(listing.cycleNode) +
                   " names node " + std::to_string(listing.cycleChild) + " again";
    }
    return "blend tree loops: node " + std::to_string(looped) + " is its own descendant";
}

bool AnimBlueprintEditorScreen::CanSave(std::string& why) const {
    why = SaveRefusal();
    return why.empty();
}

void AnimBlueprintEditorScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    if (!m_document) NewDocument();
    const float W = gui.displayWidth;
    const float header = HeaderStripHeight(gui);
    const float H = gui.displayHeight - header;
    const float S = 0.55f * H;

    gui.Begin("##PosekitHdr", {0.0f, 0.0f, W, header}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    // A long path gives up its middle to the buttons, not drawn under them.
    const float titleRoom = 420.0f - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    DrawHeaderTitle(gui, "Anim Blueprint", titleRoom);
    gui.SameLineAt(420.0f);
    DrawFileButtons(gui);
    gui.SameLine();
    if (HeaderButton(gui, "Add State", 88.0f)) (void)AddState();
    gui.SameLine();
    const bool close = HeaderButton(gui, "Close", 60.0f);
    gui.End();
    // Unsaved edits are asked about first, as in every asset editor.
    if (close && RequestClose()) return;

    DrawStateMachine(gui, 0.0f, header, W - 320.0f, S);
    DrawBlendTree(gui, 0.0f, header + S, W - 320.0f, H - S);
    DrawProperties(gui, W - 320.0f, header, 320.0f, H);
    if (m_rulesPopupOpen) DrawRulesPopup(gui);
}

}  // namespace zorv::editor
