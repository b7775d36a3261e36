/*
 * Runs the particle system editor: it swaps documents in, carries out the edits, and draws the
 * emitter list, the details and a live preview. An edit goes to the document first, and the view
 * then repairs its selection, rebinds the preview if the set of emitters changed, and marks the
 * document dirty. Each drawn frame advances the simulation one step before the panels show it. The
 * preview instance is bound by pointer to both the document's system and the particle manager, so
 * replacing either calls for a new binding.
 */
#include "editor/tools/effects/VFXSystemEditorScreen.h"

#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/widgets/SideColumnItems.h"
#include "editor/tools/effects/VFXModuleList.h"
#include "editor/tools/effects/VFXPreviewViewport.h"
#include "editor/tools/effects/VFXPropertyPanels.h"
#include "editor/tools/VFXScreenHeader.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
// The step is per drawn frame, not per elapsed second: at 120 frames a second the preview runs at
// twice real speed, at 30 at half.
constexpr float kPreviewStep = 1.0f / 60.0f;
constexpr float kPreviewHeight = 320.0f;
}  // namespace

VFXSystemEditorScreen::VFXSystemEditorScreen() : AssetEditorScreen(asset::AssetType::ParticleSystem) {}

// Members are destroyed in reverse order of declaration, so the instance goes before the particle
// manager and the document it is bound to. Keep that order in the header.
VFXSystemEditorScreen::~VFXSystemEditorScreen() = default;

nlohmann::json VFXSystemEditorScreen::Serialize() const { return m_document ? m_document->ToJson() : nlohmann::json::object(); }

// Reads into a fresh document and swaps it in only on success, so a refused file leaves the open
// document, preview and selection as they were. The recreation has to follow the swap at once,
// because the old instance is still bound to the system just freed.
bool VFXSystemEditorScreen::Deserialize(const nlohmann::json& document, std::string& why) {
    auto read = std::make_unique<VFXSystemDocument>();
    if (!read->Read(document, why)) return false;
    m_document = std::move(read);
    RecreatePreview();
    return true;
}

void VFXSystemEditorScreen::NewDocument() {
    m_document = std::make_unique<VFXSystemDocument>();
    m_document->Reset();
    RecreatePreview();
}

// Needs m_document set, since it reads the emitter list unchecked. The first emitter is selected,
// or -1 stands for none when the list is empty.
void VFXSystemEditorScreen::RecreatePreview() {
    m_instance = std::make_unique<rhi::VFXSystemRuntime>();
    Rebind();
    m_selectedEmitter = m_document->system.emitters.empty() ? -1 : 0;
    m_selectedModule = -1;
}

void VFXSystemEditorScreen::Rebind() {
    if (!m_instance) return;
    // Bind before the old manager goes: the instance never points at freed pools.
    auto particles = std::make_unique<rhi::ParticleManager>();
    m_instance->Bind(m_document ? &m_document->system : nullptr, particles.get());
    m_particles = std::move(particles);
}

// Ends a drag in progress too, so the default view is not turned on by a drag begun before the
// reset.
void VFXSystemEditorScreen::ResetView() {
    m_camera = PreviewOrbitCamera{};
    m_orbitDragging = false;
}

// The result points into the emitter vector: do not hold it across AddEmitter or DeleteEmitter.
rhi::VFXEmitterDef* VFXSystemEditorScreen::Selected() { return m_document ? m_document->Emitter(m_selectedEmitter) : nullptr; }

void VFXSystemEditorScreen::AddEmitter() {
    if (!m_document) return;
    const int32_t added = m_document->AddEmitter();
    // A new emitter needs a pool of its own, so the whole preview is bound again and restarts.
    Rebind();
    m_selectedEmitter = added;
    m_selectedModule = -1;
    MarkDirty();
}

// Module indices belong to one emitter's stack, so the module selection is dropped, even when the
// row clicked was already the selected one.
void VFXSystemEditorScreen::SelectEmitter(int32_t index) {
    if (!m_document || !m_document->Emitter(index)) return;
    m_selectedEmitter = index;
    m_selectedModule = -1;
}

bool VFXSystemEditorScreen::DeleteEmitter(int32_t index) {
    if (!m_document || !m_document->DeleteEmitter(index, m_selectedEmitter)) return false;
    // The document has already moved m_selectedEmitter, perhaps onto another emitter. The module
    // index stays only if it fits that stack: index 3 becomes -1 when the emitter now selected has
    // 2 modules.
    if (m_selectedEmitter < 0 || !Selected() || !ValidVFXIndex(m_selectedModule, Selected()->modules.size()))
        m_selectedModule = -1;
    Rebind();
    MarkDirty();
    return true;
}

// The document appends the module and moves m_selectedModule onto it. Unlike an emitter edit this
// does not rebind, so the particles in flight stay.
void VFXSystemEditorScreen::AddModule() {
    if (!m_document || !m_document->AddModule(m_selectedEmitter, m_selectedModule)) return;
    MarkDirty();
}

void VFXSystemEditorScreen::SelectModule(int32_t index) {
    const rhi::VFXEmitterDef* e = Selected();
    if (e && ValidVFXIndex(index, e->modules.size())) m_selectedModule = index;
}

bool VFXSystemEditorScreen::DeleteModule(int32_t index) {
    if (!m_document || !m_document->DeleteModule(m_selectedEmitter, index, m_selectedModule)) return false;
    MarkDirty();
    return true;
}

// Pausing belongs to the preview and not to the document, so nothing is marked dirty.
void VFXSystemEditorScreen::TogglePause() {
    if (m_instance) m_instance->paused = !m_instance->paused;
}

void VFXSystemEditorScreen::ResetPreview() {
    if (m_instance) m_instance->Reset();
}

// Kept as a bare pointer, so the engine services must outlive the screen's drawing. Without them,
// or without a renderer, the "GPU Preview" button is left out.
void VFXSystemEditorScreen::Start(EditorContext& context) { m_engine = &context.Engine(); }

void VFXSystemEditorScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // The first draw without a document makes the default one, so the panels below can read
    // m_document unchecked.
    if (!m_document) NewDocument();
    if (m_instance) m_instance->Update(kPreviewStep, glm::vec3(0.0f));
    const float W = gui.displayWidth, H = gui.displayHeight;
    const float spacing = gui.style.sameLineSpacing;
    // The header's height is worked out before its buttons are drawn, so this sum has to mirror
    // the lambda below: same labels, same widths, same conditions, one spacing per button. Change
    // a button in both places.
    float ownButtonsWidth = HeaderButtonWidth(gui, "Reset", 60.0f) + HeaderButtonWidth(gui, "Reset View", 88.0f) + 2.0f * spacing;
    if (m_instance) ownButtonsWidth += HeaderButtonWidth(gui, m_instance->paused ? "Resume" : "Pause", 76.0f) + spacing;
    if (m_engine && m_engine->renderer) ownButtonsWidth += HeaderButtonWidth(gui, "GPU Preview", 110.0f) + spacing;
    const float top = VFXScreenHeaderHeight(gui, "VFX System", ownButtonsWidth);
    // The details get what the header and the preview leave, but at least 120: a height of 1080
    // with a top of 60 gives 700, and 400 with the same top gives 120 rather than 20.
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
                m_engine->renderer->ApplyGpuParticleSystem(m_document->system, glm::vec3(0.0f, 1.0f, 0.0f));
        }
    }, ownButtonsWidth);
    // The header has closed the screen, so the panels, which need the document, are skipped for
    // this frame.
    if (closed) return;
    // The emitter list grows with the UI scale, within a third of the window, so its rows keep their words.
    const float list = std::clamp(240.0f * gui.uiScale * gui.dpiScale, 240.0f, std::max(W / 3.0f, 240.0f));
    // With W at 1200 and the two scales multiplying to 2, the list asks for 480 and gets 400. The
    // inner max keeps the upper bound from falling below 240 in a narrow window, as std::clamp
    // requires.
    DrawEmitterList(gui, top, list, std::max(H - top, 1.0f));
    DrawDetails(gui, list, top, std::max(W - list, 1.0f), D);
    const ui::Rect preview{list, top + D, std::max(W - list, 1.0f), kPreviewHeight};
    gui.Begin("##VFXSysPreview", preview, 1 | 2);
    m_previewDrawn = DrawVFXPreviewViewport(gui, preview, m_camera, m_orbitDragging, m_particles.get(), m_instance.get(),
                                            &m_document->system);
    gui.End();
}

void VFXSystemEditorScreen::DrawEmitterList(ui::Gui& gui, float top, float width, float height) {
    gui.Begin("##VFXSysList", {0.0f, top, width, height}, 2 | ui::Gui::kWindowScrolls);
    gui.Text("Emitters");
    if (SideButton(gui, "+ Emitter", true)) AddEmitter();
    char label[160];
    for (int32_t i = 0; i < static_cast<int32_t>(m_document->system.emitters.size()); ++i) {
        const uint32_t alive = m_instance ? m_instance->GetEmitterAliveCount(static_cast<uint32_t>(i)) : 0u;
        // The part after ## carries the row's index, so two emitters of the same name still have
        // different labels.
        std::snprintf(label, sizeof(label), "%s  (%u alive)##e%d", m_document->system.emitters[static_cast<size_t>(i)].name.c_str(),
                      alive, i);
        if (gui.Selectable(label, i == m_selectedEmitter)) SelectEmitter(i);
        gui.SameLine();
        std::snprintf(label, sizeof(label), "X##er%d", i);
        // Deleting shifts the later emitters down one row, so the loop stops here and the next
        // frame draws the list anew.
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
    // Stays valid through this function: the actions below change this emitter's modules, not the
    // emitter vector that holds it.
    rhi::VFXEmitterDef* e = Selected();
    if (!e) {
        gui.TextDisabled("(no emitter selected)");
        gui.End();
        return;
    }
    const VFXChanged dirty = [this] { MarkDirty(); };
    gui.Text(e->name);
    gui.Separator();
    // Two callbacks: one marks the document dirty, the other gives the preview new pools and so
    // restarts it.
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
    // Tested after the rows, because the button and the row actions above may have added, selected
    // or deleted a module in this same frame. The reference is taken only then, as those edits can
    // move the vector's elements.
    if (ValidVFXIndex(m_selectedModule, e->modules.size())) {
        gui.Separator();
        rhi::VFXModule& module = e->modules[static_cast<size_t>(m_selectedModule)];
        DrawVFXModuleTypeCombo(gui, module, dirty);
        DrawVFXModuleProperties(gui, module, dirty);
    }
    gui.End();
}

}  // namespace zorv::editor
