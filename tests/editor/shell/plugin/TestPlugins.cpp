// Plug-ins for the live-coding tests, one shared object per PLUGIN_KIND:
// 1 logs its reload number and its answer, 2 throws from its entry point,
// 3 exports nothing, 4 is 1 rebuilt with another answer.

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

#if PLUGIN_KIND == 1 || PLUGIN_KIND == 4
// What a rebuild changes: the loaded image tells which build it came from.
static int Answer() { return PLUGIN_KIND == 1 ? 1 : 2; }

__attribute__((visibility("default"))) void ZorvPluginEntryPoint(PluginHostContext* context) {
    const std::string text = "version " + std::to_string(context->interfaceVersion) + " reload " +
                             std::to_string(context->reloadNumber);
    context->log("Test", text.c_str());
    context->log("Test", ("answer " + std::to_string(Answer())).c_str());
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
