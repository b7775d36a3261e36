#pragma once
// The "Pixel Inspector" dock window: reads back the scene pixel under the
// cursor (or a locked one) through the renderer's pixel probe and shows its
// colour, world position, depth and normal, and the entity whose box holds
// that position, with a button to select it. Main thread only; the probe and
// the viewport rectangle outlive the panel.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/registry/EditorPanel.h"
#include "rhi/ViewportRect.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::rhi {
struct PixelProbe;
}

namespace zorv::editor {

using rhi::ViewportRect;
class EntitySelection;

class PixelInspectorPanel : public EditorPanel {
public:
    static constexpr const char* kNoRenderer = "The renderer is not running.";
    static constexpr const char* kMoveCursor = "Move the cursor over the viewport.";
    static constexpr const char* kReading = "Reading the pixel...";
    static constexpr const char* kNoEntity = "No entity under the pixel.";
    static constexpr const char* kSky = "Sky / far plane (no geometry)";

    using BoundsProvider = std::function<bool(core::World&, EntityID, glm::vec3& minimum, glm::vec3& maximum)>;

    std::string_view Name() const override { return "Pixel Inspector"; }
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The renderer's probe (null: no renderer) and the scene viewport in screen pixels.
    void SetProbe(rhi::PixelProbe* probe) { m_probe = probe; }
    void SetViewport(const ViewportRect* viewport) { m_viewport = viewport; }
    void SetCameraPosition(const glm::vec3& position) { m_camera = position; }
    void SetBoundsProvider(BoundsProvider provider) { m_bounds = std::move(provider); }
    // Where "Select" puts the picked entity; without one the button does nothing.
    void SetSelection(EntitySelection* selection) { m_selection = selection; }

    void Draw(core::World& world, ui::Gui& gui);

    // What "editor.pixel <u> <v>" does: clamps, locks and marks a pixel as chosen.
    void LockPixel(float u, float v);
    // The smallest box (grown by 0.05) holding `position` among visible meshes; none: generation 0.
    EntityID Pick(core::World& world, const glm::vec3& position) const;
    // The tone-mapped swatch channel: c / (c + 1) clamped to 0..1, to the power 1/2.2 (negative c: 0).
    static float SwatchChannel(float linear);
    static float Luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
    // The picked entity's "Entity  " label: its name, else "Entity " and its index.
    static std::string EntityLabel(core::World& world, EntityID entity);

    bool Locked() const { return m_locked; }
    bool HasPixel() const { return m_hasPixel; }
    float U() const { return m_u; }
    float V() const { return m_v; }
    EntityID Picked() const { return m_picked; }

private:
    std::string Readout(core::World* world) const;

    // The one set, else the renderer's.
    rhi::PixelProbe* ActiveProbe() const;
    rhi::PixelProbe* m_probe = nullptr;
    const EditorEngineServices* m_engine = nullptr;
    const ViewportRect* m_viewport = nullptr;
    glm::vec3 m_camera{0.0f};
    bool m_locked = false;
    bool m_hasPixel = false;
    float m_u = 0.5f, m_v = 0.5f;
    EntityID m_picked{};
    BoundsProvider m_bounds;
    uint64_t m_lastSequence = ~uint64_t(0);
    EntitySelection* m_selection = nullptr;
};

}  // namespace zorv::editor
