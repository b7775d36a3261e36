/*
 * Loads the user's plug-in library, runs its entry point and keeps a status text about the
 * outcome. Reload first drops the loaded module, then maps a new copy, looks up the entry point
 * and calls it with a host context. m_module is set only after the call returns, so IsLoaded never
 * reports a half-started plug-in.
 */
#include "editor/project/LiveCodingProvider.h"

#include <utility>

#include "core/Log.h"
#include "platform/DynamicLibrary.h"

namespace zorv::editor {

using core::LogLevel;

// Plug-ins call this through the C callback in their host context. A null message is ignored and a
// null channel is shown as "Plugin".
extern "C" void PluginLog(const char* channel, const char* message) {
    if (!message) return;
    core::Log<"Editor">(LogLevel::Info, "[plugin/{}] {}", channel ? channel : "Plugin", message);
}

DllLiveCodingProvider::DllLiveCodingProvider(std::string path) : m_path(std::move(path)) {}

DllLiveCodingProvider::~DllLiveCodingProvider() { Unload(); }

// Clearing the handle keeps the destructor from freeing the same module again when a reload fails
// after this point.
void DllLiveCodingProvider::Unload() {
    platform::FreeDynamicLibrary(m_module);
    m_module = nullptr;
}

bool DllLiveCodingProvider::Reload() {
    Unload();
    int error = 0;
    std::string reason;
    // A fresh image each time: a rebuilt plug-in must not be shadowed by the copy before.
    void* module = m_copies.Load(m_path, error, reason);
    if (!module) {
        // The loader's own words: dlopen's message names the file and what was wrong with it.
        m_status = "Load failed (dlopen: " + reason + ") for '" + m_path + "'";
        core::Log<"Editor">(LogLevel::Warning, "DllLiveCodingProvider::Reload: dlopen({}) failed with error {} ({})", m_path,
                            error, reason);
        return false;
    }
    using EntryPoint = void (*)(PluginHostContext*);
    const auto entry = reinterpret_cast<EntryPoint>(platform::FindLibrarySymbol(module, "ZorvPluginEntryPoint"));
    if (!entry) {
        // The new module is still only a local here, so neither Unload nor the destructor would
        // ever free it.
        platform::FreeDynamicLibrary(module);
        m_status = "Loaded but 'ZorvPluginEntryPoint' export not found in '" + m_path + "'.";
        core::Log<"Editor">(LogLevel::Warning, "DllLiveCodingProvider::Reload: '{}' missing ZorvPluginEntryPoint export", m_path);
        return false;
    }
    // Lives on the stack, so a plug-in may use the context pointer only during the entry call.
    PluginHostContext context;
    context.log = &PluginLog;
    // Counts successes only: the first attempt passes 1, and an attempt after a failed one passes
    // the same number again.
    context.reloadNumber = m_reloadCount + 1;
    try {
        entry(&context);
    } catch (...) {
        platform::FreeDynamicLibrary(module);
        m_status = "Entry point threw on '" + m_path + "'.";
        core::Log<"Editor">(LogLevel::Error, "DllLiveCodingProvider: '{}' ZorvPluginEntryPoint threw an exception", m_path);
        return false;
    }
    m_module = module;
    ++m_reloadCount;
    m_status = "Loaded \u2014 '" + m_path + "' (reloads: " + std::to_string(m_reloadCount) + ")";
    return true;
}

}  // namespace zorv::editor
