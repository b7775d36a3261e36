#pragma once
// Byte blobs by key with least-recently-used eviction under a byte budget
// (0 = unlimited). The cache under the keyed build queue. Main thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorv::app {

class LruByteCache {
public:
    struct Entry {
        std::vector<uint8_t> data;
        uint64_t bytes = 0;     // size of data when it was stored
        uint64_t sequence = 0;  // sequenceCounter at the store
    };

    // Counts the lookup; a hit becomes the most recently used. The pointer stays
    // valid until the entry is replaced, removed or evicted.
    const std::vector<uint8_t>* Get(const std::string& key);
    // Neither counts nor touches.
    const std::vector<uint8_t>* Peek(const std::string& key) const;
    bool Contains(const std::string& key) const;
    // False only when the key existed and overwrite was false (the old data stays, the key is touched).
    bool Put(const std::string& key, std::vector<uint8_t> data, bool overwrite);
    void Remove(const std::string& key);
    void Touch(const std::string& key);
    // Evicts at once down to the new budget.
    void SetBudget(uint64_t bytes);
    // Drops every entry and zeroes the counters; the budget stays.
    void Clear();
    void ResetStats();
    double HitRate() const;

    const Entry* FindEntry(const std::string& key) const;
    uint64_t TotalBytes() const { return m_totalBytes; }
    uint64_t BudgetBytes() const { return m_budgetBytes; }
    uint64_t SequenceCounter() const { return m_sequenceCounter; }
    uint64_t Hits() const { return m_hits; }
    uint64_t Misses() const { return m_misses; }
    size_t Size() const { return m_entries.size(); }
    // Keys from the most to the least recently used.
    std::vector<std::string> KeysByRecency() const { return {m_order.begin(), m_order.end()}; }

private:
    void Evict();

    std::list<std::string> m_order;  // most recently used first
    std::unordered_map<std::string, std::list<std::string>::iterator> m_index;
    std::unordered_map<std::string, Entry> m_entries;
    uint64_t m_totalBytes = 0;
    uint64_t m_budgetBytes = 0;
    uint64_t m_sequenceCounter = 0;
    uint64_t m_hits = 0;
    uint64_t m_misses = 0;
};

}  // namespace zorv::app
