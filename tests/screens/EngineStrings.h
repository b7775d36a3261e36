#pragma once
// Test helper: the built-in "Engine" string table, registered while alive.

#include "asset/LocaleSystem.h"
#include "asset/StringTable.h"

namespace zorv::test {

class EngineStrings {
public:
    EngineStrings() {
        m_table.FillEngineDefaults();
        core::LocaleSystem::Instance().RegisterTable(&m_table);
    }
    ~EngineStrings() { core::LocaleSystem::Instance().UnregisterTable(&m_table); }
    EngineStrings(const EngineStrings&) = delete;
    EngineStrings& operator=(const EngineStrings&) = delete;

private:
    asset::StringTable m_table;
};

}  // namespace zorv::test
