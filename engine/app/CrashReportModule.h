#pragma once
// The crash reporter's place in the engine: the symbol tables are read on a
// worker from the prepare step on; the reporter is installed at its step and
// the symbols are in place before the engine reports itself initialised.

#include "app/EngineModule.h"
#include "core/JobSystem.h"

namespace zorv::app {

class CrashReportModule final : public EngineModule {
public:
    ~CrashReportModule() override;

    void Prepare(Engine& engine) override;
    bool Start(Engine& engine) override;
    void FinishPrepare(Engine& engine) override;

private:
    core::JobCounterRef m_symbols;
};

}  // namespace zorv::app
