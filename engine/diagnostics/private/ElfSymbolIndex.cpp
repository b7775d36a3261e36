/*
 * Maps the ELF file of each loaded module and collects its function symbols, sorted by address, so
 * that an address can later be turned into a name by a binary search alone. Load does all the
 * allocating and file access and has to finish before Lookup is used. Symbol names are not copied:
 * they point into the mapped files, which therefore stay mapped for as long as the index holds the
 * modules.
 */
#include "diagnostics/private/ElfSymbolIndex.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace zorv::core::crash {

namespace {

// Symbols read between two looks at the stop flag: a few microseconds.
constexpr std::size_t kSymbolsPerStopCheck = 4096;

// Relaxed order is enough, since the flag announces no other data. A null pointer means the load
// cannot be stopped.
bool SymbolLoadStopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

}  // namespace

ElfSymbolIndex::~ElfSymbolIndex() { Release(); }

// Names in the symbols and in any Hit handed out earlier point into these mappings or into
// m_modules, so none of them may be used afterwards.
void ElfSymbolIndex::Release() {
    for (Module& module : m_modules) {
        if (module.file) (void)munmap(module.file, module.fileBytes);
    }
    m_modules.clear();
}

std::vector<LoadedModule> LoadedModules() {
    std::vector<LoadedModule> modules;
    // Captures nothing, so it converts to the C callback type; the vector travels through the data
    // pointer instead.
    auto visit = [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* found = static_cast<std::vector<LoadedModule>*>(data);
        LoadedModule module;
        module.path = (info->dlpi_name && info->dlpi_name[0]) ? info->dlpi_name : "";
        // The loader reports the program first and with an empty name. A later entry without a
        // name keeps its empty path, and ReadSymbols passes over it.
        if (found->empty() && module.path.empty()) module.path = "/proc/self/exe";
        std::string named = module.path;
        if (named == "/proc/self/exe") {
            char real[4096];
            // readlink adds no terminator, so the returned length is what delimits the text. On
            // failure the name stays "exe", the last part of the link's own path.
            const ssize_t n = readlink("/proc/self/exe", real, sizeof(real) - 1);
            if (n > 0) named.assign(real, static_cast<std::size_t>(n));
        }
        module.name = named.substr(named.find_last_of('/') + 1);
        module.bias = info->dlpi_addr;
        // The range starts inverted, so a module without any PT_LOAD segment still has low above
        // high and is dropped below.
        module.low = UINTPTR_MAX;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& ph = info->dlpi_phdr[i];
            if (ph.p_type != PT_LOAD) continue;
            module.low = std::min<std::uintptr_t>(module.low, info->dlpi_addr + ph.p_vaddr);
            module.high = std::max<std::uintptr_t>(module.high, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
        }
        if (module.low < module.high) found->push_back(std::move(module));
        return 0;
    };
    dl_iterate_phdr(visit, &modules);
    return modules;
}

std::size_t ElfSymbolIndex::Load(const std::atomic<bool>* stop) {
    // An index that is already filled is left alone, and the 0 returned here does not mean it is
    // empty.
    if (!m_modules.empty()) return 0;
    for (LoadedModule& loaded : LoadedModules()) {
        Module module;
        module.path = std::move(loaded.path);
        module.name = std::move(loaded.name);
        module.bias = loaded.bias;
        module.low = loaded.low;
        module.high = loaded.high;
        m_modules.push_back(std::move(module));
    }
    std::size_t total = 0;
    for (Module& module : m_modules) {
        // Stopping discards the modules already read as well; a half-filled index would make
        // Empty() false and block a later Load.
        if (SymbolLoadStopped(stop) || !ReadSymbols(module, stop)) {
            Release();
            return 0;
        }
        total += module.symbols.size();
    }
    return total;
}

// .symtab when the file keeps it, else .dynsym; only sized functions. A file
// that cannot be read leaves the module without symbols.
bool ElfSymbolIndex::ReadSymbols(Module& module, const std::atomic<bool>* stop) {
    // True means "carry on", here and at the other early returns: the module stays listed with its
    // range, so addresses in it still resolve to a module and offset.
    if (module.path.empty() || module.path[0] != '/') return true;
    const int fd = open(module.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(ElfW(Ehdr)))) {
        close(fd);
        return true;
    }
    void* map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping outlives the descriptor.
    close(fd);
    if (map == MAP_FAILED) return true;
    // Recorded before the contents are checked, so Release unmaps the file whichever return is
    // taken below.
    module.file = map;
    module.fileBytes = static_cast<std::size_t>(st.st_size);
    const auto* bytes = static_cast<const std::uint8_t*>(map);
    const auto* eh = reinterpret_cast<const ElfW(Ehdr)*>(bytes);
    if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64) return true;
    if (eh->e_shentsize != sizeof(ElfW(Shdr)) || eh->e_shoff == 0 ||
        eh->e_shoff + std::uint64_t(eh->e_shnum) * sizeof(ElfW(Shdr)) > module.fileBytes)
        return true;
    const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(bytes + eh->e_shoff);
    const ElfW(Shdr)* table = nullptr;
    for (int pass = 0; pass < 2 && !table; ++pass) {
        const std::uint32_t wanted = pass == 0 ? SHT_SYMTAB : SHT_DYNSYM;
        for (int i = 0; i < eh->e_shnum; ++i) {
            if (sections[i].sh_type == wanted) table = &sections[i];
        }
    }
    // sh_link of a symbol table is the section index of the string table that holds its names.
    if (!table || table->sh_link >= eh->e_shnum || table->sh_entsize != sizeof(ElfW(Sym))) return true;
    const ElfW(Shdr)& strings = sections[table->sh_link];
    if (table->sh_offset + table->sh_size > module.fileBytes || strings.sh_offset + strings.sh_size > module.fileBytes)
        return true;
    const auto* symbols = reinterpret_cast<const ElfW(Sym)*>(bytes + table->sh_offset);
    const std::size_t count = table->sh_size / sizeof(ElfW(Sym));
    const char* names = reinterpret_cast<const char*>(bytes + strings.sh_offset);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % kSymbolsPerStopCheck == 0 && SymbolLoadStopped(stop)) return false;
        const ElfW(Sym)& s = symbols[i];
        // A value of 0 marks functions imported from another module, which have no code here.
        if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_size == 0 || s.st_value == 0) continue;
        if (s.st_name >= strings.sh_size) continue;
        const char* name = names + s.st_name;
        // Requires a terminator inside the string table, so Lookup can walk the name without
        // knowing where the table ends.
        if (!std::memchr(name, '\0', strings.sh_size - s.st_name) || !name[0]) continue;
        module.symbols.push_back(Symbol{static_cast<std::uintptr_t>(s.st_value), static_cast<std::uintptr_t>(s.st_size), name});
    }
    // Last look at the flag, since the sort cannot be interrupted.
    if (SymbolLoadStopped(stop)) return false;
    // Lookup's binary search depends on this order. Symbols sharing a start address come out in no
    // particular order, so any of their names may be reported.
    std::sort(module.symbols.begin(), module.symbols.end(),
              [](const Symbol& a, const Symbol& b) { return a.value < b.value; });
    return true;
}

// Example: with symbols at 0x100 (size 0x20) and 0x200, relative address 0x110 ends the search
// with lo = 1 and gives the first symbol at offset 0x10. Address 0x150 finds the same symbol but
// lies past its end at 0x120, so name stays null while the module and relative address are still
// filled in.
ElfSymbolIndex::Hit ElfSymbolIndex::Lookup(std::uintptr_t address) const {
    Hit hit;
    for (const Module& module : m_modules) {
        if (address < module.low || address >= module.high) continue;
        hit.inModule = true;
        hit.relative = address - module.bias;
        hit.module = module.name.c_str();
        // Last symbol starting at or below the address.
        std::size_t lo = 0, hi = module.symbols.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (module.symbols[mid].value <= hit.relative) lo = mid + 1;
            else hi = mid;
        }
        if (lo > 0) {
            const Symbol& s = module.symbols[lo - 1];
            if (hit.relative < s.value + s.size) {
                hit.name = s.name;
                hit.symbolOffset = hit.relative - s.value;
                std::size_t n = 0;
                while (n < 256 && s.name[n]) ++n;  // names are hashed to the same bound as before
                // At most 256, even if the name itself is longer.
                hit.nameLength = n;
            }
        }
        return hit;
    }
    return hit;
}

}  // namespace zorv::core::crash
