#pragma once
// The function symbols of every module loaded at build time, read from the
// ELF symbol tables on disk. Built once outside the crash handler; lookups
// allocate nothing and take no lock, so the handler may call them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorv::core::crash {

// A module loaded in the process: its file ("/proc/self/exe" for the program),
// its file name (the program's by its real path), its load bias and the
// absolute range of its loadable segments.
struct LoadedModule {
    std::string path;
    std::string name;
    std::uintptr_t bias = 0;
    std::uintptr_t low = 0, high = 0;
};
// Every module loaded now, in the loader's order (the program first). Not for the handler.
std::vector<LoadedModule> LoadedModules();

class ElfSymbolIndex {
public:
    ElfSymbolIndex() = default;
    ~ElfSymbolIndex();
    ElfSymbolIndex(const ElfSymbolIndex&) = delete;
    ElfSymbolIndex& operator=(const ElfSymbolIndex&) = delete;

    // Walks the loaded modules and maps their files; returns the number of
    // symbols. Once `stop` is set the load gives up and keeps nothing, so the
    // index is empty again and a later load reads it whole.
    std::size_t Load(const std::atomic<bool>* stop = nullptr);
    bool Empty() const { return m_modules.empty(); }

    struct Hit {
        const char* name = nullptr;  // null when no symbol covers the address
        std::size_t nameLength = 0;
        std::uintptr_t relative = 0;  // address minus its module's load bias
        bool inModule = false;
        const char* module = nullptr;     // the module's file name, when the address lies in one
        std::uintptr_t symbolOffset = 0;  // address minus the symbol's start
    };
    Hit Lookup(std::uintptr_t address) const;

private:
    struct Symbol {
        std::uintptr_t value;  // module-relative
        std::uintptr_t size;
        const char* name;
    };
    struct Module {
        std::string path;
        std::string name;  // the file's own name (the program's, not "/proc/self/exe")
        std::uintptr_t bias = 0;
        std::uintptr_t low = 0, high = 0;  // absolute range of its loadable segments
        void* file = nullptr;
        std::size_t fileBytes = 0;
        std::vector<Symbol> symbols;  // sorted by value
    };
    // False when `stop` was set meanwhile.
    static bool ReadSymbols(Module& module, const std::atomic<bool>* stop);
    void Release();

    std::vector<Module> m_modules;
};

}  // namespace zorv::core::crash
