#pragma once
// Stack virtual machine for compiled verse programs. Every outcome is an
// ExecResult; runtime errors read "[chunk@offset] message", running out of
// memory included. One thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "verse/VerseChunk.h"
#include "verse/VerseNativeRegistry.h"
#include "verse/VerseValue.h"

namespace zorv::verse {

class ValueStack;
namespace detail {
struct DispatchPlan;
struct IntRun;
struct CallSite;
}

struct ExecResult {
    Value value;
    bool ok = true;
    std::string error;
};

class VM {
public:
    static constexpr uint64_t kDefaultStepBudget = 10000000;
    // Nested verse calls run on the native stack; past this depth a call fails
    // instead of overflowing it. The failure text names the limit.
    static constexpr uint32_t kMaxCallDepth = 512;
    // Work that one instruction does in proportion to its data counts against
    // the budget as well: one step per this many string bytes copied, built,
    // compared or handed to a native, and per this many map keys searched.
    // Small strings and maps cost nothing extra; a loop of large ones cannot
    // hold the frame or fill memory on one step each.
    static constexpr unsigned kStringBytesPerStepShift = 6;  // 64 bytes
    static constexpr unsigned kMapKeysPerStepShift = 4;      // 16 keys

    VM(const Program* program, const NativeRegistry* natives, uint64_t stepBudget = kDefaultStepBudget);
    ~VM();
    VM(const VM&) = delete;
    VM& operator=(const VM&) = delete;

    uint64_t stepBudget;
    const Program* program;
    const NativeRegistry* natives;
    std::vector<Value> globals;
    uint64_t stepsExecuted = 0;

    ExecResult RunMain();
    ExecResult Call(const std::string& name, const std::vector<Value>& args);
    ExecResult Execute(const Chunk& chunk, std::vector<Value>& locals);
    int32_t FieldSlot(uint32_t classIndex, std::string_view name) const;

private:
    // What the dispatch loop knows of a running chunk beyond its hot
    // registers; it stays in the frame's slot while the frame runs.
    // Offsets on the value stack are in bytes, so a call and a return find
    // their slots without multiplying or dividing by a value's size.
    struct FrameState {
        detail::DispatchPlan* plan;  // and through it the chunk, its code and constants
        size_t base;        // the frame's first operand slot on the value stack
        size_t localsAt;    // its first local's slot there; kEntryLocals: the locals vector handed to Execute
        size_t localCount;
    };
    // An execution or a verse call running in the same loop; pc and the entry
    // at pc are written when it calls, and read when the call returns, which
    // finds the rest through the frame's plan. A frame's state is its first
    // member, so the running state's address is its frame's.
    struct Frame {
        FrameState state;
        size_t pc;
        uint64_t resume;  // the entry at pc, which the return dispatches at once
        const void* resumeHandler;  // its handler, where a threaded dispatch jumps
    };

    // The plan of a program chunk ([0] main, [1 + i] function i) for a frame
    // of `locals` slots; null when the frame has fewer slots than the chunk asks.
    detail::DispatchPlan* PlanOf(size_t slot, const Chunk& chunk, size_t locals);

    // Frames in use, one per execution and per nested verse call: the call
    // depth. The dispatch loop knows it from its running frame and writes it
    // here only before a native, which may run verse in turn.
    uint32_t depth_ = 0;
    // Operands, and the locals of nested calls below each one's operands.
    std::unique_ptr<ValueStack> stack_;
    // One per execution and per nested call; the depth limit bounds them.
    static constexpr size_t kFrameSlots = kMaxCallDepth + 1;
    std::unique_ptr<Frame[]> frames_;
    // Dispatch plans of the program's chunks: [0] main, [1 + i] function i.
    std::vector<std::unique_ptr<detail::DispatchPlan>> plans_;
    const Program* plannedProgram_ = nullptr;
    // Chunks do not change while the machine runs them, so a plan found
    // current once holds until the outermost execution ends.
    uint64_t planRun_ = 0;
};

}  // namespace zorv::verse
