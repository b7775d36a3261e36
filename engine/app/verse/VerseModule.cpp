/*
 * Loads a Verse source file on request from a console command and optionally calls one of its
 * functions, with every native resolved through one registry. Start builds the registry first,
 * then the host that points at it, then the command that holds the host's raw pointer; Stop undoes
 * these in the reverse order. A run reads the file through the virtual file system, opens a spawn
 * scope on the world and replies with text, whether it succeeds or fails.
 */
#include "app/verse/VerseModule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "asset/VirtualFileSystem.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "verse/VerseEcsBindings.h"
#include "verse/VerseNativeRegistry.h"
#include "verse/VerseScriptHost.h"
#include "verse/VerseStandardLibrary.h"
#include "world/ContentSpawnLedger.h"

namespace zorv::app {

namespace {

// A verse module is a hand-written source file; the editor's own buffer holds 16 KB.
constexpr std::uint64_t kMaxVerseSourceBytes = 1u << 20;

// The log gets both strings through LoggedName, while the reply carries the cause as it came.
std::string Failed(const std::string& file, const std::string& cause) {
    core::Log<"Verse">(core::LogLevel::Warning, "Verse script '{}' failed: {}", core::LoggedName(file),
                       core::LoggedName(cause));
    return "error: " + cause;
}

}  // namespace

std::string RunVerseConsoleCommand(verse::ScriptHost* host, const std::vector<std::string>& args, core::World* world) {
    if (!host) return "verse unavailable";
    if (args.empty() || args.size() > 2) return "usage: verse <file> [function]";
    const std::string& file = args[0];
    std::string refusal;
    // A file the command names is held to the project, as content's are.
    const std::optional<asset::ByteVector> bytes =
        asset::VirtualFileSystem::Get().ReadFile(file, kMaxVerseSourceBytes, &refusal);
    if (!bytes) return Failed(file, refusal.empty() ? std::string("cannot be opened") : refusal);
    // The file's top level and its function are one run of content.
    core::ContentSpawnLedger spawns;
    spawns.content = "Verse '" + core::LoggedName(file) + "'";
    spawns.BeginRun();
    std::optional<core::ContentSpawnScope> scope;
    // Kept in an optional so that a run without a world simply has no scope; once opened, it
    // covers both Load and Call until the function returns.
    if (world) scope.emplace(*world, spawns);
    // Once the scope is open, failures must leave through here and not through Failed directly, or
    // the spawns of the broken run would stay in the world. A run that has already been stopped is
    // not stopped twice.
    const auto fail = [&](const std::string& cause) {
        if (world && !spawns.RunStopped()) spawns.StopRun(*world);
        return Failed(file, cause);
    };
    const verse::LoadResult loaded = host->Load({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    if (!loaded.ok) {
        std::string errors;
        // Two errors "a" and "b" become "a; b", so the reply and the log entry stay on one line.
        for (const std::string& error : loaded.errors) errors += (errors.empty() ? "" : "; ") + error;
        return fail(errors);
    }
    if (args.size() == 1) return "ok";
    // The empty list means the named function is called without arguments.
    const verse::ExecResult called = host->Call(args[1], {});
    if (!called.ok) return fail(called.error);
    return args[1] + " => " + verse::DescribeValue(called.value);
}

VerseModule::VerseModule() = default;

// The host goes first because it keeps a raw pointer to the registry.
VerseModule::~VerseModule() {
    m_host.reset();
    m_natives.reset();
}

bool VerseModule::Start(Engine& engine) {
    core::World* world = engine.GetWorld();
    if (!world) {
        core::Log<"Verse">(core::LogLevel::Warning, "Verse: start skipped: the engine has no world");
        return true;
    }
    m_natives = std::make_unique<verse::NativeRegistry>();
    verse::RegisterEcsBindings(*m_natives, *world);
    verse::RegisterStandardLibrary(*m_natives,
                                   [](const std::string& text) { core::Log<"Verse">(core::LogLevel::Info, "{}", text); });
    m_host = std::make_unique<verse::ScriptHost>();
    m_host->registry = m_natives.get();
    core::Log<"Verse">(core::LogLevel::Info, "Verse host ready with {} natives", m_natives->Count());
    // The handler captures this raw pointer, not the module, so the command must be gone before
    // the host is.
    verse::ScriptHost* host = m_host.get();
    core::ConsoleSystem::Instance().RegisterCommand(
        "verse", "Load a verse file and call one of its functions: verse <file> [function]",
        [host, world](const std::vector<std::string>& args) { return RunVerseConsoleCommand(host, args, world); });
    return true;
}

void VerseModule::Stop(Engine&) {
    // A host exists only if Start got as far as registering the command, so it doubles as the flag
    // for removing it.
    if (m_host) core::ConsoleSystem::Instance().UnregisterCommand("verse");
    m_host.reset();
    m_natives.reset();
}

namespace {
const RegisteredModule<VerseModule> kRegisteredVerseModule("Verse", {});
}  // namespace

}  // namespace zorv::app
