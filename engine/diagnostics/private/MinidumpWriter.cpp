/*
 * Builds a minidump of the calling thread in one static buffer and hands it to the file writer in
 * a single call. PrepareMinidumpWriter collects the system facts beforehand; without it the
 * defaults in g_facts are written. WriteMinidumpFile first parses /proc/self/maps, because later
 * reads of module and stack memory are checked against that table, then appends one stream after
 * another and enters each in the directory by its offset from the buffer's start. The buffers are
 * shared and unguarded, so two dumps must not be written at the same time.
 */
#include "diagnostics/private/MinidumpWriter.h"

#include <elf.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "diagnostics/private/SignalSafeText.h"

namespace zorv::core::crash {
namespace {

constexpr std::uint32_t kThreadListStream = 3;
constexpr std::uint32_t kModuleListStream = 4;
constexpr std::uint32_t kMemoryListStream = 5;
constexpr std::uint32_t kExceptionStream = 6;
constexpr std::uint32_t kSystemInfoStream = 7;
constexpr std::uint32_t kMiscInfoStream = 15;
constexpr std::uint32_t kLinuxMapsStream = 0x47670009;
// Must equal the number of dir.Add calls in WriteMinidumpFile: it sizes the directory, and Add
// does no bounds check of its own.
constexpr std::uint32_t kStreamCount = 7;
constexpr std::uint32_t kContextBytes = 1232;  // the AMD64 thread context
constexpr std::uint32_t kModuleBytes = 108;
constexpr std::size_t kMaxStackBytes = 256 * 1024;
constexpr std::size_t kMaxMappings = 8192;

// Room for a dump: stack, maps text, module names; nothing is allocated at the crash.
alignas(16) std::uint8_t g_dump[6 * 1024 * 1024];
// Mapping::path points into this text and it is also copied out as the last stream, so it has to
// stay unchanged until the dump is complete.
char g_maps[1024 * 1024];
char g_tempName[4200];

struct Mapping {
    std::uintptr_t start, end;
    std::uint64_t offset;
    bool readable;
    const char* path;  // into g_maps, not terminated
    std::size_t pathLength;
};
// Static because of its size: 8192 entries of 48 bytes on x86-64 are 384 KiB, more than a signal
// stack usually offers.
Mapping g_mappings[kMaxMappings];

struct Facts {
    std::uint32_t processors = 1;
    std::uint32_t major = 0, minor = 0, build = 0;
    char release[128] = {};
} g_facts;

// An append cursor over g_dump. The position is also the file offset (RVA) that other records use
// to refer to the data. A failed reservation sets a flag that is never cleared, so the building
// code can run to its end and test for failure once.
class Out {
public:
    std::uint32_t Pos() const { return static_cast<std::uint32_t>(m_size); }
    bool Failed() const { return m_failed; }
    // Memory comes back zeroed, which is why fields with a zero value are not written anywhere
    // below. On failure the size stays as it was and the result is null, which Put ignores.
    std::uint8_t* Reserve(std::size_t n) {
        if (m_size + n > sizeof(g_dump)) {
            m_failed = true;
            return nullptr;
        }
        std::uint8_t* p = g_dump + m_size;
        std::memset(p, 0, n);
        m_size += n;
        return p;
    }
    // Ends even when the buffer is nearly full: its size is a multiple of 4, so an unaligned
    // position always has a byte left.
    void Align4() {
        while (m_size % 4) (void)Reserve(1);
    }
    std::size_t Size() const { return m_size; }

private:
    std::size_t m_size = 0;
    bool m_failed = false;
};

// Copies with memcpy because the format places 64-bit values at offsets such as 4, where a direct
// store would be misaligned.
template <typename T>
void Put(std::uint8_t* at, std::size_t offset, T value) {
    if (at) std::memcpy(at + offset, &value, sizeof(T));
}

// A MINIDUMP_STRING: byte length, then UTF-16 without and with its terminator.
std::uint32_t PutString(Out& out, const char* text, std::size_t length) {
    out.Align4();
    const std::uint32_t rva = out.Pos();
    // Reserved ahead of the text and filled in at the end, since the number of UTF-16 units is
    // known only after decoding. Nothing else may be reserved in between, or the string would not
    // be contiguous.
    std::uint8_t* head = out.Reserve(4);
    std::uint32_t units = 0;
    for (std::size_t i = 0; i < length;) {
        // Decodes one UTF-8 sequence per round: C3 A9 becomes (0x03 << 6) | 0x29 = 0xE9. A stray
        // continuation byte, or a lead byte with too few bytes left, becomes U+FFFD and consumes
        // one byte.
        std::uint32_t c = static_cast<std::uint8_t>(text[i]);
        std::size_t n = 1;
        if (c >= 0xF0 && i + 3 < length + 0) c = ((c & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F), n = 4;
        else if (c >= 0xE0 && i + 2 < length) c = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F), n = 3;
        else if (c >= 0xC0 && i + 1 < length) c = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F), n = 2;
        else if (c >= 0x80) c = 0xFFFD;
        i += n;
        if (c >= 0x10000) {
            // Characters above 0xFFFF take a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D
            // and 0xDE00.
            c -= 0x10000;
            Put<std::uint16_t>(out.Reserve(2), 0, static_cast<std::uint16_t>(0xD800 + (c >> 10)));
            Put<std::uint16_t>(out.Reserve(2), 0, static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
            units += 2;
        } else {
            Put<std::uint16_t>(out.Reserve(2), 0, static_cast<std::uint16_t>(c));
            ++units;
        }
    }
    (void)out.Reserve(2);
    // In bytes and without the terminator, so two units are stored as 4.
    Put<std::uint32_t>(head, 0, units * 2);
    return rva;
}

// Moves p past the digits and leaves it on the first other character, so "7f00-8000" yields 0x7f00
// with p on the dash. Without any digit the result is 0 and p does not move.
std::uint64_t ParseHex(const char*& p, const char* end) {
    std::uint64_t v = 0;
    while (p < end) {
        const char c = *p;
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) break;
        v = (v << 4) | static_cast<std::uint64_t>(d);
        ++p;
    }
    return v;
}

// "start-end perms offset dev inode   path"
std::size_t ParseMaps(std::size_t textBytes) {
    // Example: "00400000-00452000 r-xp 00001000 08:02 1735 /usr/bin/app" gives start 0x400000, end
    // 0x452000, readable, offset 0x1000 and the path. Each scan stops at lineEnd, so a short line
    // leaves its remaining fields zero or empty.
    std::size_t count = 0;
    const char* p = g_maps;
    const char* end = g_maps + textBytes;
    while (p < end && count < kMaxMappings) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
        Mapping m{};
        const char* q = p;
        m.start = ParseHex(q, lineEnd);
        if (q < lineEnd && *q == '-') ++q;
        m.end = ParseHex(q, lineEnd);
        while (q < lineEnd && *q == ' ') ++q;
        m.readable = q < lineEnd && *q == 'r';
        while (q < lineEnd && *q != ' ') ++q;
        while (q < lineEnd && *q == ' ') ++q;
        m.offset = ParseHex(q, lineEnd);
        for (int field = 0; field < 2; ++field) {  // device and inode
            while (q < lineEnd && *q == ' ') ++q;
            while (q < lineEnd && *q != ' ') ++q;
        }
        while (q < lineEnd && *q == ' ') ++q;
        // The rest of the line is the path, spaces included; for anonymous memory its length is 0.
        m.path = q;
        m.pathLength = static_cast<std::size_t>(lineEnd - q);
        // Drops empty ranges, including lines that did not parse and left both ends at 0.
        if (m.end > m.start) g_mappings[count++] = m;
        p = lineEnd < end ? lineEnd + 1 : end;
    }
    return count;
}

const Mapping* FindMapping(std::size_t count, std::uintptr_t address) {
    for (std::size_t i = 0; i < count; ++i) {
        if (address >= g_mappings[i].start && address < g_mappings[i].end) return &g_mappings[i];
    }
    return nullptr;
}

// Checks a range before it is dereferenced, as an unmapped address would fault again inside the
// crash handler. The range has to fit in one mapping; one that runs on into a readable neighbour
// is refused.
bool Readable(std::size_t count, std::uintptr_t address, std::size_t bytes) {
    const Mapping* m = FindMapping(count, address);
    return m && m->readable && address + bytes <= m->end;
}

bool SamePath(const Mapping& a, const Mapping& b) {
    return a.pathLength == b.pathLength && std::memcmp(a.path, b.path, a.pathLength) == 0;
}

// The GNU build id from the module's notes in memory; 0 bytes when none.
std::size_t FindBuildId(std::size_t count, std::uintptr_t base, std::uintptr_t limit, const std::uint8_t** id) {
    if (!Readable(count, base, sizeof(Elf64_Ehdr))) return 0;
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64) return 0;
    // The program headers are reached through the mapping at file offset 0, where file offsets and
    // distances from base agree.
    const std::uintptr_t phdrs = base + eh->e_phoff;
    if (eh->e_phentsize != sizeof(Elf64_Phdr) || !Readable(count, phdrs, std::size_t(eh->e_phnum) * sizeof(Elf64_Phdr)))
        return 0;
    const auto* ph = reinterpret_cast<const Elf64_Phdr*>(phdrs);
    std::uintptr_t firstLoad = UINTPTR_MAX;
    for (int i = 0; i < eh->e_phnum; ++i) {
        if (ph[i].p_type == PT_LOAD && ph[i].p_vaddr < firstLoad) firstLoad = ph[i].p_vaddr & ~std::uintptr_t(0xFFF);
    }
    if (firstLoad == UINTPTR_MAX) return 0;
    // The load bias is the distance between where the first segment sits and the page its header
    // asks for. A position-independent file asking for 0 gets bias = base; a program linked at
    // 0x400000 and mapped there gets 0.
    const std::uintptr_t bias = base - firstLoad;
    for (int i = 0; i < eh->e_phnum; ++i) {
        if (ph[i].p_type != PT_NOTE) continue;
        const std::uintptr_t at = bias + ph[i].p_vaddr;
        // The note segment must end within the module and lie in readable memory, otherwise the
        // next header is tried.
        if (at + ph[i].p_memsz > limit || !Readable(count, at, ph[i].p_memsz)) continue;
        std::size_t off = 0;
        while (off + sizeof(Elf64_Nhdr) <= ph[i].p_memsz) {
            const auto* nh = reinterpret_cast<const Elf64_Nhdr*>(at + off);
            // Name and description are each padded to 4 bytes. A usual build id note takes 12 + 4
            // + 20 = 36 bytes.
            const std::size_t nameBytes = (nh->n_namesz + 3) & ~std::size_t(3);
            const std::size_t descBytes = (nh->n_descsz + 3) & ~std::size_t(3);
            const std::size_t total = sizeof(Elf64_Nhdr) + nameBytes + descBytes;
            if (off + total > ph[i].p_memsz) break;
            const char* name = reinterpret_cast<const char*>(at + off + sizeof(Elf64_Nhdr));
            // The name length of 4 counts the terminator of "GNU". The id returned points into the
            // module's own memory.
            if (nh->n_type == NT_GNU_BUILD_ID && nh->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                nh->n_descsz > 0 && nh->n_descsz <= 64) {
                *id = reinterpret_cast<const std::uint8_t*>(name + nameBytes);
                return nh->n_descsz;
            }
            off += total;
        }
    }
    return 0;
}

#if defined(__x86_64__)
void PutContext(std::uint8_t* c, const ucontext_t& uc) {
    // Null when the buffer had no room; the failure is already noted in Out.
    if (!c) return;
    const greg_t* g = uc.uc_mcontext.gregs;
    Put<std::uint32_t>(c, 0x30, 0x0010000Fu);  // AMD64: control, integer, segments, floating point
    // The kernel packs the selectors 16 bits apiece, as cs, gs, fs from the low end, while the
    // dump places fs at 0x3E before gs at 0x40.
    Put<std::uint16_t>(c, 0x38, static_cast<std::uint16_t>(g[REG_CSGSFS] & 0xFFFF));
    Put<std::uint16_t>(c, 0x40, static_cast<std::uint16_t>((g[REG_CSGSFS] >> 16) & 0xFFFF));
    Put<std::uint16_t>(c, 0x3E, static_cast<std::uint16_t>((g[REG_CSGSFS] >> 32) & 0xFFFF));
    Put<std::uint32_t>(c, 0x44, static_cast<std::uint32_t>(g[REG_EFL]));
    // The context stores registers in instruction-encoding order, not in the order of the REG_
    // constants. RSP is entry 4 and lands at 0x78 + 32 = 0x98.
    const int order[16] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                           REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
    for (int i = 0; i < 16; ++i) Put<std::uint64_t>(c, 0x78 + 8 * i, static_cast<std::uint64_t>(g[order[i]]));
    Put<std::uint64_t>(c, 0xF8, static_cast<std::uint64_t>(g[REG_RIP]));
    if (uc.uc_mcontext.fpregs) {
        // The 512-byte FXSAVE image has the same layout in both structures, so it is copied whole;
        // its MXCSR value is repeated at 0x34.
        std::memcpy(c + 0x100, uc.uc_mcontext.fpregs, 512);
        Put<std::uint32_t>(c, 0x34, uc.uc_mcontext.fpregs->mxcsr);
    }
}
std::uintptr_t StackPointer(const ucontext_t& uc) { return static_cast<std::uintptr_t>(uc.uc_mcontext.gregs[REG_RSP]); }
constexpr std::uint16_t kArchitecture = 9;  // AMD64
#else
void PutContext(std::uint8_t*, const ucontext_t&) {}
std::uintptr_t StackPointer(const ucontext_t&) { return 0; }
constexpr std::uint16_t kArchitecture = 0xFFFF;
#endif

// The stack holds the sanitizer's poisoned red zones: copy it byte by byte,
// unchecked, instead of through the intercepted memcpy.
__attribute__((no_sanitize("address"))) void CopyStack(std::uint8_t* to, std::uintptr_t from, std::size_t bytes) {
    // volatile keeps the compiler from turning the loop back into a memcpy call.
    const volatile std::uint8_t* source = reinterpret_cast<const volatile std::uint8_t*>(from);
    for (std::size_t i = 0; i < bytes; ++i) to[i] = source[i];
}

struct Directory {
    std::uint8_t* at;
    int next = 0;
    // Takes the offset before the size, but the 12-byte entry stores type, size, offset in that
    // order.
    void Add(std::uint32_t type, std::uint32_t rva, std::uint32_t size) {
        Put<std::uint32_t>(at, 12 * next + 0, type);
        Put<std::uint32_t>(at, 12 * next + 4, size);
        Put<std::uint32_t>(at, 12 * next + 8, rva);
        ++next;
    }
};

}  // namespace

void PrepareMinidumpWriter() {
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    g_facts.processors = cpus > 0 ? static_cast<std::uint32_t>(cpus) : 1;
    utsname names{};
    if (uname(&names) == 0) {
        FixedText release(g_facts.release, sizeof(g_facts.release));
        release.Add(names.sysname).AddChar(' ').Add(names.release).AddChar(' ').Add(names.version);
        std::uint32_t parts[3] = {0, 0, 0};
        int part = 0;
        // Reads up to three numbers and stops at the first character that is neither digit nor
        // dot: "6.8.0-45-generic" gives 6, 8 and 0.
        for (const char* p = names.release; *p && part < 3; ++p) {
            if (*p >= '0' && *p <= '9') parts[part] = parts[part] * 10 + static_cast<std::uint32_t>(*p - '0');
            else if (*p == '.') ++part;
            else break;
        }
        g_facts.major = parts[0];
        g_facts.minor = parts[1];
        g_facts.build = parts[2];
    }
}

bool WriteMinidumpFile(const char* path, const ucontext_t* context, const MinidumpException* exception) {
    if (kArchitecture == 0xFFFF) return false;
    ucontext_t own;
    // Without a context the dump shows this function's own registers and stack.
    if (!context) {
        if (getcontext(&own) != 0) return false;
        context = &own;
    }
    const std::size_t mapsBytes = ReadSmallFileSignalSafe("/proc/self/maps", g_maps, sizeof(g_maps));
    const std::size_t mappingCount = ParseMaps(mapsBytes);
    const std::uint32_t threadId = static_cast<std::uint32_t>(syscall(SYS_gettid));

    Out out;
    std::uint8_t* header = out.Reserve(32);
    Put<std::uint32_t>(header, 0, 0x504D444Du);  // "MDMP"
    Put<std::uint32_t>(header, 4, 0x0000A793u);
    Put<std::uint32_t>(header, 8, kStreamCount);
    // The directory starts right behind the 32-byte header, so it has to be the next reservation.
    // Its 7 entries take 84 bytes, which puts the first stream at offset 116.
    Put<std::uint32_t>(header, 12, 32);
    timespec now{};
    (void)clock_gettime(CLOCK_REALTIME, &now);
    Put<std::uint32_t>(header, 20, static_cast<std::uint32_t>(now.tv_sec));
    Directory dir{out.Reserve(12 * kStreamCount)};

    // System information.
    const std::uint32_t sysRva = out.Pos();
    std::uint8_t* sys = out.Reserve(56);
    Put<std::uint16_t>(sys, 0, kArchitecture);
    // The field is a single byte, so larger counts are capped at 255.
    Put<std::uint8_t>(sys, 6, static_cast<std::uint8_t>(g_facts.processors > 255 ? 255 : g_facts.processors));
    Put<std::uint32_t>(sys, 8, g_facts.major);
    Put<std::uint32_t>(sys, 12, g_facts.minor);
    Put<std::uint32_t>(sys, 16, g_facts.build);
    Put<std::uint32_t>(sys, 20, 0x8201u);  // Linux
    // The text is appended behind the 56-byte structure and only its offset is stored; sys stays
    // valid because the buffer never moves.
    Put<std::uint32_t>(sys, 24, PutString(out, g_facts.release, CStrLength(g_facts.release)));
    dir.Add(kSystemInfoStream, sysRva, 56);

    // Process id for readers that show it.
    const std::uint32_t miscRva = out.Pos();
    std::uint8_t* misc = out.Reserve(24);
    Put<std::uint32_t>(misc, 0, 24);
    // Flag 1 marks the process id as the valid field.
    Put<std::uint32_t>(misc, 4, 1);
    Put<std::uint32_t>(misc, 8, static_cast<std::uint32_t>(getpid()));
    dir.Add(kMiscInfoStream, miscRva, 24);

    // The thread's context and stack.
    out.Align4();
    const std::uint32_t contextRva = out.Pos();
    PutContext(out.Reserve(kContextBytes), *context);
    std::uintptr_t stackLow = StackPointer(*context);
    // Example: a pointer of 0x7ffc1238 less 128 is 0x7ffc11b8, rounded down to 0x7ffc11b0.
    stackLow = stackLow > 128 ? (stackLow - 128) & ~std::uintptr_t(15) : 0;  // the red zone below the pointer
    std::size_t stackBytes = 0;
    // After an overflow the pointer sits in the guard page: start at the first readable page above it.
    for (int page = 0; page < 2 && !Readable(mappingCount, stackLow, 1); ++page) stackLow = (stackLow | 0xFFF) + 1;
    // If stackLow still lies in no readable mapping, stackBytes stays 0 and the dump carries
    // registers without a stack.
    if (const Mapping* m = FindMapping(mappingCount, stackLow); m && m->readable) {
        stackBytes = m->end - stackLow;
        // The stack grows downward, so the cap keeps the innermost frames and drops the oldest.
        if (stackBytes > kMaxStackBytes) stackBytes = kMaxStackBytes;
    }
    out.Align4();
    const std::uint32_t stackRva = out.Pos();
    if (std::uint8_t* stack = out.Reserve(stackBytes)) CopyStack(stack, stackLow, stackBytes);

    // Already aligned: stackLow is a multiple of 16 and mappings end on page boundaries, so
    // stackBytes is a multiple of 16 too. The fixed-size records that follow are multiples of 4.
    const std::uint32_t threadsRva = out.Pos();
    std::uint8_t* threads = out.Reserve(4 + 48);
    Put<std::uint32_t>(threads, 0, 1);
    Put<std::uint32_t>(threads, 4, threadId);
    Put<std::uint64_t>(threads, 4 + 24, stackLow);
    Put<std::uint32_t>(threads, 4 + 32, static_cast<std::uint32_t>(stackBytes));
    Put<std::uint32_t>(threads, 4 + 36, stackRva);
    Put<std::uint32_t>(threads, 4 + 40, kContextBytes);
    Put<std::uint32_t>(threads, 4 + 44, contextRva);
    dir.Add(kThreadListStream, threadsRva, 4 + 48);

    const std::uint32_t memoryRva = out.Pos();
    std::uint8_t* memory = out.Reserve(4 + 16);
    Put<std::uint32_t>(memory, 0, 1);
    // Refers to the stack bytes stored above by the same offset, so they appear in the file once.
    Put<std::uint64_t>(memory, 4, stackLow);
    Put<std::uint32_t>(memory, 12, static_cast<std::uint32_t>(stackBytes));
    Put<std::uint32_t>(memory, 16, stackRva);
    dir.Add(kMemoryListStream, memoryRva, 4 + 16);

    // Exception.
    const std::uint32_t exceptionRva = out.Pos();
    std::uint8_t* ex = out.Reserve(168);
    Put<std::uint32_t>(ex, 0, threadId);
    if (exception) {
        // The signal number takes the place of the exception code and the kernel's signal code
        // that of the flags.
        Put<std::uint32_t>(ex, 8, exception->signal);
        Put<std::int32_t>(ex, 12, exception->code);
        Put<std::uint64_t>(ex, 24, exception->faultAddress);
    }
    Put<std::uint32_t>(ex, 160, kContextBytes);
    Put<std::uint32_t>(ex, 164, contextRva);
    dir.Add(exception ? kExceptionStream : 0, exceptionRva, exception ? 168 : 0);  // 0: an unused entry

    // Modules: each file mapped from offset 0, up to the end of its last mapping.
    struct Group { std::size_t first; std::uintptr_t base, end; };
    // Static to keep its 1024 entries off the signal stack.
    static Group groups[1024];
    std::size_t groupCount = 0;
    for (std::size_t i = 0; i < mappingCount && groupCount < 1024; ++i) {
        const Mapping& m = g_mappings[i];
        if (m.offset != 0 || m.pathLength == 0 || m.path[0] != '/') continue;
        std::uintptr_t end = m.end;
        // A library mapped in pieces at offsets 0, 0x1000 and 0x3000 under one path becomes one
        // module ending with the third piece. The first mapping with another path ends the group.
        for (std::size_t j = i + 1; j < mappingCount && SamePath(g_mappings[j], m); ++j) end = g_mappings[j].end;
        // Leaves out data files that are mapped from their start but are not ELF images.
        // Readability is tested first, so the comparison cannot touch a protected page.
        if (!Readable(mappingCount, m.start, 4) || std::memcmp(reinterpret_cast<const void*>(m.start), ELFMAG, SELFMAG) != 0)
            continue;
        groups[groupCount++] = Group{i, m.start, end};
    }
    out.Align4();
    const std::uint32_t modulesRva = out.Pos();
    // The entries must be contiguous, so the whole array is reserved first, and names and build
    // ids follow behind it.
    std::uint8_t* modules = out.Reserve(4 + kModuleBytes * groupCount);
    Put<std::uint32_t>(modules, 0, static_cast<std::uint32_t>(groupCount));
    for (std::size_t k = 0; k < groupCount; ++k) {
        const Group& g = groups[k];
        const Mapping& m = g_mappings[g.first];
        const std::size_t at = 4 + kModuleBytes * k;
        Put<std::uint64_t>(modules, at + 0, g.base);
        Put<std::uint32_t>(modules, at + 8, static_cast<std::uint32_t>(g.end - g.base));
        Put<std::uint32_t>(modules, at + 20, PutString(out, m.path, m.pathLength));
        const std::uint8_t* id = nullptr;
        const std::size_t idBytes = FindBuildId(mappingCount, g.base, g.end, &id);
        // A module without a build id keeps size and offset 0, meaning no such record. With a
        // 20-byte id the record is 24 bytes.
        if (idBytes) {
            out.Align4();
            const std::uint32_t cvRva = out.Pos();
            std::uint8_t* cv = out.Reserve(4 + idBytes);
            Put<std::uint32_t>(cv, 0, 0x4270454Cu);  // "BpEL": an ELF build id
            if (cv) std::memcpy(cv + 4, id, idBytes);
            Put<std::uint32_t>(modules, at + 76, static_cast<std::uint32_t>(4 + idBytes));
            Put<std::uint32_t>(modules, at + 80, cvRva);
        }
    }
    // Counts the array only; names and build ids are reached through their own offsets.
    dir.Add(kModuleListStream, modulesRva, static_cast<std::uint32_t>(4 + kModuleBytes * groupCount));

    const std::uint32_t mapsRva = out.Pos();
    if (std::uint8_t* text = out.Reserve(mapsBytes)) std::memcpy(text, g_maps, mapsBytes);
    dir.Add(kLinuxMapsStream, mapsRva, static_cast<std::uint32_t>(mapsBytes));

    // One check covers every reservation above. If any of them failed, no file is written instead
    // of an incomplete one.
    if (out.Failed()) return false;
    return WriteWholeFileSignalSafe(path, g_dump, out.Size(), g_tempName, sizeof(g_tempName));
}

}  // namespace zorv::core::crash
