/*
 * Paints the display's custom widgets from data already placed in them, using only filled
 * rectangles, lines and text. Nothing here changes widget state or keeps time: fades and
 * intensities arrive ready made and merely scale the alpha. Each draw returns early when its
 * widget is not visible. The minimap, compass and damage marks share one angle convention, with
 * zero at the top and angles growing clockwise, so x uses the sine and y the negated cosine
 * because screen y grows downward.
 */
#include "screens/HudWidgets.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zorv::ui {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = 0.017453292f;
constexpr Color kRowBg{0.05f, 0.06f, 0.09f, 0.5f};
}  // namespace

// North stays at the top; only the arrow in the middle turns with the heading.
void MinimapWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    const float cx = bounds.x + bounds.w / 2.0f, cy = bounds.y + bounds.h / 2.0f;
    const float r = std::min(bounds.w, bounds.h) / 2.0f - 2.0f;
    // A square whose corner radius is half its side comes out as a disc. For 230 x 230 bounds r is
    // 113, two less than half.
    ctx.FillRoundedRect({cx - r, cy - r, 2.0f * r, 2.0f * r}, panelBg, r);
    const float rim = panelBorderThickness > 0.0f ? panelBorderThickness : 1.0f;
    // The rim is 32 straight segments. The last one ends at a full turn, which closes the ring.
    for (int i = 0; i < 32; ++i) {
        const float t0 = static_cast<float>(i) / 32.0f * 2.0f * kPi, t1 = static_cast<float>(i + 1) / 32.0f * 2.0f * kPi;
        ctx.DrawLine({cx + r * std::cos(t0), cy + r * std::sin(t0)}, {cx + r * std::cos(t1), cy + r * std::sin(t1)},
                     panelBorder, rim);
    }
    const float q = r - 14.0f;
    const Color other{0.85f, 0.85f, 0.95f, 1.0f};
    const struct { const char* label; float angle; float dx; Color color; } cardinals[] = {
        {"N", 0.0f, -4.0f, {1.0f, 0.35f, 0.35f, 1.0f}},
        {"E", kPi / 2.0f, -4.0f, other},
        {"S", kPi, -4.0f, other},
        {"W", 3.0f * kPi / 2.0f, -5.0f, other},
    };
    // The offsets shift each letter left and up from its point, since text is placed by its corner
    // and not its middle.
    for (const auto& c : cardinals) {
        ctx.DrawText(c.label, {cx + q * std::sin(c.angle) + c.dx, cy - q * std::cos(c.angle) - 8.0f}, 14.0f, c.color);
    }
    // Slightly inside the rim, so a dot of radius 3 pinned to the edge still fits.
    const float rr = r - 4.0f;
    for (const MinimapMarker& m : markers) {
        const float dx = m.x - centerX, dz = m.z - centerZ;
        const float d = std::sqrt(dx * dx + dz * dz);
        float px = dx * rr / range, pz = dz * rr / range;
        // Markers beyond the range are pinned to the edge in their true direction. With rr 109 and
        // range 100, one 50 to the east lands 54.5 pixels right of centre and one 200 to the east
        // lands at 109.
        if (d > range) {
            px = dx / d * rr;
            pz = dz / d * rr;
        }
        // The z offset is subtracted, so greater z is drawn higher up.
        ctx.FillRoundedRect({cx + px - 3.0f, cy - pz - 3.0f, 6.0f, 6.0f}, {m.r, m.g, m.b, m.a}, 3.0f);
    }
    const float a = heading * kDegToRad, s = std::sin(a), c = std::cos(a);
    // The tip lies 9 pixels ahead of the centre and the base 3.6 behind, with corners 5 to each
    // side. Heading 0 points up and 90 points right.
    const Vec2 tip{cx + 9.0f * s, cy - 9.0f * c};
    const Vec2 base{cx - 3.6f * s, cy + 3.6f * c};
    const Vec2 left{base.x - 5.0f * c, base.y - 5.0f * s}, right{base.x + 5.0f * c, base.y + 5.0f * s};
    const Color arrow{0.3f, 0.85f, 1.0f, 1.0f};
    ctx.DrawLine(tip, left, arrow, 2.0f);
    ctx.DrawLine(left, right, arrow, 2.0f);
    ctx.DrawLine(right, tip, arrow, 2.0f);
    DrawChildren(ctx);
}

void KillfeedWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible || rows.empty()) return;
    for (size_t i = 0; i < rows.size(); ++i) {
        const KillfeedRow& row = rows[i];
        if (!(row.fade > 0.0f)) continue;  // keeps its slot
        // Rows are 26 apart and 23 high, which leaves a gap of 3.
        const float ry = bounds.y + 26.0f * static_cast<float>(i);
        ctx.FillRect({bounds.x, ry, bounds.w, 23.0f}, {kRowBg.r, kRowBg.g, kRowBg.b, 0.5f * row.fade});
        ctx.DrawText(row.text, {bounds.x + 6.0f, ry + 4.0f}, 17.0f, {row.r, row.g, row.b, row.a * row.fade});
    }
}

void SquadStatusWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible || !enabled || rows.empty()) return;
    const float x = bounds.x, y = bounds.y, w = bounds.w;
    ctx.FillRect({x, y, w, 22.0f}, {0.05f, 0.06f, 0.09f, 0.6f});
    ctx.DrawText("SQUAD", {x + 6.0f, y + 3.0f}, 15.0f, {0.8f, 0.85f, 0.95f, 0.9f});
    for (size_t i = 0; i < rows.size(); ++i) {
        const SquadRow& row = rows[i];
        // The rows start below the 22 pixel title bar and are 30 apart, so the third begins at y +
        // 84.
        const float ry = y + 24.0f + 30.0f * static_cast<float>(i);
        ctx.FillRect({x, ry, w, 27.0f}, kRowBg);
        // Members who are out get their name at half brightness.
        const float k = row.status == 2 ? 0.5f : 1.0f;
        ctx.DrawText(row.name, {x + 6.0f, ry + 5.0f}, 15.0f, {row.r * k, row.g * k, row.b * k, row.a});
        if (row.status == 2) {
            ctx.DrawText("OUT", {x + 84.0f, ry + 5.0f}, 14.0f, {0.55f, 0.55f, 0.6f, 1.0f});
        } else if (row.status == 1) {
            ctx.FillRect({x + 84.0f, ry + 6.0f, w - 90.0f, 12.0f}, {0.2f, 0.16f, 0.05f, 0.9f});
            ctx.DrawText("DOWNED", {x + 86.0f, ry + 5.0f}, 13.0f, {1.0f, 0.8f, 0.25f, 1.0f});
        } else {
            // Clamped so the fill cannot run past its track, whatever the caller supplied.
            const float health = std::clamp(row.health, 0.0f, 1.0f);
            ctx.FillRect({x + 84.0f, ry + 6.0f, w - 90.0f, 12.0f}, {0.12f, 0.12f, 0.14f, 0.9f});
            // The limits are exclusive: exactly 0.5 is already yellow and exactly 0.25 already
            // red.
            const Color fill = health > 0.5f ? Color{0.35f, 0.85f, 0.4f, 1.0f}
                               : health > 0.25f ? Color{0.9f, 0.8f, 0.2f, 1.0f}
                                                : Color{0.9f, 0.3f, 0.25f, 1.0f};
            // The track starts 84 in and leaves 6 at the right. In a 250 wide panel it is 160
            // long, so health 0.4 fills 64.
            ctx.FillRect({x + 84.0f, ry + 6.0f, health * (w - 90.0f), 12.0f}, fill);
        }
    }
}

// Shows a 90 degree window centred on the heading, with a tick each 30 degrees and letters at the
// four main points.
void CompassStripWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    const float x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h, cx = x + w / 2.0f;
    ctx.FillRect(bounds, {0.05f, 0.06f, 0.09f, 0.65f});
    const Color edge{0.5f, 0.55f, 0.7f, 0.9f};
    ctx.DrawLine({x, y}, {x + w, y}, edge, 1.0f);
    ctx.DrawLine({x, y + h - 1.0f}, {x + w, y + h - 1.0f}, edge, 1.0f);
    for (int tick = 0; tick < 360; tick += 30) {
        float m = static_cast<float>(tick) - heading;
        // Into (-180, 180]; fmod keeps wild headings from looping.
        m = std::fmod(m, 360.0f);
        // Picks the shorter way round. With heading 350, the tick at 0 gives -350 and becomes 10,
        // so N appears just right of centre.
        if (m > 180.0f) m -= 360.0f;
        if (m <= -180.0f) m += 360.0f;
        if (std::fabs(m) > 45.0f) continue;
        const bool major = tick % 90 == 0;
        // The strip's width spans 90 degrees: 10 degrees off centre on a 300 wide strip is about
        // 33 pixels.
        const float tx = cx + m * w / 90.0f;
        const float len = (major ? 0.55f : 0.32f) * h;
        ctx.DrawLine({tx, y + h - 2.0f}, {tx, y + h - 2.0f - len},
                     major ? Color{0.95f, 0.95f, 1.0f, 0.95f} : Color{0.6f, 0.65f, 0.75f, 0.7f}, 1.5f);
        if (major) {
            // Only ticks at 0, 90, 180 and 270 get here, so the index stays within 0 to 3.
            static const char* const kLabels[4] = {"N", "E", "S", "W"};
            const Color labelColor = tick == 0 ? Color{1.0f, 0.4f, 0.4f, 1.0f} : Color{0.95f, 0.95f, 1.0f, 1.0f};
            ctx.DrawText(kLabels[tick / 90], {tx - 5.0f, y + 2.0f}, 14.0f, labelColor);
        }
    }
    const Color marker{1.0f, 0.85f, 0.3f, 1.0f};
    // A triangle above the strip whose point, one pixel over the top edge, marks the current
    // heading.
    ctx.DrawLine({cx - 6.0f, y - 9.0f}, {cx + 6.0f, y - 9.0f}, marker, 1.5f);
    ctx.DrawLine({cx, y - 1.0f}, {cx - 6.0f, y - 9.0f}, marker, 1.5f);
    ctx.DrawLine({cx, y - 1.0f}, {cx + 6.0f, y - 9.0f}, marker, 1.5f);
    std::string degrees = std::to_string(static_cast<long long>(std::trunc(heading))) + "\xC2\xB0";
    if (degrees.size() > 15) degrees.resize(15);
    ctx.DrawText(degrees, {cx - 14.0f, y + h + 2.0f}, 13.0f, {0.85f, 0.9f, 1.0f, 1.0f});
}

void DamageOverlayWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    const float cx = bounds.x + bounds.w / 2.0f, cy = bounds.y + bounds.h / 2.0f;
    // On a 1920 x 1080 area the marks sit about 346 pixels from the centre, as the shorter side
    // decides.
    const float r = 0.32f * std::min(bounds.w, bounds.h);
    for (const DamageIndicator& d : indicators) {
        if (!(d.intensity > 0.0f)) continue;
        const float a = d.angle * kDegToRad, s = std::sin(a), c = std::cos(a);
        // The triangle's tip points outward toward the angle; its base is 60 pixels nearer the
        // centre and 36 wide.
        const Vec2 p{cx + s * r, cy - c * r};
        const Vec2 b{cx + s * (r - 60.0f), cy - c * (r - 60.0f)};
        const Vec2 l{b.x - 18.0f * c, b.y - 18.0f * s}, q{b.x + 18.0f * c, b.y + 18.0f * s};
        const Color red{1.0f, 0.15f, 0.15f, 0.85f * d.intensity};
        ctx.DrawLine(p, l, red, 2.5f);
        ctx.DrawLine(p, q, red, 2.5f);
        ctx.DrawLine(l, q, red, 2.0f);
    }
}

void ScreenFlashWidget::Draw(UIDrawContext& ctx) {
    // Skips the fill when there is no flash; the negated test also covers NaN.
    if (visibility != kVisible || !(alpha > 0.0f)) return;
    ctx.FillRect(bounds, {color.r, color.g, color.b, alpha * color.a});
}

}  // namespace zorv::ui
