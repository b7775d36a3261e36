/*
 * Stores blobs in m_entries and their recency in m_order, with m_index mapping each key to its
 * list node so that a touch needs no search. The three must hold the same keys, and m_totalBytes
 * must equal the sum of the entries' bytes. Put and SetBudget finish with Evict, which drops keys
 * from the back of the list through Remove.
 */
#include "world/LruByteCache.h"

namespace zorv::app {

const std::vector<uint8_t>* LruByteCache::Get(const std::string& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        ++m_misses;
        return nullptr;
    }
    ++m_hits;
    // Reordering touches only the list and index, so the iterator into m_entries stays valid for
    // the return.
    Touch(key);
    return &it->second.data;
}

const std::vector<uint8_t>* LruByteCache::Peek(const std::string& key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second.data;
}

bool LruByteCache::Contains(const std::string& key) const { return m_entries.count(key) != 0; }

const LruByteCache::Entry* LruByteCache::FindEntry(const std::string& key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool LruByteCache::Put(const std::string& key, std::vector<uint8_t> data, bool overwrite) {
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        if (!overwrite) {
            Touch(key);
            return false;
        }
        Entry& entry = it->second;
        // The old size comes off before the data is replaced; afterwards entry.bytes describes the
        // new blob.
        m_totalBytes -= entry.bytes;
        entry.data = std::move(data);
        entry.bytes = entry.data.size();
        entry.sequence = ++m_sequenceCounter;
        m_totalBytes += entry.bytes;
        Touch(key);
    } else {
        ++m_sequenceCounter;
        // The size is read before the move, which leaves the vector without its contents.
        const uint64_t bytes = data.size();
        m_entries.emplace(key, Entry{std::move(data), bytes, m_sequenceCounter});
        m_totalBytes += bytes;
        m_order.push_front(key);
        m_index[key] = m_order.begin();
    }
    // The stored key is now at the front, so eviction from the back reaches it last. With a budget
    // of 100, storing 60 and then 50 makes 110, drops the 60 and leaves 50.
    Evict();
    return true;
}

void LruByteCache::Remove(const std::string& key) {
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        m_totalBytes -= it->second.bytes;
        m_entries.erase(it);
    }
    auto pos = m_index.find(key);
    if (pos != m_index.end()) {
        m_order.erase(pos->second);
        m_index.erase(pos);
    }
}

// Changes recency but not the entry's sequence, which records stores only. An unknown key is
// ignored.
void LruByteCache::Touch(const std::string& key) {
    auto pos = m_index.find(key);
    if (pos == m_index.end()) return;
    // Splicing relinks the existing node, so no string is copied and other iterators in m_index
    // stay valid.
    m_order.splice(m_order.begin(), m_order, pos->second);
    pos->second = m_order.begin();
}

void LruByteCache::SetBudget(uint64_t bytes) {
    m_budgetBytes = bytes;
    Evict();
}

void LruByteCache::Evict() {
    // Zero means unlimited, so SetBudget(0) drops nothing.
    if (m_budgetBytes == 0) return;
    // The last key always stays, even when it alone is over budget.
    while (m_totalBytes > m_budgetBytes && m_order.size() > 1) {
        const std::string victim = m_order.back();
        Remove(victim);
    }
}

// The sequence restarts as well, so sequence numbers from before and after a Clear cannot be
// compared.
void LruByteCache::Clear() {
    m_entries.clear();
    m_order.clear();
    m_index.clear();
    m_totalBytes = 0;
    m_sequenceCounter = 0;
    m_hits = 0;
    m_misses = 0;
}

void LruByteCache::ResetStats() {
    m_hits = 0;
    m_misses = 0;
}

// Three hits and one miss give 0.75; with no lookups the rate is 0 rather than a division by zero.
double LruByteCache::HitRate() const {
    const uint64_t lookups = m_hits + m_misses;
    return lookups == 0 ? 0.0 : static_cast<double>(m_hits) / static_cast<double>(lookups);
}

}  // namespace zorv::app
