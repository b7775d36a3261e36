#include "app/crashreport/CrashReportModule.h"

#include "app/engine/Engine.h"
#include "app/engine/EngineDiagnostics.h"
#include "app/engine/ModuleRegistry.h"
#include "diagnostics/CrashReporter.h"

namespace zorv::app {

CrashReportModule::~CrashReportModule() { StopSymbols(); }

void CrashReportModule::Prepare(Engine&) {
    if (!m_symbols) m_symbols = PrepareEngineCrashSymbols();
}

bool CrashReportModule::Start(Engine& engine) {
    StartEngineCrashReporting(engine.GetSavedDirectory(), m_symbols);
    return true;
}

void CrashReportModule::FinishPrepare(Engine&) { StopSymbols(); }

// Only the shutdown or a failed start gets here: a run that ends before the
// symbols are read does not wait for them. A crash report from the rest of the
// shutdown names addresses, as one from before the index was ready does.
void CrashReportModule::StopSymbols() {
    if (!m_symbols) return;
    core::CrashReporter::StopLoadingSymbols();
    core::JobSystem::Instance().Wait(m_symbols);
    m_symbols = {};
}

namespace {
const RegisteredModule<CrashReportModule> kRegisteredCrashReportModule("CrashReport", {});
}  // namespace

}  // namespace zorv::app
