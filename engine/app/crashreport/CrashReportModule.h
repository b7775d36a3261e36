#pragma once
// The crash reporter's place in the engine: the symbol tables are read on a
// worker from the prepare step on, beside the start and the first frames; the
// reporter is installed at its step.

#include "app/engine/EngineModule.h"
#include "core/JobSystem.h"

namespace zorv::app {

class CrashReportModule final : public EngineModule {
public:
    ~CrashReportModule() override;

    void Prepare(Engine& engine) override;
    bool Start(Engine& engine) override;
    void FinishPrepare(Engine& engine) override;

private:
    void StopSymbols();

    core::JobCounterRef m_symbols;
};

}  // namespace zorv::app
