/*
 * Declares passive overlay widgets whose setters store what Draw later reads. Kill feed rows,
 * squad rows and damage indicators arrive as whole lists, taken by value and moved in, so a new
 * list replaces the old one. Minimap markers are appended one at a time instead, and need
 * ClearMarkers before a fresh set. The minimap keeps the panel's layout; the other widgets have an
 * empty Layout, so a parent's pass leaves their bounds alone and their placement has to come from
 * elsewhere.
 */
#pragma once
// The HUD's own node kinds: they draw from lists the HUD replaces every frame,
// hold no timers and take no input.

#include <cstdint>
#include <string>
#include <vector>

#include "screens/LayoutWidgets.h"

namespace zorv::ui {

struct MinimapMarker {
    float x = 0.0f, z = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// North-up circular map around a world centre, with a heading arrow.
class MinimapWidget : public PanelWidget {
public:
    explicit MinimapWidget(std::string name) : PanelWidget(std::move(name)) {}
    void Draw(UIDrawContext& ctx) override;
    void SetHeading(float degrees) { heading = degrees; }
    void SetCenter(float x, float z) {
        centerX = x;
        centerZ = z;
    }
    // Holds the range at 1 or more: 0 or -5 is stored as 1, while 250 stays 250. The field is
    // public, so a direct write skips this floor.
    void SetRange(float value) { range = value < 1.0f ? 1.0f : value; }
    void AddMarker(const MinimapMarker& marker) { markers.push_back(marker); }
    void ClearMarkers() { markers.clear(); }

    float heading = 0.0f;
    float centerX = 0.0f, centerZ = 0.0f;
    float range = 100.0f;
    std::vector<MinimapMarker> markers;
};

struct KillfeedRow {
    std::string text;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    float fade = 1.0f;
};

class KillfeedWidget : public Widget {
public:
    explicit KillfeedWidget(std::string name) : Widget(std::move(name)) {}
    void Layout(const Rect&) override {}
    void Draw(UIDrawContext& ctx) override;
    void SetRows(std::vector<KillfeedRow> newRows) { rows = std::move(newRows); }
    void ClearRows() { rows.clear(); }

    std::vector<KillfeedRow> rows;
};

struct SquadRow {
    std::string name;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    float health = 1.0f;
    uint8_t status = 0;  // 0 active, 1 downed, 2 out
};

class SquadStatusWidget : public Widget {
public:
    explicit SquadStatusWidget(std::string name) : Widget(std::move(name)) {}
    void Layout(const Rect&) override {}
    void Draw(UIDrawContext& ctx) override;
    void SetEnabled(uint8_t on) { enabled = on; }
    void SetRows(std::vector<SquadRow> newRows) { rows = std::move(newRows); }
    void ClearRows() { rows.clear(); }

    std::vector<SquadRow> rows;
    // Kept apart from the rows: SetRows and ClearRows leave it as it is, and it stays 0 until
    // SetEnabled changes it.
    uint8_t enabled = 0;
};

// 90 degrees of heading, 45 to each side of the centre.
class CompassStripWidget : public Widget {
public:
    explicit CompassStripWidget(std::string name) : Widget(std::move(name)) {}
    void Layout(const Rect&) override {}
    void Draw(UIDrawContext& ctx) override;

    float heading = 0.0f;
};

struct DamageIndicator {
    float angle = 0.0f;  // degrees, 0 = up, clockwise
    float intensity = 0.0f;
};

class DamageOverlayWidget : public Widget {
public:
    explicit DamageOverlayWidget(std::string name) : Widget(std::move(name)) {}
    void Layout(const Rect&) override {}
    void Draw(UIDrawContext& ctx) override;
    void SetIndicators(std::vector<DamageIndicator> list) { indicators = std::move(list); }

    std::vector<DamageIndicator> indicators;
};

class ScreenFlashWidget : public Widget {
public:
    explicit ScreenFlashWidget(std::string name) : Widget(std::move(name)) {}
    void Layout(const Rect&) override {}
    void Draw(UIDrawContext& ctx) override;
    void SetAlpha(float value) { alpha = value; }
    // Replaces strength and tint together, whereas SetAlpha keeps the last tint, so a flash can be
    // started here and then faded by alpha alone. The tint's own alpha component is stored
    // separately from the alpha field.
    void Set(float value, const Color& c) {
        alpha = value;
        color = c;
    }

    float alpha = 0.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace zorv::ui
