#pragma once
// The UI's built-in vector icons, drawn from code on the 16 x 16 grid.

#include <cstdint>

namespace zorv::ui {

class IconPainter;

enum class IconId : uint8_t {
    None, Folder, FolderOpen, File, FileCode, Play, Pause, Stop, StepForward, Plus, Minus, Close, Check, ArrowUp,
    ArrowDown, ArrowLeft, ArrowRight, ChevronUp, ChevronDown, ChevronLeft, ChevronRight, Search, Settings, Refresh,
    Save, Undo, Redo, Copy, Paste, Cut, Delete, Eye, EyeOff, Lock, Unlock, Warning, Error, Info, Link, Unlink, Grid,
    List, Maximize, Minimize, Restore, Grip, Move, Rotate, Scale, Globe, Cube, Magnet, Crosshair, Eject, Hammer,
    PivotCenter, PivotEach, Lightbulb, Camera, Audio,
};

// Runs the icon's primitives on the painter; false (nothing painted) for 0 and ids above 59.
bool PaintIcon(IconPainter& p, uint8_t icon);

}  // namespace zorv::ui
