/*
 * Resolves text keys by asking the registered tables in registration order until one gives
 * non-empty text. The tables are held as bare pointers that Lookup dereferences, so a table has to
 * be unregistered before it is destroyed.
 */
#include "asset/LocaleSystem.h"

#include <algorithm>

#include "asset/StringTable.h"

namespace zorv::core {

LocaleSystem& LocaleSystem::Instance() {
    static LocaleSystem instance;
    return instance;
}

void LocaleSystem::RegisterTable(asset::StringTable* table) {
    if (!table || std::find(m_tables.begin(), m_tables.end(), table) != m_tables.end()) return;
    m_tables.push_back(table);
}

void LocaleSystem::UnregisterTable(const asset::StringTable* table) {
    m_tables.erase(std::remove(m_tables.begin(), m_tables.end(), table), m_tables.end());
}

std::string LocaleSystem::Lookup(const std::string& key, const std::string& locale) const {
    for (const asset::StringTable* table : m_tables) {
        // An empty text counts as missing, so a later table can still supply the key.
        std::string text = table->Get(key, locale);
        if (!text.empty()) return text;
    }
    return key;
}

void LocaleSystem::Reset() {
    m_tables.clear();
    m_activeLocale = "en-US";
}

}  // namespace zorv::core
