#pragma once
// The renderer never hands runtime mesh slots back, so a game started again
// in the same process would use up the range one session at a time. The city
// game keeps the slots it once took per renderer and names, and a later
// session uploads into them instead of taking new ones.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::game {

class RuntimeMeshSlots {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    static RuntimeMeshSlots& Instance();

    // The slot kept for (owner, name) when `update` still takes it, else a new
    // one from `allocate` (kNone when that fails, and nothing is kept).
    uint32_t Acquire(const void* owner, std::string_view name, const std::function<uint32_t()>& allocate,
                     const std::function<bool(uint32_t)>& update);

private:
    struct Entry {
        const void* owner;
        std::string name;
        uint32_t slot;
    };
    std::vector<Entry> m_entries;
};

}  // namespace zorv::game
