#pragma once
// Live coding: the user's editor plug-in, a shared object rebuilt from their
// project and loaded into the running editor on request. Every reload drops
// the copy loaded before, whatever then happens, and maps a fresh copy of the
// file from a private folder that goes with the provider.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DynamicLibrary.h"

namespace zorv::editor {

class ILiveCodingProvider {
public:
    virtual ~ILiveCodingProvider() = default;
    virtual const char* Name() const = 0;
    virtual bool IsLoaded() const = 0;
    // True when a plug-in is now loaded and its entry point ran.
    virtual bool Reload() = 0;
    // Valid until the next reload or the provider's end.
    virtual std::string_view Status() const = 0;
};

extern "C" {
using PluginLogCallback = void (*)(const char* channel, const char* message);

// Handed to the plug-in's entry point; its layout is fixed across builds.
struct PluginHostContext {
    uint32_t interfaceVersion = 1;
    uint32_t reserved0 = 0;
    PluginLogCallback log = nullptr;
    void* reserved1 = nullptr;
    uint32_t reloadNumber = 0;
    uint32_t reserved2 = 0;
};
// The log function plug-ins get: "[plugin/<channel>] <message>" in the editor's log.
void PluginLog(const char* channel, const char* message);
}
static_assert(sizeof(PluginHostContext) == 32);

class DllLiveCodingProvider final : public ILiveCodingProvider {
public:
    explicit DllLiveCodingProvider(std::string path);
    ~DllLiveCodingProvider() override;
    DllLiveCodingProvider(const DllLiveCodingProvider&) = delete;
    DllLiveCodingProvider& operator=(const DllLiveCodingProvider&) = delete;

    const char* Name() const override { return "Editor plug-in (shared library)"; }
    bool IsLoaded() const override { return m_module != nullptr; }
    bool Reload() override;
    std::string_view Status() const override { return m_status; }
    uint32_t ReloadCount() const { return m_reloadCount; }
    // Where the loaded copies are made; empty before the first reload.
    const std::string& CopyFolder() const { return m_copies.Folder(); }

private:
    void Unload();

    std::string m_path;
    void* m_module = nullptr;
    std::string m_status = "Idle \u2014 press Reload to load the plugin.";
    uint32_t m_reloadCount = 0;
    platform::LibraryCopyFolder m_copies;
};

}  // namespace zorv::editor
