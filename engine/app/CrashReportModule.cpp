/*
 * Keeps one job handle for the crash symbols: Prepare starts the read, Start passes the handle on,
 * FinishPrepare waits and clears it, and the destructor waits if that step never ran.
 */
#include "app/CrashReportModule.h"

#include "app/Engine.h"
#include "app/EngineDiagnostics.h"

namespace zorv::app {

CrashReportModule::~CrashReportModule() {
    if (m_symbols) core::JobSystem::Instance().Wait(m_symbols);
}

void CrashReportModule::Prepare(Engine&) {
    if (!m_symbols) m_symbols = PrepareEngineCrashSymbols();
}

bool CrashReportModule::Start(Engine& engine) {
    StartEngineCrashReporting(engine.GetSavedDirectory(), m_symbols);
    return true;
}

void CrashReportModule::FinishPrepare(Engine&) {
    if (m_symbols) core::JobSystem::Instance().Wait(m_symbols);
    m_symbols = {};
}

}  // namespace zorv::app
