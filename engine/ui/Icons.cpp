#include "ui/Icons.h"

#include <cmath>
#include <vector>

#include "ui/IconPainter.h"

namespace zorv::ui {

namespace {

constexpr float kPi = 3.14159265f;
using Points = std::vector<Vec2>;

void FileOutline(IconPainter& p) {
    p.Stroke({{3, 1.5f}, {9.5f, 1.5f}, {13, 5}, {13, 14.5f}, {3, 14.5f}}, true);
    p.Stroke({{9.5f, 1.5f}, {9.5f, 5}, {13, 5}}, false);
}

void UndoShape(IconPainter& p) {
    Points pts{{5, 5.5f}};
    AppendArc(pts, 10, 9.25f, 3.75f, -kPi / 2, kPi / 2);
    pts.push_back({5, 13});
    p.Stroke(pts, false);
    p.FillConvex({{1.5f, 5.5f}, {5, 2.5f}, {5, 8.5f}});
}

void EyeShape(IconPainter& p) {
    Points pts;
    for (int i = 0; i <= 10; ++i) pts.push_back({1.5f + 13.0f * i / 10.0f, 8.0f - 4.5f * std::sin(kPi * i / 10.0f)});
    for (int i = 9; i >= 1; --i) pts.push_back({1.5f + 13.0f * i / 10.0f, 8.0f + 4.5f * std::sin(kPi * i / 10.0f)});
    p.Stroke(pts, true);
    p.Disc(8, 8, 2.25f);
}

void PivotSquares(IconPainter& p, bool dots) {
    p.SetWidth(0.625f);
    const Vec2 corners[3] = {{1.5f, 1.5f}, {10.5f, 1.5f}, {6, 10.5f}};
    for (const Vec2& c : corners) {
        p.Stroke({{c.x, c.y}, {c.x + 4, c.y}, {c.x + 4, c.y + 4}, {c.x, c.y + 4}}, true);
        if (dots) p.Disc(c.x + 2, c.y + 2, 0.9f);
    }
    if (!dots) p.Disc(8, 7, 1.6f);
}

}  // namespace

bool PaintIcon(IconPainter& p, uint8_t icon) {
    switch (static_cast<IconId>(icon)) {
        case IconId::Folder:
            p.Stroke({{1.5f, 3.5f}, {6, 3.5f}, {7.5f, 5}, {14.5f, 5}, {14.5f, 13}, {1.5f, 13}}, true);
            break;
        case IconId::FolderOpen:
            p.Stroke({{13, 7}, {13, 5}, {7.5f, 5}, {6, 3.5f}, {1.5f, 3.5f}, {1.5f, 13}}, false);
            p.Stroke({{1.5f, 13}, {4, 7}, {15, 7}, {12.5f, 13}}, true);
            break;
        case IconId::File: FileOutline(p); break;
        case IconId::FileCode:
            FileOutline(p);
            p.SetWidth(0.625f);
            p.Stroke({{6.5f, 7.75f}, {5, 9.75f}, {6.5f, 11.75f}}, false);
            p.Stroke({{9.5f, 7.75f}, {11, 9.75f}, {9.5f, 11.75f}}, false);
            break;
        case IconId::Play: p.FillConvex({{4, 2.5f}, {13.5f, 8}, {4, 13.5f}}); break;
        case IconId::Pause:
            p.FillRect(3.5f, 2.5f, 3, 11);
            p.FillRect(9.5f, 2.5f, 3, 11);
            break;
        case IconId::Stop: p.FillRect(3, 3, 10, 10); break;
        case IconId::StepForward:
            p.FillConvex({{3, 3}, {10.5f, 8}, {3, 13}});
            p.FillRect(11, 3, 2, 10);
            break;
        case IconId::Plus:
            p.Line(8, 2.5f, 8, 13.5f);
            p.Line(2.5f, 8, 13.5f, 8);
            break;
        case IconId::Minus: p.Line(2.5f, 8, 13.5f, 8); break;
        case IconId::Close:
            p.Line(3.5f, 3.5f, 12.5f, 12.5f);
            p.Line(12.5f, 3.5f, 3.5f, 12.5f);
            break;
        case IconId::Check:
            p.SetWidth(0.875f);
            p.Stroke({{2.5f, 8.5f}, {6, 12}, {13.5f, 4}}, false);
            break;
        case IconId::ArrowUp:
            p.Line(8, 14, 8, 3.5f);
            p.Stroke({{3.5f, 7}, {8, 2.5f}, {12.5f, 7}}, false);
            break;
        case IconId::ArrowDown:
            p.Line(8, 2, 8, 12.5f);
            p.Stroke({{3.5f, 9}, {8, 13.5f}, {12.5f, 9}}, false);
            break;
        case IconId::ArrowLeft:
            p.Line(14, 8, 3.5f, 8);
            p.Stroke({{7, 3.5f}, {2.5f, 8}, {7, 12.5f}}, false);
            break;
        case IconId::ArrowRight:
            p.Line(2, 8, 12.5f, 8);
            p.Stroke({{9, 3.5f}, {13.5f, 8}, {9, 12.5f}}, false);
            break;
        case IconId::ChevronUp: p.Stroke({{4, 10}, {8, 6}, {12, 10}}, false); break;
        case IconId::ChevronDown: p.Stroke({{4, 6}, {8, 10}, {12, 6}}, false); break;
        case IconId::ChevronLeft: p.Stroke({{10, 4}, {6, 8}, {10, 12}}, false); break;
        case IconId::ChevronRight: p.Stroke({{6, 4}, {10, 8}, {6, 12}}, false); break;
        case IconId::Search:
            p.Circle(6.75f, 6.75f, 4.75f);
            p.SetWidth(1.125f);
            p.Line(10.25f, 10.25f, 14.25f, 14.25f);
            break;
        case IconId::Settings: {
            p.SetWidth(0.625f);
            Points pts;
            for (int i = 0; i < 8; ++i) {
                const float u = static_cast<float>(i) * 2.0f * kPi / 8.0f;
                for (const auto& [r, a] : {std::pair{5.2f, -0.3f}, {7.0f, -0.15f}, {7.0f, 0.15f}, {5.2f, 0.3f}}) {
                    pts.push_back({8.0f + r * std::cos(u + a), 8.0f + r * std::sin(u + a)});
                }
            }
            p.Stroke(pts, true);
            p.Circle(8, 8, 2.25f);
            break;
        }
        case IconId::Refresh:
            p.ArcArrow(8, 8, 5.25f, 3.4557521f, 5.4035397f, 4);
            p.ArcArrow(8, 8, 5.25f, 0.3141593f, 2.2619469f, 4);
            break;
        case IconId::Save:
            p.Stroke({{2, 2}, {11.5f, 2}, {14, 4.5f}, {14, 14}, {2, 14}}, true);
            p.Stroke({{5, 2}, {5, 5.5f}, {10.5f, 5.5f}, {10.5f, 2}}, false);
            p.Stroke({{4.5f, 14}, {4.5f, 9.5f}, {11.5f, 9.5f}, {11.5f, 14}}, false);
            break;
        case IconId::Undo: UndoShape(p); break;
        case IconId::Redo:
            p.mirror = true;
            UndoShape(p);
            break;
        case IconId::Copy:
            p.Stroke({{5.5f, 5.5f}, {14, 5.5f}, {14, 14}, {5.5f, 14}}, true);
            p.Stroke({{10.5f, 5.5f}, {10.5f, 2}, {2, 2}, {2, 10.5f}, {5.5f, 10.5f}}, false);
            break;
        case IconId::Paste:
            p.Stroke({{3, 3}, {13, 3}, {13, 14.5f}, {3, 14.5f}}, true);
            p.FillRect(5.5f, 1.5f, 5, 3);
            p.Line(5.5f, 8, 10.5f, 8);
            p.Line(5.5f, 11, 10.5f, 11);
            break;
        case IconId::Cut:
            p.Circle(4.5f, 12, 2.25f);
            p.Circle(11.5f, 12, 2.25f);
            p.Line(5.75f, 10.1f, 11.5f, 1.5f);
            p.Line(10.25f, 10.1f, 4.5f, 1.5f);
            break;
        case IconId::Delete:
            p.Line(2, 4, 14, 4);
            p.Stroke({{6, 4}, {6, 2}, {10, 2}, {10, 4}}, false);
            p.Stroke({{3.5f, 4}, {4.5f, 14.5f}, {11.5f, 14.5f}, {12.5f, 4}}, false);
            p.SetWidth(0.625f);
            p.Line(6.5f, 7, 6.75f, 12);
            p.Line(9.5f, 7, 9.25f, 12);
            break;
        case IconId::Eye: EyeShape(p); break;
        case IconId::EyeOff:
            EyeShape(p);
            p.Line(2.5f, 13.5f, 13.5f, 2.5f);
            break;
        case IconId::Lock: {
            Points pts{{5, 7.5f}};
            AppendArc(pts, 8, 5, 3, kPi, 2 * kPi);
            pts.push_back({11, 7.5f});
            p.Stroke(pts, false);
            p.FillRect(3, 7.5f, 10, 7);
            break;
        }
        case IconId::Unlock: {
            Points pts{{11, 7.5f}};
            AppendArc(pts, 8, 4, 3, 0, -kPi);
            pts.push_back({5, 5});
            p.Stroke(pts, false);
            p.FillRect(3, 7.5f, 10, 7);
            break;
        }
        case IconId::Warning:
            p.Stroke({{8, 1.75f}, {14.75f, 13.75f}, {1.25f, 13.75f}}, true);
            p.Line(8, 6, 8, 9.5f);
            p.FillRect(7.25f, 11, 1.5f, 1.5f);
            break;
        case IconId::Error:
            p.Circle(8, 8, 6.5f);
            p.Line(5.5f, 5.5f, 10.5f, 10.5f);
            p.Line(10.5f, 5.5f, 5.5f, 10.5f);
            break;
        case IconId::Info:
            p.Circle(8, 8, 6.5f);
            p.FillRect(7.25f, 4.25f, 1.5f, 1.5f);
            p.Line(8, 7, 8, 11.75f);
            break;
        case IconId::Link:
            p.Capsule(5.75f, 10.25f, 2, 2.5f, -0.7853982f);
            p.Capsule(10.25f, 5.75f, 2, 2.5f, -0.7853982f);
            break;
        case IconId::Unlink:
            p.Capsule(4.5f, 11.5f, 1.25f, 2.5f, -0.7853982f);
            p.Capsule(11.5f, 4.5f, 1.25f, 2.5f, -0.7853982f);
            p.Line(9.75f, 11, 9.75f, 13.5f);
            p.Line(11, 9.75f, 13.5f, 9.75f);
            break;
        case IconId::Grid:
            p.FillRect(2, 2, 5, 5);
            p.FillRect(9, 2, 5, 5);
            p.FillRect(2, 9, 5, 5);
            p.FillRect(9, 9, 5, 5);
            break;
        case IconId::List:
            for (float y : {4.0f, 8.0f, 12.0f}) {
                p.FillRect(2, y - 1, 2, 2);
                p.Line(6, y, 14, y);
            }
            break;
        case IconId::Maximize: p.Stroke({{2.5f, 2.5f}, {13.5f, 2.5f}, {13.5f, 13.5f}, {2.5f, 13.5f}}, true); break;
        case IconId::Minimize: p.Line(3, 12, 13, 12); break;
        case IconId::Restore:
            p.Stroke({{2.5f, 5.5f}, {10.5f, 5.5f}, {10.5f, 13.5f}, {2.5f, 13.5f}}, true);
            p.Stroke({{5.5f, 5.5f}, {5.5f, 2.5f}, {13.5f, 2.5f}, {13.5f, 10.5f}, {10.5f, 10.5f}}, false);
            break;
        case IconId::Grip:
            for (float y : {4.0f, 8.0f, 12.0f}) {
                p.Disc(6, y, 1.1f);
                p.Disc(10, y, 1.1f);
            }
            break;
        case IconId::Move:
            p.Line(8, 4, 8, 12);
            p.Line(4, 8, 12, 8);
            p.FillConvex({{8, 1}, {10.5f, 4}, {5.5f, 4}});
            p.FillConvex({{8, 15}, {5.5f, 12}, {10.5f, 12}});
            p.FillConvex({{1, 8}, {4, 5.5f}, {4, 10.5f}});
            p.FillConvex({{15, 8}, {12, 10.5f}, {12, 5.5f}});
            break;
        case IconId::Rotate: p.ArcArrow(7.5f, 8.5f, 5, 2.3561945f, 6.5973444f, 4.25f); break;
        case IconId::Scale:
            p.Stroke({{2, 8}, {8, 8}, {8, 14}, {2, 14}}, true);
            p.Line(8, 8, 13.5f, 2.5f);
            p.Stroke({{9, 2.5f}, {13.5f, 2.5f}, {13.5f, 7}}, false);
            break;
        case IconId::Globe:
            p.SetWidth(0.625f);
            p.Circle(8, 8, 6.5f);
            p.Ellipse(8, 8, 2.75f, 6.5f);
            p.Line(1.5f, 8, 14.5f, 8);
            break;
        case IconId::Cube:
            p.SetWidth(0.625f);
            p.Stroke({{8, 1.5f}, {14, 4.75f}, {14, 11.25f}, {8, 14.5f}, {2, 11.25f}, {2, 4.75f}}, true);
            p.Stroke({{2, 4.75f}, {8, 8}, {14, 4.75f}}, false);
            p.Line(8, 8, 8, 14.5f);
            break;
        case IconId::Magnet: {
            p.SetWidth(1.375f);
            Points pts{{3.25f, 5.5f}};
            AppendArc(pts, 8, 8.5f, 4.75f, kPi, 0);
            pts.push_back({12.75f, 5.5f});
            p.Stroke(pts, false);
            p.FillRect(1.875f, 2, 2.75f, 2.5f);
            p.FillRect(11.375f, 2, 2.75f, 2.5f);
            break;
        }
        case IconId::Crosshair:
            p.Circle(8, 8, 5);
            p.Line(8, 1, 8, 5);
            p.Line(8, 11, 8, 15);
            p.Line(1, 8, 5, 8);
            p.Line(11, 8, 15, 8);
            p.Disc(8, 8, 1.25f);
            break;
        case IconId::Eject:
            p.FillConvex({{8, 2.5f}, {14, 9}, {2, 9}});
            p.FillRect(2, 11, 12, 2.5f);
            break;
        case IconId::Hammer:
            p.SetWidth(1.125f);
            p.Line(2, 14, 8, 8);
            p.FillConvex({{15.0533f, 8.0178f}, {11.5178f, 11.5533f}, {4.4467f, 4.4822f}, {7.9822f, 0.9467f}});
            break;
        case IconId::PivotCenter: PivotSquares(p, false); break;
        case IconId::PivotEach: PivotSquares(p, true); break;
        case IconId::Lightbulb: {
            const float a = std::acos(-0.42105263f);
            Points pts{{6, 11.5f}};
            AppendArc(pts, 8, 6.25f, 4.75f, a, kPi - a + 2 * kPi);
            pts.push_back({10, 11.5f});
            p.Stroke(pts, true);
            p.Line(6.25f, 13.25f, 9.75f, 13.25f);
            p.Line(7, 15, 9, 15);
            break;
        }
        case IconId::Camera:
            p.SetWidth(0.625f);
            p.Circle(4.25f, 3.25f, 1.75f);
            p.Circle(8.75f, 3.25f, 1.75f);
            p.SetWidth(0.75f);
            p.Stroke({{1.5f, 5.75f}, {11, 5.75f}, {11, 13}, {1.5f, 13}}, true);
            p.FillConvex({{11, 9.25f}, {14.75f, 6.75f}, {14.75f, 11.75f}});
            break;
        case IconId::Audio: {
            p.FillConvex({{1.5f, 5.75f}, {4.5f, 5.75f}, {4.5f, 10.25f}, {1.5f, 10.25f}});
            p.FillConvex({{4.5f, 5.75f}, {8.5f, 2}, {8.5f, 14}, {4.5f, 10.25f}});
            Points inner, outer;
            AppendArc(inner, 8.5f, 8, 3, -0.9424778f, 0.9424778f);
            AppendArc(outer, 8.5f, 8, 6, -0.9424778f, 0.9424778f);
            p.Stroke(inner, false);
            p.Stroke(outer, false);
            break;
        }
        case IconId::None:
        default: return false;
    }
    return true;
}

}  // namespace zorv::ui
