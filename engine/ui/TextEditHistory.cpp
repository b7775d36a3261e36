#include "ui/TextEditHistory.h"

#include <algorithm>
#include <cstring>

namespace zorv::ui {

namespace {
int32_t Slot(int32_t head) { return ((head % TextEditHistory::kCapacity) + TextEditHistory::kCapacity) % TextEditHistory::kCapacity; }
}  // namespace

void TextEditHistory::Push(const std::string& text, int32_t caret) {
    m_ring[static_cast<size_t>(Slot(m_head))] = {text, caret};
    ++m_head;
    m_undoCount = std::min(m_undoCount + 1, kCapacity);
    m_redo.clear();
}

void TextEditHistory::Restore(const Snapshot& s, char* dest, uint32_t capacity, int32_t& caret) {
    const size_t n = std::min<size_t>(s.text.size(), capacity - 1);
    std::memcpy(dest, s.text.data(), n);
    dest[n] = '\0';
    caret = std::clamp<int32_t>(s.caret, 0, static_cast<int32_t>(n));
}

bool TextEditHistory::Undo(char* dest, uint32_t capacity, int32_t& caret) {
    if (m_undoCount <= 0 || !dest || capacity == 0) return false;
    m_redo.push_back({std::string(dest), caret});
    --m_head;
    --m_undoCount;
    Restore(m_ring[static_cast<size_t>(Slot(m_head))], dest, capacity, caret);
    return true;
}

bool TextEditHistory::Redo(char* dest, uint32_t capacity, int32_t& caret) {
    if (m_redo.empty() || !dest || capacity == 0) return false;
    // The ring slot at the head already holds the state being left: undo returns to it.
    m_ring[static_cast<size_t>(Slot(m_head))] = {std::string(dest), caret};
    ++m_head;
    m_undoCount = std::min(m_undoCount + 1, kCapacity);
    const Snapshot next = std::move(m_redo.back());
    m_redo.pop_back();
    Restore(next, dest, capacity, caret);
    return true;
}

}  // namespace zorv::ui
