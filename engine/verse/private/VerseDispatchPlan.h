#pragma once
// What the dispatch loop runs at each offset of a chunk: the opcode itself, or
// a handler that runs the instructions starting there at once. Worked out once
// per chunk; every fused handler counts, checks and fails exactly as the
// instructions it covers, and hands over to the plain handler when its
// operands are not what it was made for.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "verse/VerseChunk.h"

namespace zorv::verse::detail {

// An entry: the handler in bits 0-7, the opcode byte in 8-15, the run or site
// index in 16-31, and for an Int run the offset it goes on at in 32-63, so
// the next dispatch's offset comes from the entry itself and not from a load
// of the run behind it. Handlers that read locals named in their code carry
// the byte offsets of the first two in bits 32-47 and 48-63 instead, so they
// decode no operand bytes; they are planned only where the offsets fit. The
// offset just past the code holds kPlanEnd.
using PlanEntry = uint64_t;
inline constexpr unsigned kEntryOpcodeShift = 8;
inline constexpr unsigned kEntryIndexShift = 16;
inline constexpr unsigned kEntryNextShift = 32;
inline constexpr uint32_t kMostEntryIndex = 0xFFFF;
inline constexpr uint32_t EntryIndex(PlanEntry entry) {
    return static_cast<uint32_t>(entry >> kEntryIndexShift) & kMostEntryIndex;
}
// A run's endPc; for a counter's step going on into its test, the test's.
inline constexpr size_t EntryNext(PlanEntry entry) { return static_cast<size_t>(entry >> kEntryNextShift); }
inline constexpr size_t kMostEntryOffset = 0xFFFF;
inline constexpr size_t EntryFirstLocal(PlanEntry entry) { return static_cast<size_t>(entry >> 32) & kMostEntryOffset; }
inline constexpr size_t EntrySecondLocal(PlanEntry entry) { return static_cast<size_t>(entry >> 48); }
// A compact entry keeps the byte offset of its local in bits 16-31; a branch
// keeps its target in bits 32-47 and its constant in 48-63, a call's argument
// its constant in 32-63. Its handler then reads no run, so it waits on the
// entry and the local only.
inline constexpr size_t CompactLocal(PlanEntry entry) { return static_cast<size_t>(entry >> 16) & 0xFFFF; }
inline constexpr size_t CompactTarget(PlanEntry entry) { return static_cast<size_t>(entry >> 32) & 0xFFFF; }
inline constexpr int64_t CompactBranchConstant(PlanEntry entry) { return static_cast<int16_t>(entry >> 48); }
inline constexpr int64_t CompactCallConstant(PlanEntry entry) { return static_cast<int32_t>(entry >> 32); }
// Handler numbers past the opcodes; an invalid opcode byte plans as kPlanUnknown.
enum : uint8_t {
    kPlanUnknown = kLastOpCode + 1,
    // A local compared with a small Int constant and branched on, whose entry
    // holds all it reads (see CompactEntry): kPlanCompactBranch + comparison - kRunLt.
    kPlanCompactBranch = 40,
    // A local and a small Int constant joined and pushed as the argument of
    // the Call after it, the same way: kPlanCompactCall + operation (kRunAdd to kRunMul).
    kPlanCompactCall = 44,
    // A run of two loads: kPlanPair + 3 * operation + ending, each its own
    // handler; kPlanPairConstant the same with an Int constant second.
    kPlanPair = 160,
    kPlanPairConstant = 184,
    // A local plus or minus an Int constant stored, whose next instruction is
    // a pair's compare and branch (a loop's counter step, its jump back and
    // its test); the test's run is runs[IntRun::follow]. kPlanStepTest +
    // 2 * (comparison - kRunLt) + 1 when the test's second load is a constant.
    kPlanStepTest = 208,
    // A pair whose Int value is the argument of the Call after it, going on
    // into the call: kPlanPairCall + 2 * operation (kRunAdd to kRunMul) + 1
    // when its second load is a constant.
    kPlanPairCall = 216,
    // Add, Sub or Mul, then Return: kPlanArithReturn + 0, 1 or 2.
    kPlanArithReturn = 224,
    // A kPlanStepTest whose step reads and stores the local its test reads
    // first (set i = i + k, then i < bound): the same numbering, and its run
    // holds the test as well (see IntRun), so it reads one record.
    kPlanCounterTest = 227,
    // A kPlanLengthTest whose loop goes on into the kPlanIterStore right after
    // it, of the same index and collection: the element is stored in the same
    // handler when the test holds. Its entry is the test's.
    kPlanLengthIter = 235,
    // A pair adding a constant to a local and storing it, whose next entry is
    // a kPlanLengthIter (a for loop's step and its jump back): it goes on into
    // that handler without a dispatch of its own.
    kPlanForStep = 236,
    // A kPlanLoadTwo whose second load is the one argument of the method call
    // right after it, planned as kPlanCallMethod: the loads and the call in one
    // handler once the call's site holds the method. Its entry is the loads'.
    kPlanLoadMethodCall = 237,
    kPlanIntRun = 240,      // loads, Int constants and + - * < > <= >=, then a store, a branch or the value
    kPlanLocalGetField,     // LoadLocal o, GetField k
    kPlanSetFieldPop,       // SetField k, Pop
    kPlanLengthTest,        // LoadLocal i, LoadLocal c, ArrayLen, Lt..Ge, JumpIfFalse t; its index is t
    kPlanIterStore,         // LoadLocal c, LoadLocal i, IterAt, StoreLocal x; its index is x's byte offset
    kPlanLocalArith,        // LoadLocal a, Add | Sub | Mul on the top
    kPlanReturnLocal,       // LoadLocal a, Return
    kPlanCallMethod,        // CallMethod k n, with the method remembered per class
    kPlanEnd,               // the end of the code
    kPlanLoadTwo,           // LoadLocal a, LoadLocal b, before a call
    kPlanFieldUpdate,       // LoadLocal o, LoadLocal o, GetField k, LoadLocal v | PushConst c, Add | Sub | Mul, SetField k, Pop
    kPlanCall,              // Call f n, with the callee and its plan remembered for the run (see CallSiteOf)
    kPlanReturnField,       // LoadLocal o, GetField k, Return
    kPlanIntRunStore,       // a kPlanIntRun ending in a store, whose handler tests no ending
    kPlanIntRunBranch,      // a kPlanIntRun ending in a branch, the same
};

// An Int run is a chain: its first load starts the value, and each later load
// is combined with it by that load's operation, the last one possibly a
// comparison. Runs whose operations would need two values at once are not
// planned. A run is one record, so its handler reads it in one place.
enum : uint8_t { kRunAdd, kRunSub, kRunSubFrom, kRunMul, kRunLt, kRunGt, kRunLe, kRunGe };
// A load reads a local slot, at its byte offset in the frame's locals, or
// an Int constant, whose value the plan holds (and checks, see Fits).
struct RunLoad {
    int64_t constant;   // the value of a constant load
    uint32_t offset;    // byte offset of a local slot
    uint8_t isConstant;
    uint8_t operation;  // how it joins the value so far; kRunSubFrom is load minus value
    uint8_t step;       // RunStep(operation, isConstant), what a general run's handler switches on
};
// A load's operation and source in one number, below 16.
inline constexpr uint8_t RunStep(uint8_t operation, uint8_t isConstant) {
    return static_cast<uint8_t>((operation & 7) << 1 | (isConstant & 1));
}
static_assert(sizeof(RunLoad) == 16, "a load is two words");

inline constexpr size_t kMaxRunLoads = 5;

struct IntRun {
    enum Ending : uint8_t { kStore, kBranch, kPush };
    uint8_t loadCount = 0;
    Ending ending = kPush;
    bool logic = false;         // its value is a comparison
    uint8_t instructions = 0;   // steps of budget it takes
    uint16_t operand = 0;       // slot stored, or branch target
    // For kPlanCounterTest, the test's steps of budget; its branch target is
    // in follow, its second load in loads[2], and the step's constant is
    // added (a minus is planned as its wrapped negation).
    uint8_t testInstructions = 0;
    uint32_t endPc = 0;         // offset after the last instruction it covers
    uint32_t follow = 0;        // for kPlanStepTest, the run of the test it goes on to
    RunLoad loads[kMaxRunLoads] = {};
};

struct DispatchPlan;

// Per site: the class seen last and the field slot or function it gave; for a
// method, also the callee's plan and frame slots once a call has found them.
// Sites are cleared when a run first checks their plan, so what one holds was
// found in the running execution.
struct SiteCache {
    uint32_t classIndex = UINT32_MAX;
    uint32_t index = 0;
    uint32_t slots = 0;
    DispatchPlan* plan = nullptr;
};

// Per Call site: what the running execution found the callee to be; cleared
// as a SiteCache is. Sizes on the value stack are in bytes as well.
struct CallSite {
    const Chunk* callee = nullptr;
    DispatchPlan* plan = nullptr;  // null: not yet seen
    size_t argBytes = 0;           // the arguments it takes from the stack
    size_t slotBytes = 0;          // the callee frame's locals
    uint32_t index = 0;  // function index
    uint32_t slots = 0;  // locals of a call from this site
    uint32_t args = 0;   // the site's argument count, as its instruction gives it
};

// A kPlanCall entry holds the address of its CallSite in bits 16-63, so a
// call reads the site without going through the frame and the plan; a Call
// whose site's address does not fit there is not planned.
inline CallSite* CallSiteOf(PlanEntry entry) { return reinterpret_cast<CallSite*>(static_cast<uintptr_t>(entry >> 16)); }

struct DispatchPlan {
    // Its kPlanCall entries hold addresses in its own calls: a copy would
    // point into the original, so it only moves (which keeps the storage).
    DispatchPlan() = default;
    DispatchPlan(const DispatchPlan&) = delete;
    DispatchPlan& operator=(const DispatchPlan&) = delete;
    DispatchPlan(DispatchPlan&&) = default;
    DispatchPlan& operator=(DispatchPlan&&) = default;

    // What the plan was made from; a chunk changed since needs a new one.
    std::vector<uint8_t> code;
    size_t constantCount = 0;
    size_t localBound = 0;  // every local operand it relies on is below this
    uint64_t checkedRun = 0;  // the machine's outermost execution that last found it current

    std::vector<PlanEntry> entries;  // one per offset and one past the end
    std::vector<IntRun> runs;
    std::vector<SiteCache> sites;
    std::vector<CallSite> calls;
    // The Int constants its runs carry as values: pool index and value.
    std::vector<std::pair<uint16_t, int64_t>> intConstants;
    // The chunk a frame running it runs, with its code and constants; set
    // whenever the plan is found current, so a call need not copy them.
    const Chunk* chunk = nullptr;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    const Value* constants = nullptr;

    void Bind(const Chunk& running) {
        chunk = &running;
        bytes = running.code.data();
        size = running.code.size();
        constants = running.constants.data();
    }

    bool Fits(const Chunk& chunk, size_t locals) const {
        if (locals < localBound || constantCount != chunk.constants.size() || code != chunk.code) return false;
        for (const auto& [k, value] : intConstants) {
            const Value& c = chunk.constants[k];
            if (c.kind != ValueKind::Int || c.intValue != value) return false;
        }
        return true;
    }
};

// Plans the offsets the instruction walk from 0 reaches; other offsets, which
// only an odd jump lands on, dispatch on their opcode byte.
void BuildDispatchPlan(const Chunk& chunk, size_t localBound, DispatchPlan& plan);

}  // namespace zorv::verse::detail
