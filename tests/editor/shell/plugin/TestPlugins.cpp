// Plug-ins for the live-coding tests, one shared object per PLUGIN_KIND:
// 1 logs its reload number, 2 throws from its entry point, 3 exports nothing.

#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" {
struct PluginHostContext {
    uint32_t interfaceVersion;
    uint32_t reserved0;
    void (*log)(const char*, const char*);
    void* reserved1;
    uint32_t reloadNumber;
    uint32_t reserved2;
};

#if PLUGIN_KIND == 1
__attribute__((visibility("default"))) void ZorvPluginEntryPoint(PluginHostContext* context) {
    const std::string text = "version " + std::to_string(context->interfaceVersion) + " reload " +
                             std::to_string(context->reloadNumber);
    context->log("Test", text.c_str());
    context->log(nullptr, "no channel");
    context->log("Test", nullptr);
}
#elif PLUGIN_KIND == 2
__attribute__((visibility("default"))) void ZorvPluginEntryPoint(PluginHostContext*) {
    throw std::runtime_error("plug-in failed");
}
#else
__attribute__((visibility("default"))) int SomethingElse() { return 1; }
#endif
}
