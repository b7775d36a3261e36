#include "editor/tools/effects/VFXSystemEditorScreen.h"

#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/widgets/SideColumnItems.h"
#include "editor/tools/effects/VFXDocumentEdits.h"
#include "editor/tools/effects/VFXListWords.h"
#include "editor/tools/effects/VFXModuleList.h"
#include "editor/tools/effects/VFXPreviewViewport.h"
#include "editor/tools/effects/VFXPropertyPanels.h"
#include "editor/tools/VFXScreenHeader.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
constexpr float kPreviewStep = 1.0f / 60.0f;
constexpr float kPreviewHeight = 320.0f;
}  // namespace

VFXSystemEditorScreen::VFXSystemEditorScreen() : AssetEditorScreen(asset::AssetType::ParticleSystem) {}

VFXSystemEditorScreen::~VFXSystemEditorScreen() = default;

nlohmann::json VFXSystemEditorScreen::Serialize() const {
    return m_document ? rhi::VFXSystemToJson(*m_document) : nlohmann::json::object();
}

bool VFXSystemEditorScreen::Deserialize(const nlohmann::json& document, std::string& why) {
    std::optional<rhi::VFXSystemAsset> system = rhi::ParseVFXSystem(document, &why);
    if (!system) return false;
    m_document = std::make_unique<rhi::VFXSystemAsset>(std::move(*system));
    RecreatePreview();
    return true;
}

void VFXSystemEditorScreen::NewDocument() {
    m_document = std::make_unique<rhi::VFXSystemAsset>(rhi::MakeDefaultVFXSystem());
    RecreatePreview();
}

void VFXSystemEditorScreen::RecreatePreview() {
    m_instance = std::make_unique<rhi::VFXSystemRuntime>();
    Rebind();
    m_selectedEmitter = m_document->emitters.empty() ? -1 : 0;
    m_selectedModule = -1;
}

void VFXSystemEditorScreen::Rebind() {
    if (!m_instance) return;
    // Bind before the old manager goes: the instance never points at freed pools.
    auto particles = std::make_unique<rhi::ParticleManager>();
    m_instance->Bind(m_document.get(), particles.get());
    m_particles = std::move(particles);
}

void VFXSystemEditorScreen::ResetView() {
    m_camera = PreviewOrbitCamera{};
    m_orbitDragging = false;
}

rhi::VFXEmitterDef* VFXSystemEditorScreen::Selected() {
    if (!m_document || !ValidVFXIndex(m_selectedEmitter, m_document->emitters.size())) return nullptr;
    return &m_document->emitters[static_cast<size_t>(m_selectedEmitter)];
}

void VFXSystemEditorScreen::AddEmitter() {
    if (!m_document) return;
    rhi::VFXEmitterDef e;
    e.name = "Emitter" + std::to_string(m_document->emitters.size() + 1);
    e.maxParticles = 256;
    e.spawnRate = 20.0f;
    e.defaultLifetime = 1.0f;
    m_document->emitters.push_back(std::move(e));
    Rebind();
    m_selectedEmitter = static_cast<int32_t>(m_document->emitters.size()) - 1;
    m_selectedModule = -1;
    MarkDirty();
}

void VFXSystemEditorScreen::SelectEmitter(int32_t index) {
    if (!m_document || !ValidVFXIndex(index, m_document->emitters.size())) return;
    m_selectedEmitter = index;
    m_selectedModule = -1;
}

bool VFXSystemEditorScreen::DeleteEmitter(int32_t index) {
    if (!m_document || !EraseVFXRow(m_document->emitters, index, m_selectedEmitter)) return false;
    if (m_selectedEmitter < 0 || !Selected() || !ValidVFXIndex(m_selectedModule, Selected()->modules.size()))
        m_selectedModule = -1;
    Rebind();
    MarkDirty();
    return true;
}

void VFXSystemEditorScreen::AddModule() {
    rhi::VFXEmitterDef* e = Selected();
    if (!e) return;
    AppendVFXModule(e->modules, rhi::VFXModuleType::AddVelocity, m_selectedModule);
    MarkDirty();
}

void VFXSystemEditorScreen::SelectModule(int32_t index) {
    const rhi::VFXEmitterDef* e = Selected();
    if (e && ValidVFXIndex(index, e->modules.size())) m_selectedModule = index;
}

bool VFXSystemEditorScreen::DeleteModule(int32_t index) {
    rhi::VFXEmitterDef* e = Selected();
    if (!e || !EraseVFXRow(e->modules, index, m_selectedModule)) return false;
    MarkDirty();
    return true;
}

void VFXSystemEditorScreen::TogglePause() {
    if (m_instance) m_instance->paused = !m_instance->paused;
}

void VFXSystemEditorScreen::ResetPreview() {
    if (m_instance) m_instance->Reset();
}

void VFXSystemEditorScreen::Start(EditorContext& context) { m_engine = &context.Engine(); }

void VFXSystemEditorScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    if (!m_document) NewDocument();
    if (m_instance) m_instance->Update(kPreviewStep, glm::vec3(0.0f));
    const float W = gui.displayWidth, H = gui.displayHeight;
    const float spacing = gui.style.sameLineSpacing;
    float ownButtonsWidth = HeaderButtonWidth(gui, "Reset", 60.0f) + HeaderButtonWidth(gui, "Reset View", 88.0f) + 2.0f * spacing;
    if (m_instance) ownButtonsWidth += HeaderButtonWidth(gui, m_instance->paused ? "Resume" : "Pause", 76.0f) + spacing;
    if (m_engine && m_engine->renderer) ownButtonsWidth += HeaderButtonWidth(gui, "GPU Preview", 110.0f) + spacing;
    const float top = VFXScreenHeaderHeight(gui, "VFX System", ownButtonsWidth);
    const float D = std::max(H - top - kPreviewHeight, 120.0f);
    const bool closed = DrawVFXScreenHeader(gui, *this, "##VFXSysHdr", "VFX System", 380.0f, [this, &gui] {
        if (m_instance) {
            gui.SameLine();
            if (HeaderButton(gui, m_instance->paused ? "Resume" : "Pause", 76.0f)) TogglePause();
        }
        gui.SameLine();
        if (HeaderButton(gui, "Reset", 60.0f)) ResetPreview();
        gui.SameLine();
        if (HeaderButton(gui, "Reset View", 88.0f)) ResetView();
        if (m_engine && m_engine->renderer) {
            gui.SameLine();
            if (HeaderButton(gui, "GPU Preview", 110.0f) && m_document)
                m_engine->renderer->ApplyGpuParticleSystem(*m_document, glm::vec3(0.0f, 1.0f, 0.0f));
        }
    }, ownButtonsWidth);
    if (closed) return;
    // The emitter list grows with the UI scale, within a third of the window, so its rows keep their words.
    const float list = std::clamp(240.0f * gui.uiScale * gui.dpiScale, 240.0f, std::max(W / 3.0f, 240.0f));
    DrawEmitterList(gui, top, list, std::max(H - top, 1.0f));
    DrawDetails(gui, list, top, std::max(W - list, 1.0f), D);
    const ui::Rect preview{list, top + D, std::max(W - list, 1.0f), kPreviewHeight};
    gui.Begin("##VFXSysPreview", preview, 1 | 2);
    m_previewDrawn = DrawVFXPreviewViewport(gui, preview, m_camera, m_orbitDragging, m_particles.get(), m_instance.get(),
                                            m_document.get());
    gui.End();
}

void VFXSystemEditorScreen::DrawEmitterList(ui::Gui& gui, float top, float width, float height) {
    gui.Begin("##VFXSysList", {0.0f, top, width, height}, 2 | ui::Gui::kWindowScrolls);
    gui.Text("Emitters");
    if (SideButton(gui, "+ Emitter", true)) AddEmitter();
    char label[160];
    for (int32_t i = 0; i < static_cast<int32_t>(m_document->emitters.size()); ++i) {
        const uint32_t alive = m_instance ? m_instance->GetEmitterAliveCount(static_cast<uint32_t>(i)) : 0u;
        std::snprintf(label, sizeof(label), "%s  (%u alive)##e%d", m_document->emitters[static_cast<size_t>(i)].name.c_str(),
                      alive, i);
        if (gui.Selectable(label, i == m_selectedEmitter)) SelectEmitter(i);
        gui.SameLine();
        std::snprintf(label, sizeof(label), "X##er%d", i);
        if (gui.Button(label)) {
            (void)DeleteEmitter(i);
            break;
        }
    }
    gui.Separator();
    if (m_instance) {
        std::snprintf(label, sizeof(label), "Total alive: %u  /  Time: %.2fs", m_instance->GetAliveCount(),
                      static_cast<double>(m_instance->elapsed));
        SideHint(gui, label);
    }
    gui.End();
}

void VFXSystemEditorScreen::DrawDetails(ui::Gui& gui, float x, float top, float width, float height) {
    gui.Begin("##VFXSysDetail", {x, top, width, height}, 2 | ui::Gui::kWindowScrolls);
    rhi::VFXEmitterDef* e = Selected();
    if (!e) {
        gui.TextDisabled("(no emitter selected)");
        gui.End();
        return;
    }
    const VFXChanged dirty = [this] { MarkDirty(); };
    gui.Text(e->name);
    gui.Separator();
    DrawVFXEmitterSettings(gui, *e, dirty, [this] { Rebind(); });
    gui.Separator();
    DrawVFXRendererProperties(gui, *e, dirty);
    gui.Separator();
    gui.Text("Modules");
    gui.SameLine();
    if (gui.Button("+ Module")) AddModule();
    DrawVFXModuleRows(gui, e->modules, m_selectedModule, "sm", "smr", false, [this](VFXModuleRowAction action, int32_t i) {
        if (action == VFXModuleRowAction::Select) SelectModule(i);
        else if (action == VFXModuleRowAction::Delete) (void)DeleteModule(i);
    });
    if (ValidVFXIndex(m_selectedModule, e->modules.size())) {
        gui.Separator();
        rhi::VFXModule& module = e->modules[static_cast<size_t>(m_selectedModule)];
        DrawVFXModuleTypeCombo(gui, module, dirty);
        DrawVFXModuleProperties(gui, module, dirty);
    }
    gui.End();
}

std::vector<EditorConsoleCommand> VFXSystemEditorScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    auto describe = [this] {
        return " (" + std::to_string(m_document->emitters.size()) + " emitters, selected " + std::to_string(m_selectedEmitter) + ", module " +
               std::to_string(m_selectedModule) + ")";
    };
    // The index after "select" or "delete", -1 when there is none.
    auto numbered = [](const Call& call, int32_t& index) {
        float n = -1.0f;
        const bool numbered = call.args.size() == 3 && ParseConsoleFloat(call.args[2], n);
        index = static_cast<int32_t>(std::clamp(n, -1.0f, 1.0e6f));
        return numbered;
    };
    auto emitter = [this, describe, numbered](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        int32_t index = -1;
        const bool hasIndex = numbered(call, index);
        const std::string& what = args[1];
        if (what == "add") {
            AddEmitter();
            return "added" + describe();
        }
        if (what == "select" && hasIndex) {
            SelectEmitter(index);
            return "selected" + describe();
        }
        if (what == "delete" && hasIndex) {
            const bool deleted = DeleteEmitter(index);
            return (deleted ? "deleted" : "unchanged") + describe();
        }
        if (what == "set") {
            rhi::VFXEmitterDef* e = Selected();
            if (!e) return "editor.vfx: select an emitter first";
            const std::string refused = SetVFXEmitterField(*e, args, 2);
            if (!refused.empty()) return "editor.vfx: " + refused;
            // As the field's edit: the preview restarts on its new pools.
            if (args[2] == "maxParticles") Rebind();
            MarkDirty();
            return "set " + args[2];
        }
        return call.usage;
    };
    auto module = [this, describe, numbered](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        int32_t index = -1;
        const bool hasIndex = numbered(call, index);
        const std::string& what = args[1];
        if (!Selected()) return "editor.vfx: select an emitter first";
        if (what == "add") {
            AddModule();
            return "added" + describe();
        }
        if (what == "select" && hasIndex) {
            SelectModule(index);
            return "selected" + describe();
        }
        if (what == "delete" && hasIndex) {
            const bool deleted = DeleteModule(index);
            return (deleted ? "deleted" : "unchanged") + describe();
        }
        return RunVFXSelectedModuleWords(Selected()->modules, m_selectedModule, args, "editor.vfx", call.usage.c_str(), [this] { MarkDirty(); });
    };
    auto pause = [this](const Call& call) {
        const std::string& verb = call.args[0];
        if (m_instance && m_instance->paused != (verb == "pause")) TogglePause();
        return std::string(verb == "pause" ? "paused" : "resumed");
    };
    auto reset = [this](const Call&) {
        ResetPreview();
        return std::string("preview reset");
    };
    auto resetView = [this](const Call&) {
        ResetView();
        return std::string("view reset");
    };
    auto preview = [this](const Call&) {
        char text[200];
        std::snprintf(text, sizeof(text), "alive %u, drawn %u, time %.2f, %s, yaw %.2f pitch %.2f dist %.2f",
                      m_instance ? m_instance->GetAliveCount() : 0u, m_previewDrawn,
                      m_instance ? static_cast<double>(m_instance->elapsed) : 0.0, m_instance && m_instance->paused ? "paused" : "running",
                      static_cast<double>(m_camera.yaw), static_cast<double>(m_camera.pitch), static_cast<double>(m_camera.distance));
        return std::string(text);
    };
    AssetEditorVerbTable table{
        "editor.vfx",
        "Edit a particle system as the VFX System editor does: editor.vfx open|emitter|module|pause|resume|reset|preview|save|close.",
        "editor.vfx: the VFX system editor is not open",
        {OpenVerb("(unsaved)", describe),
         {"emitter", "add", emitter},
         {"emitter", "select|delete <n>", {}},
         {"emitter", "set <field> <value...>", {}},
         {"module", "add", module},
         {"module", "select|delete <n>", {}},
         {"module", "type <kind>", {}},
         {"module", "set <field> <value...>", {}},
         {"pause", "", pause},
         {"resume", "", pause},
         {"reset", "", reset},
         {"resetview", "", resetView},
         {"preview", "", preview},
         {"show", "", [this](const Call&) { return Serialize().dump(); }},
         SaveVerb("editor.vfx: not saved"),
         CloseVerb()}};
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_document; })};
}

}  // namespace zorv::editor
