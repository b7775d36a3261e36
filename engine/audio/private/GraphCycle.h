#pragma once
// Loop search over the id-linked node graphs of cues and synth sounds: an
// iterative depth-first walk, so a hostile chain cannot exhaust the stack.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zorv::audio::detail {

// `links[i]` are the ids node i points at; `ids[i]` its own id. Ids name the
// first node that carries them, as FindNode does; 0 and ids naming no node lead nowhere.
inline uint32_t FindCycle(const std::vector<uint32_t>& ids, const std::vector<std::vector<uint32_t>>& links,
                          uint32_t start) {
    std::unordered_map<uint32_t, size_t> index;
    index.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) index.emplace(ids[i], i);
    enum : uint8_t { kNew = 0, kOnPath = 1, kDone = 2 };
    std::vector<uint8_t> state(ids.size(), kNew);
    std::vector<std::pair<size_t, size_t>> stack;  // node, next link to follow
    auto walk = [&](size_t root) -> uint32_t {
        if (state[root] != kNew) return 0;
        state[root] = kOnPath;
        stack.push_back({root, 0});
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            if (next == links[node].size()) {
                state[node] = kDone;
                stack.pop_back();
                continue;
            }
            const uint32_t target = links[node][next++];
            const auto found = target == 0 ? index.end() : index.find(target);
            if (found == index.end()) continue;
            const size_t to = found->second;
            if (state[to] == kOnPath) return ids[to];
            if (state[to] == kNew) {
                state[to] = kOnPath;
                stack.push_back({to, 0});
            }
        }
        return 0;
    };
    if (const auto found = index.find(start); found != index.end())
        if (const uint32_t id = walk(found->second)) return id;
    for (size_t i = 0; i < ids.size(); ++i) {
        stack.clear();
        if (const uint32_t id = walk(i)) return id;
    }
    return 0;
}

}  // namespace zorv::audio::detail
