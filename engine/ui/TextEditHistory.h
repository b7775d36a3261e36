#pragma once
// Undo and redo of one text field: a ring of the last 32 states before an edit,
// and the states undo replaced, so redo brings back exactly what undo took away.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zorv::ui {

class TextEditHistory {
public:
    static constexpr int kCapacity = 32;

    // The state before an edit; clears what could be redone.
    void Push(const std::string& text, int32_t caret);
    // dest holds the current text (capacity bytes, NUL-terminated) and caret the
    // current caret; both are replaced by the restored state. False when there is nothing to step to.
    bool Undo(char* dest, uint32_t capacity, int32_t& caret);
    bool Redo(char* dest, uint32_t capacity, int32_t& caret);
    int32_t UndoCount() const { return m_undoCount; }
    int32_t RedoCount() const { return static_cast<int32_t>(m_redo.size()); }

private:
    struct Snapshot {
        std::string text;
        int32_t caret = 0;
    };
    static void Restore(const Snapshot& s, char* dest, uint32_t capacity, int32_t& caret);

    std::array<Snapshot, kCapacity> m_ring;
    int32_t m_head = 0;  // next slot to write, modulo the capacity
    int32_t m_undoCount = 0;
    std::vector<Snapshot> m_redo;  // the states undo replaced, the latest last
};

}  // namespace zorv::ui
