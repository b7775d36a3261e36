// MotionMatchingPanel: the clip preview of the library tab (pose, root path,
// database features at the preview time) and its three small views.

#include <algorithm>
#include <cmath>

#include "anim/Pose.h"
#include "core/ThreadScratch.h"
#include "editor/tools/animation/MotionMatchingPanel.h"
#include "editor/tools/animation/PanelText.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
// Seconds between two samples of the drawn root path, about 30 a second.
constexpr float kRootPathStep = 0.033333335f;
constexpr ui::Color kLabel{0.6f, 0.62f, 0.66f, 1.0f};
constexpr ui::Color kViewBackground{0.08f, 0.09f, 0.11f, 1.0f};
constexpr ui::Color kPath{0.35f, 0.55f, 0.9f, 1.0f};
constexpr ui::Color kRoot{1.0f, 0.6f, 0.15f, 1.0f};
constexpr ui::Color kTrajectory{0.3f, 0.95f, 0.45f, 1.0f};
constexpr ui::Color kGround{0.3f, 0.3f, 0.35f, 1.0f};
constexpr ui::Color kBone{0.9f, 0.9f, 0.95f, 1.0f};

// Top-down view with x to the right and z upwards. The bounds start as a one by one box around the
// origin and only grow, so an empty path or a clip that stays in place still gives a non-zero
// extent to divide by.
void DrawRootPathView(ui::UIDrawContext& dl, const ClipPreview& p, float left, float top, float size) {
    float minX = -0.5f, maxX = 0.5f, minZ = -0.5f, maxZ = 0.5f;
    for (const glm::vec3& q : p.rootPath) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minZ = std::min(minZ, q.z);
        maxZ = std::max(maxZ, q.z);
    }
    // One extent for both axes keeps the path's proportions, and the 15 percent leaves a border. A
    // path from z 0 to 4 with x at 0 has bounds -0.5 to 4, a span of 4.5 and an extent of 5.175.
    const float extent = 1.15f * std::max(maxZ - minZ, maxX - minX);
    const float cx = 0.5f * (minX + maxX), cz = 0.5f * (minZ + maxZ);
    auto map = [&](float x, float z) {
        // Screen y grows downwards, so z is subtracted to make forward point up.
        return ui::Vec2{left + size / 2.0f + (x - cx) / extent * size, top + size / 2.0f - (z - cz) / extent * size};
    };
    for (size_t i = 1; i < p.rootPath.size(); ++i) {
        dl.DrawLine(map(p.rootPath[i - 1].x, p.rootPath[i - 1].z), map(p.rootPath[i].x, p.rootPath[i].z), kPath, 1.5f);
    }
    const ui::Vec2 root = map(p.rootX, p.rootZ);
    dl.FillRect({root.x - 3.0f, root.y - 3.0f, 6.0f, 6.0f}, kRoot);
    // The heading tick is 12 percent of the extent, which maps to 12 percent of the box at any
    // scale. Yaw 0 points along +z, straight up in this view.
    const float s = std::sin(p.rootYaw), c = std::cos(p.rootYaw);
    dl.DrawLine(root, map(p.rootX + 0.12f * extent * s, p.rootZ + 0.12f * extent * c), kRoot, 2.0f);
    // The trajectory features are in the character frame: turn them by the root's yaw.
    ui::Vec2 from = root;
    for (int k = 0; k < 3; ++k) {
        // The three trajectory points start at feature 15, three floats each, and the height
        // between x and z is skipped. At a yaw of 90 degrees a point one unit ahead, (0, 1), lands
        // at x + 1, the same way the heading tick points.
        const float x = p.features.v[15 + 3 * k], z = p.features.v[17 + 3 * k];
        const ui::Vec2 to = map(p.rootX + c * x + s * z, p.rootZ - s * x + c * z);
        dl.DrawLine(from, to, kTrajectory, 1.5f);
        from = to;
    }
}

// Front (x, y) or side (z, y) of the bone segments standing on a ground line.
void DrawSkeletonView(ui::UIDrawContext& dl, const ClipPreview& p, float left, float top, float size, bool side) {
    const float ground = top + size - 8.0f;
    dl.DrawLine({left + 4.0f, ground}, {left + size - 4.0f, ground}, kGround, 1.0f);
    // 2.2 model units span the box, one scale for both directions. In a 220 pixel box one unit is
    // 100 pixels, so a joint at height 1.7 is drawn 170 pixels above the ground line.
    const float m = size / 2.2f;
    auto map = [&](const glm::vec3& q) { return ui::Vec2{left + size / 2.0f + m * (side ? q.z : q.x), ground - m * q.y}; };
    for (const auto& [parent, joint] : p.boneSegments) dl.DrawLine(map(parent), map(joint), kBone, 2.0f);
}
}  // namespace

ClipPreview MotionMatchingPanel::ComputePreview() const {
    ClipPreview p;
    // Without a library or a selected clip in range, the result stays at its defaults with valid
    // false.
    if (!m_library || m_selectedClip < 0 || static_cast<size_t>(m_selectedClip) >= m_library->clips.size()) return p;
    const anim::MotionLibrary& lib = *m_library;
    const anim::AnimClip& clip = lib.clips[static_cast<size_t>(m_selectedClip)];
    // Per thread, so drawing needs no pose storage; reset to the bind pose so that
    // bones this clip leaves alone do not keep another clip's values.
    struct Scratch {
        anim::Pose local, model;
    };
    auto& [local, model] = core::ThreadScratch<Scratch>();
    anim::SetBindPose(local, lib.skeleton);
    anim::SampleClipPose(clip, m_previewTime, local);
    anim::LocalToModel(local, lib.skeleton, model);
    for (uint32_t j = 0; j < lib.skeleton.boneCount; ++j) {
        // A joint without a usable parent starts no segment, so a root bone appears only as the
        // end of its children's lines.
        const int32_t parent = lib.skeleton.bones[j].parent;
        if (parent < 0 || static_cast<uint32_t>(parent) >= lib.skeleton.boneCount) continue;
        p.boneSegments.emplace_back(model.bones[parent].position, model.bones[j].position);
    }
    // A clip without root motion keeps an empty path and a root at the origin with yaw 0, which
    // the view draws as a marker alone.
    if (!clip.rootMotion.empty()) {
        for (uint32_t k = 0;; ++k) {
            const float t = static_cast<float>(k) * kRootPathStep;
            // The slack keeps the last sample when rounding puts it just past the end. For a 1 s
            // clip, k = 30 gives a time that may come out a hair above 1, and the path still gets
            // its 31 points.
            if (t > clip.duration + 0.0001f) break;
            p.rootPath.push_back(anim::SampleRootMotion(clip.rootMotion, t).translation);
        }
        const anim::RootMotionKey at = anim::SampleRootMotion(clip.rootMotion, m_previewTime);
        p.rootX = at.translation.x;
        p.rootZ = at.translation.z;
        p.rootYaw = at.yaw;
    }
    // A negative entry means the database has none for this clip and time; the features then stay
    // at their defaults.
    const int32_t entry = lib.database.FindEntry(static_cast<uint32_t>(m_selectedClip), m_previewTime);
    if (entry >= 0) p.features = lib.database.entries[static_cast<size_t>(entry)].features;
    p.time = m_previewTime;
    p.valid = true;
    return p;
}

void MotionMatchingPanel::TickPreview(float step) {
    if (!m_playing || !m_library || m_selectedClip < 0 || static_cast<size_t>(m_selectedClip) >= m_library->clips.size()) return;
    const float length = m_library->clips[static_cast<size_t>(m_selectedClip)].duration;
    // Wraps at the clip's end: 1.9 s plus a step of 0.2 s in a 2 s clip gives 0.1 s. A negative
    // step counts as zero, a non-finite one is ignored, and the length test keeps fmod from
    // dividing by zero.
    if (length > 0.0f && std::isfinite(step)) m_previewTime = std::fmod(m_previewTime + std::max(step, 0.0f), length);
}

void MotionMatchingPanel::SetPreviewTime(float seconds) {
    if (!m_library || m_selectedClip < 0 || static_cast<size_t>(m_selectedClip) >= m_library->clips.size()) return;
    const float length = m_library->clips[static_cast<size_t>(m_selectedClip)].duration;
    // Unlike TickPreview this does not wrap, so the exact end of the clip can be shown. The inner
    // max keeps the clamp's upper bound from falling below its lower one.
    m_previewTime = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, std::max(length, 0.0f)) : 0.0f;
}

// Draws from the snapshot but writes changes to the panel, so a moved slider or a toggled checkbox
// reaches the pictures with the next snapshot.
void MotionMatchingPanel::DrawPreview(ui::Gui& gui, const MotionMatchingSnapshot& snapshot) {
    if (!gui.CollapsingHeader("Preview", 1)) return;
    const ClipRow* row = snapshot.selectedClip >= 0 && static_cast<size_t>(snapshot.selectedClip) < snapshot.clipRows.size()
                             ? &snapshot.clipRows[static_cast<size_t>(snapshot.selectedClip)]
                             : nullptr;
    const ClipPreview& p = snapshot.preview;
    bool playing = snapshot.playing;
    if (gui.Checkbox("Play##mmplay", &playing)) m_playing = playing;
    gui.SameLine();
    float time = p.time;
    // The slider needs a range above zero even without a row; SetPreviewTime clamps the result to
    // the clip's real length.
    if (gui.SliderFloat("Time##mmtime", &time, 0.0f, std::max(row ? row->length : 0.0f, 0.01f))) SetPreviewTime(time);

    // Three boxes and two gaps of 8 pixels share the width: 616 pixels give boxes of 200.
    const float size = std::clamp((gui.GetAvailableRegion().x - 16.0f) / 3.0f, 80.0f, 260.0f);
    const ui::Vec2 origin = gui.GetCursorScreenPos();
    static constexpr const char* kLabels[3] = {"Root path (top down)", "Front", "Side"};
    for (int k = 0; k < 3; ++k) {
        const float left = origin.x + static_cast<float>(k) * (size + 8.0f), top = origin.y + 18.0f;
        // Each view's name stays over its own box, however narrow the window makes the boxes.
        gui.drawList.DrawText(gui.TruncateWithEllipsis(kLabels[k], size, 13.0f), {left, origin.y}, 13.0f, kLabel);
        gui.drawList.FillRect({left, top, size, size}, kViewBackground);
        if (k == 0) DrawRootPathView(gui.drawList, p, left, top, size);
        else DrawSkeletonView(gui.drawList, p, left, top, size, k == 2);
    }
    // The views go straight to the draw list and take up no layout space, so this reserves their
    // area, the 18 pixel label strip included, for the text to start below it.
    gui.Dummy({3.0f * size + 16.0f, size + 18.0f});

    if (row && !row->traversalKind.empty()) {
        gui.Text(row->traversalKind + FormatValue(" over %.2f m:", row->obstacleHeight) +
                 FormatValue(" takeoff %.2f s,", row->takeoff) + FormatValue(" cross %.2f s,", row->cross) +
                 FormatValue(" land %.2f s", row->land));
    }
    const float* f = p.features.v;
    gui.TextDisabled("Features at this frame (character frame):");
    gui.Text(FormatValue("hip velocity  %.2f", f[12]) + FormatValue(" %.2f", f[13]) + FormatValue(" %.2f m/s", f[14]));
    gui.Text(FormatValue("left foot     %.2f", f[0]) + FormatValue(" %.2f", f[1]) + FormatValue(" %.2f m", f[2]));
    gui.Text(FormatValue("right foot    %.2f", f[3]) + FormatValue(" %.2f", f[4]) + FormatValue(" %.2f m", f[5]));
    // 21 and 23 are x and z of the third trajectory point, the last one DrawRootPathView connects.
    gui.Text(FormatValue("trajectory 1 s ahead  %.2f", f[21]) + FormatValue(" %.2f m", f[23]));
}

}  // namespace zorv::editor
