#pragma once
// The process-wide localisation service: the registered string tables, in
// registration order, and the active locale ("en-US" at start). Main thread
// only; it does not own the tables.

#include <string>
#include <vector>

namespace zorv::asset {
class StringTable;
}

namespace zorv::core {

class LocaleSystem {
public:
    static LocaleSystem& Instance();

    // A null table or one already registered is ignored.
    void RegisterTable(asset::StringTable* table);
    void UnregisterTable(const asset::StringTable* table);
    // The first non-empty text of the key among the tables, else the key itself.
    std::string Lookup(const std::string& key, const std::string& locale) const;
    std::string Lookup(const std::string& key) const { return Lookup(key, m_activeLocale); }
    void SetActiveLocale(std::string locale) { m_activeLocale = std::move(locale); }
    const std::string& GetActiveLocale() const { return m_activeLocale; }
    // Mutable so that the localisation tools can add and remove locales.
    const std::vector<asset::StringTable*>& GetTables() const { return m_tables; }
    void Reset();

private:
    std::vector<asset::StringTable*> m_tables;
    std::string m_activeLocale = "en-US";
};

}  // namespace zorv::core
