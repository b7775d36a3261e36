/*
 * Builds the Verse native registry and the script host that points at it, and releases both in
 * reverse order.
 */
#include "app/VerseModule.h"

#include "app/Engine.h"
#include "core/Log.h"
#include "verse/VerseEcsBindings.h"
#include "verse/VerseNativeRegistry.h"
#include "verse/VerseScriptHost.h"
#include "verse/VerseStandardLibrary.h"

namespace zorv::app {

VerseModule::VerseModule() = default;

VerseModule::~VerseModule() {
    // The host goes first because it holds a raw pointer to the registry.
    m_host.reset();
    m_natives.reset();
}

bool VerseModule::Start(Engine& engine) {
    core::World* world = engine.GetWorld();
    if (!world) {
        core::Log<"Verse">(core::LogLevel::Warning, "Verse: start skipped: the engine has no world");
        // A missing world skips Verse but does not count as a failed start; both members stay
        // empty.
        return true;
    }
    m_natives = std::make_unique<verse::NativeRegistry>();
    verse::RegisterEcsBindings(*m_natives, *world);
    verse::RegisterStandardLibrary(*m_natives,
                                   [](const std::string& text) { core::Log<"Verse">(core::LogLevel::Info, "{}", text); });
    m_host = std::make_unique<verse::ScriptHost>();
    // Set after both registrations, so the host is given a filled registry.
    m_host->registry = m_natives.get();
    core::Log<"Verse">(core::LogLevel::Info, "Verse host ready with {} natives", m_natives->Count());
    return true;
}

void VerseModule::Stop(Engine&) {
    m_host.reset();
    m_natives.reset();
}

}  // namespace zorv::app
