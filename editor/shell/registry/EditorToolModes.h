#pragma once
// The viewport's tool mode and, in modelling mode, the mesh element kind and
// the operation asked for: set by the Modes window, read by the tools that
// act on it (landscape, foliage, modelling, the viewport's picking). Main thread only.

#include <cstdint>
#include <utility>

namespace zorv::editor {

enum class EditorToolMode : uint8_t { Select = 0, Modeling = 1, Landscape = 2, Foliage = 3, MeshPaint = 4, Brush = 5 };

class EditorToolModes {
public:
    // EditorToolMode as a byte.
    uint8_t Mode() const { return m_mode; }
    bool Is(EditorToolMode mode) const { return m_mode == static_cast<uint8_t>(mode); }
    void SetMode(uint8_t mode) { m_mode = mode; }
    // A drag over the scene brushes (landscape, foliage) instead of picking.
    bool Brushing() const { return Is(EditorToolMode::Landscape) || Is(EditorToolMode::Foliage); }

    uint8_t MeshElementKind() const { return m_meshElementKind; }
    void SetMeshElementKind(uint8_t kind) { m_meshElementKind = kind; }
    // The modelling operation asked for (1 based), 0 for none.
    uint8_t PendingMeshOperation() const { return m_pendingMeshOperation; }
    void RequestMeshOperation(uint8_t operation) { m_pendingMeshOperation = operation; }
    // The pending operation, reset to none: clicks before the tool runs are one request.
    uint8_t TakePendingMeshOperation() { return std::exchange(m_pendingMeshOperation, uint8_t{0}); }

private:
    uint8_t m_mode = 0;
    uint8_t m_meshElementKind = 0;
    uint8_t m_pendingMeshOperation = 0;
};

}  // namespace zorv::editor
