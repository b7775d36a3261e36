#include "verse/VerseVM.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

#include "verse/private/VerseDispatchPlan.h"
#include "verse/private/VerseValueStack.h"

namespace zorv::verse {

namespace {

ExecResult Fail(std::string error) { return ExecResult{Value{}, false, std::move(error)}; }

[[gnu::noinline]] void MoveValue(Value& dst, Value& src) { dst = std::move(src); }

// Moves src into dst; between scalars only the scalar members are written,
// and without text on either side only the storage moves besides them.
[[gnu::always_inline]] inline void MoveInto(Value& dst, Value& src) {
    if (!src.items && !src.HasText() && !dst.items && !dst.HasText()) {
        dst.kind = src.kind;
        dst.intValue = src.intValue;
        dst.classIndex = src.classIndex;
    } else if (!src.HasText() && !dst.HasText()) {
        dst.kind = src.kind;
        dst.intValue = src.intValue;
        dst.classIndex = src.classIndex;
        dst.items = std::move(src.items);
    } else {
        MoveValue(dst, src);
    }
}

// Field and method names are short: a byte loop beats a call to memcmp.
inline bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

constexpr const char* kDepthMessage = "call depth limit exceeded (512)";
static_assert(VM::kMaxCallDepth == 512, "the depth message names the limit");

// "[chunk@pc] message", with " 'name'" after the message when a name is given.
[[gnu::noinline, gnu::cold]] ExecResult ErrorAt(const Chunk& chunk, size_t pc, const char* message,
                                                 const std::string* name = nullptr) {
    std::string text = "[" + chunk.name + "@" + std::to_string(pc) + "] " + message;
    if (name) text += " '" + *name + "'";
    return Fail(std::move(text));
}

// The field name (or method name) a constant holds; empty for other kinds.
const std::string& ConstantName(const Chunk& chunk, uint16_t k) {
    static const std::string kEmpty;
    const Value& c = chunk.constants[k];
    return c.kind == ValueKind::String ? c.Text() : kEmpty;
}

// Applies Add, Sub, Mul or Div to left in place. Returns the failure message or null.
const char* Arithmetic(OpCode op, Value& left, const Value& right) {
    if (op == OpCode::Add && left.kind == ValueKind::String && right.kind == ValueKind::String) {
        const size_t have = left.TextSize();
        if (have > kMaxStringBytes || right.TextSize() > kMaxStringBytes - have) return kStringLimitMessage;
        left.AppendText(right.Text());
        return nullptr;
    }
    if (!left.IsNumber() || !right.IsNumber()) return "arithmetic on non-numeric value";
    if (left.kind == ValueKind::Int && right.kind == ValueKind::Int) {
        const int64_t a = left.intValue;
        const int64_t b = right.intValue;
        switch (op) {
            case OpCode::Add: left.intValue = WrapAdd(a, b); break;
            case OpCode::Sub: left.intValue = WrapSub(a, b); break;
            case OpCode::Mul: left.intValue = WrapMul(a, b); break;
            default:
                if (b == 0) return "division by zero";
                left.intValue = WrapDiv(a, b);
                break;
        }
        return nullptr;
    }
    const double a = left.AsFloat();
    const double b = right.AsFloat();
    double r = 0.0;
    switch (op) {
        case OpCode::Add: r = a + b; break;
        case OpCode::Sub: r = a - b; break;
        case OpCode::Mul: r = a * b; break;
        default:
            if (b == 0.0) return "division by zero";  // also -0.0; a NaN divisor divides
            r = a / b;
            break;
    }
    left = Value::MakeFloat(r);
    return nullptr;
}

// Lt, Gt, Le, Ge. Two Ints compare exactly; any Float makes it an f64 comparison.
bool Order(OpCode op, const Value& left, const Value& right) {
    if (left.kind == ValueKind::Int && right.kind == ValueKind::Int) {
        const int64_t a = left.intValue;
        const int64_t b = right.intValue;
        switch (op) {
            case OpCode::Lt: return a < b;
            case OpCode::Gt: return a > b;
            case OpCode::Le: return a <= b;
            default: return a >= b;
        }
    }
    const double a = left.AsFloat();
    const double b = right.AsFloat();
    switch (op) {
        case OpCode::Lt: return a < b;
        case OpCode::Gt: return a > b;
        case OpCode::Le: return a <= b;
        default: return a >= b;
    }
}

// Budget steps for the string bytes a value carries.
inline uint64_t StringWork(const Value& v) { return v.TextSize() >> VM::kStringBytesPerStepShift; }

// Index of the first map entry whose key equals `key`, or entries.size();
// charges the search to `steps`.
size_t FindMapKey(const std::vector<Value>& entries, const Value& key, uint64_t& steps) {
    size_t found = entries.size();
    size_t i = 0;
    uint64_t keyBytes = 0;
    for (; i + 1 < entries.size(); i += 2) {
        if (entries[i].kind == ValueKind::String) keyBytes += entries[i].TextSize();
        if (entries[i].Equals(key)) {
            found = i;
            break;
        }
    }
    steps += (i / 2 >> VM::kMapKeysPerStepShift) + (keyBytes >> VM::kStringBytesPerStepShift);
    return found;
}

// Where Index and SetIndex reach into a container, by the checks both make:
// an array's index is an int inside it; a map's key is searched for (its
// steps charged). `slot` is the element's place in the items, the items'
// size for a map key not there. Returns the failure, or null; `failure` for a
// value that is neither array nor map, which each names in its own words.
const char* FindIndexSlot(const Value& container, const Value& index, size_t& slot, uint64_t& steps, const char* failure) {
    if (container.kind == ValueKind::Array && container.items) {
        if (index.kind != ValueKind::Int) return "array index must be an int";
        if (index.intValue < 0 || static_cast<uint64_t>(index.intValue) >= container.items->size())
            return "array index out of bounds";
        slot = static_cast<size_t>(index.intValue);
        return nullptr;
    }
    if (container.kind == ValueKind::Map && container.items) {
        const size_t found = FindMapKey(*container.items, index, steps);
        slot = found == container.items->size() ? found : found + 1;
        return nullptr;
    }
    return failure;
}


// Int results of the sequences the dispatch loop runs fused; false for any
// other opcode. Division is left out: it can fail.
[[gnu::always_inline]] inline bool IntBinary(uint8_t op, int64_t a, int64_t b, int64_t& out) {
    switch (static_cast<OpCode>(op)) {
        case OpCode::Add: out = WrapAdd(a, b); return true;
        case OpCode::Sub: out = WrapSub(a, b); return true;
        case OpCode::Mul: out = WrapMul(a, b); return true;
        default: return false;
    }
}
[[gnu::always_inline]] inline bool IntOrder(uint8_t op, int64_t a, int64_t b, bool& out) {
    switch (static_cast<OpCode>(op)) {
        case OpCode::Lt: out = a < b; return true;
        case OpCode::Gt: out = a > b; return true;
        case OpCode::Le: out = a <= b; return true;
        case OpCode::Ge: out = a >= b; return true;
        default: return false;
    }
}

// Writes a scalar into a slot that holds no text or storage.
[[gnu::always_inline]] inline void SetScalar(Value& slot, ValueKind kind, int64_t i, bool logic) {
    slot.kind = kind;
    slot.intValue = kind == ValueKind::Logic ? (logic ? 1 : 0) : i;
    slot.classIndex = 0;
}

// The Int of a local a run reads; its kind joins `kinds`.
[[gnu::always_inline]] inline int64_t RunLocal(const detail::RunLoad& load, const Value* locals, uint8_t& kinds) {
    const Value& v = *reinterpret_cast<const Value*>(reinterpret_cast<const char*>(locals) + load.offset);
    kinds |= static_cast<uint8_t>(v.kind);
    return v.intValue;
}

// One later load of a run joined to the value so far: one switch on its
// operation and source together, so no step tests its source or operation apart.
[[gnu::always_inline]] inline int64_t JoinRunLoad(const detail::RunLoad& load, int64_t acc, const Value* locals,
                                                  uint8_t& kinds) {
    using namespace detail;
#define VM_RUN_STEP(op, expr)                       \
    case RunStep(op, 0): {                          \
        const int64_t b = RunLocal(load, locals, kinds); \
        return (expr);                              \
    }                                               \
    case RunStep(op, 1): {                          \
        const int64_t b = load.constant;            \
        return (expr);                              \
    }
    switch (load.step & 15) {
        VM_RUN_STEP(kRunAdd, WrapAdd(acc, b))
        VM_RUN_STEP(kRunSub, WrapSub(acc, b))
        VM_RUN_STEP(kRunSubFrom, WrapSub(b, acc))
        VM_RUN_STEP(kRunMul, WrapMul(acc, b))
        VM_RUN_STEP(kRunLt, acc < b)
        VM_RUN_STEP(kRunGt, acc > b)
        VM_RUN_STEP(kRunLe, acc <= b)
        VM_RUN_STEP(kRunGe, acc >= b)
    }
#undef VM_RUN_STEP
    return acc;
}

// The value of a planned Int run; false when a local it reads is not an Int
// (Int is kind 0, so the kinds or to 0). Only the last load can compare. The
// joins are unrolled by the run's length, so each place in a run has its own
// switch and no loop counts them.
static_assert(static_cast<uint8_t>(ValueKind::Int) == 0, "runs test every kind at once");
[[gnu::always_inline]] inline bool EvalIntRun(const detail::IntRun& run, const Value* locals, int64_t& out) {
    uint8_t kinds = 0;
    const detail::RunLoad* l = run.loads;
    int64_t acc = l[0].isConstant ? l[0].constant : RunLocal(l[0], locals, kinds);
    static_assert(detail::kMaxRunLoads == 5, "every run length is unrolled");
    switch (run.loadCount) {
        case 5:
            acc = JoinRunLoad(l[1], acc, locals, kinds);
            acc = JoinRunLoad(l[2], acc, locals, kinds);
            acc = JoinRunLoad(l[3], acc, locals, kinds);
            acc = JoinRunLoad(l[4], acc, locals, kinds);
            break;
        case 4:
            acc = JoinRunLoad(l[1], acc, locals, kinds);
            acc = JoinRunLoad(l[2], acc, locals, kinds);
            acc = JoinRunLoad(l[3], acc, locals, kinds);
            break;
        case 3:
            acc = JoinRunLoad(l[1], acc, locals, kinds);
            acc = JoinRunLoad(l[2], acc, locals, kinds);
            break;
        case 2: acc = JoinRunLoad(l[1], acc, locals, kinds); break;
        default: break;
    }
    out = acc;
    return kinds == 0;
}

[[gnu::always_inline]] inline bool IsScalar(const Value& v) { return !v.items && !v.HasText(); }

// An Int into a local; one that holds an Int already keeps its other members clear.
[[gnu::always_inline]] inline void StoreInt(Value& dst, int64_t v) {
    if (dst.kind == ValueKind::Int && !dst.items) dst.intValue = v;  // an Int holds no text
    else if (!IsScalar(dst)) dst = Value::MakeInt(v);
    else SetScalar(dst, ValueKind::Int, v, false);
}

// Copies src into a slot of the frame; src may live in storage that the slot's
// old value keeps alive.
[[gnu::noinline]] void CopyValue(Value& dst, const Value& src) {
    Value copy = src;
    MoveValue(dst, copy);
}
[[gnu::always_inline]] inline void CopyInto(Value& dst, const Value& src) {
    if (IsScalar(src) && IsScalar(dst)) {
        dst.kind = src.kind;
        dst.intValue = src.intValue;
        dst.classIndex = src.classIndex;
    } else {
        CopyValue(dst, src);
    }
}

}  // namespace

VM::VM(const Program* program, const NativeRegistry* natives, uint64_t stepBudget)
    : stepBudget(stepBudget),
      program(program),
      natives(natives),
      stack_(std::make_unique<ValueStack>()),
      frames_(std::make_unique<Frame[]>(kFrameSlots)) {}

VM::~VM() = default;

ExecResult VM::RunMain() {
    globals.assign(program ? program->globalNames.size() : 0, Value{});
    stepsExecuted = 0;
    if (!program) return Fail("no program");
    std::vector<Value> locals(program->main.localCount);
    return Execute(program->main, locals);
}

ExecResult VM::Call(const std::string& name, const std::vector<Value>& args) {
    if (!program) return Fail("no such function '" + name + "'");
    auto it = program->functionIndex.find(name);
    if (it == program->functionIndex.end() || it->second >= program->functions.size()) {
        return Fail("no such function '" + name + "'");
    }
    const Chunk& chunk = program->functions[it->second];
    if (args.size() != chunk.paramCount) {
        return Fail("function '" + name + "' expects " + std::to_string(chunk.paramCount) + " argument(s)");
    }
    std::vector<Value> locals(std::max<size_t>(chunk.localCount, args.size()));
    std::copy(args.begin(), args.end(), locals.begin());
    return Execute(chunk, locals);
}

detail::DispatchPlan* VM::PlanOf(size_t slot, const Chunk& chunk, size_t locals) {
    if (plannedProgram_ != program || plans_.size() != program->functions.size() + 1) {
        plans_.clear();
        plans_.resize(program->functions.size() + 1);
        plannedProgram_ = program;
    }
    std::unique_ptr<detail::DispatchPlan>& plan = plans_[slot];
    if (!plan) plan = std::make_unique<detail::DispatchPlan>();
    if (!plan->Fits(chunk, locals)) {
        if (locals < chunk.localCount) return nullptr;  // a short locals vector gets a plan of its own
        detail::BuildDispatchPlan(chunk, chunk.localCount, *plan);
    } else if (plan->checkedRun != planRun_) {
        // Classes and callees may have changed between runs; what a site saw
        // holds within one, so a filled site needs no check of its run.
        for (detail::SiteCache& site : plan->sites) site = {};
        for (detail::CallSite& site : plan->calls) site = {};
    }
    plan->checkedRun = planRun_;
    plan->Bind(chunk);
    return plan.get();
}

int32_t VM::FieldSlot(uint32_t classIndex, std::string_view name) const {
    if (!program || classIndex >= program->classes.size()) return -1;
    const auto& names = program->classes[classIndex].fieldNames;
    for (size_t i = 0; i < names.size(); ++i) {
        if (SameName(names[i], name)) return static_cast<int32_t>(i);
    }
    return -1;
}

// Threaded dispatch where the compiler has labels as values (GCC, Clang): each
// handler ends in its own indirect jump, which predicts far better than one
// shared switch. Elsewhere the same handlers sit in a switch.
#if defined(__GNUC__)
#define ZORV_VERSE_THREADED 1
#else
#define ZORV_VERSE_THREADED 0
#endif

ExecResult VM::Execute(const Chunk& entryChunk, std::vector<Value>& entryLocals) {
    static_assert(offsetof(Frame, state) == 0, "a frame's state is at its address");
    if (entryChunk.code.empty()) return ExecResult{};
    constexpr size_t kEntryLocals = ~size_t{0};

    ValueStack& stack = *stack_;
    // Verse calls made from here run in this loop, their locals on the value
    // stack below their operands and their callers in frames_; leaving,
    // whichever way, drops all of it.
    struct Guard {
        VM& vm;
        size_t stackBase;
        uint32_t depth;
        ~Guard() {
            vm.stack_->resize(stackBase);
            vm.depth_ = depth;
        }
    } const guard{*this, stack.size(), depth_};
    // An outermost execution checks each plan it uses anew.
    if (depth_ == 0) ++planRun_;

    // The entry chunk's plan; one of its own when it is not a program chunk or
    // its locals vector is shorter than it asks.
    std::unique_ptr<detail::DispatchPlan> ownPlan;
    // The running frame's state lives in its slot of frames_, so a call
    // fills the next slot and a return steps back to the caller's, with
    // nothing copied either way. Each execution takes a slot of its own, so
    // a native that runs verse leaves its caller's alone.
    if (depth_ >= kFrameSlots) return ErrorAt(entryChunk, 0, kDepthMessage);
    FrameState* cur = &frames_[depth_++].state;
    // This execution's own frame, and the last one that may still call.
    FrameState* const entryFrame = cur;
    const FrameState* const lastCaller = &frames_[kMaxCallDepth - 1].state;
    *cur = FrameState{nullptr, stack.size() * sizeof(Value), kEntryLocals, entryLocals.size()};
    if (program) {
        const Chunk* functions = program->functions.data();
        if (&entryChunk == &program->main) {
            cur->plan = PlanOf(0, entryChunk, entryLocals.size());
        } else if (std::less_equal<const Chunk*>()(functions, &entryChunk) &&
                   std::less<const Chunk*>()(&entryChunk, functions + program->functions.size())) {
            cur->plan = PlanOf(static_cast<size_t>(&entryChunk - functions) + 1, entryChunk, entryLocals.size());
        }
    }
    if (!cur->plan) {
        ownPlan = std::make_unique<detail::DispatchPlan>();
        detail::BuildDispatchPlan(entryChunk, std::min<size_t>(entryChunk.localCount, entryLocals.size()), *ownPlan);
        ownPlan->Bind(entryChunk);
        cur->plan = ownPlan.get();
    }

    const detail::PlanEntry* ops = cur->plan->entries.data();
    // The running plan's runs, so a run's handler reaches its record in one
    // load rather than through the frame and the plan. Call sites are read
    // through the plan: a call and a return then keep one pointer fewer.
    const detail::IntRun* runs = cur->plan->runs.data();
    detail::PlanEntry entry = 0;
    size_t pc = 0;
    Value* locals = entryLocals.data();
    // The top of the value stack lives in registers: sp is one past the top,
    // bottom the frame's first slot. Handlers that work through the stack's
    // own calls store it first and load it after (VM_COLD, VM_HOT).
    Value* sp = nullptr;
    Value* bottom = nullptr;
    Value* limit = nullptr;
    auto height = [&] { return static_cast<size_t>(sp - bottom); };
    auto coldHeight = [&] { return stack.size() - cur->base / sizeof(Value); };
    // The slot at a byte offset on the value stack. This and the next are
    // macros, as a lambda that takes cur and locals by reference keeps them
    // in memory.
#define VM_SLOT_AT(offset) reinterpret_cast<Value*>(reinterpret_cast<char*>(stack.data()) + (offset))
    // A nested frame's locals move when the value stack grows (a push, a call,
    // or a native that runs verse): VM_IN finds them again.
#define VM_REFRESH_LOCALS() \
    (locals = cur->localsAt == kEntryLocals ? entryLocals.data() : VM_SLOT_AT(cur->localsAt))

    // The count lives in a register here and goes back to the member before
    // anything that can leave this execution or read it: natives (which may
    // throw) and every return.
    uint64_t steps = stepsExecuted;
    const uint64_t budget = stepBudget;

    // Handlers that use the stack's own calls mark it: the stored top is then
    // the true one, else sp is.
    bool cold = false;

    uint16_t operand = 0;
    uint8_t argCount = 0;
    size_t calleeArgs = 0;
    const Chunk* callee = nullptr;
    uint32_t calleeIndex = 0;
    size_t calleeSlots = 0;
    size_t calleeArgBytes = 0;
    size_t calleeSlotBytes = 0;
    detail::DispatchPlan* calleePlan = nullptr;
    int64_t returned = 0;

    // No lambda takes the loop's state by reference: that would keep it out of registers.
#define VM_FAIL(...)                                                        \
    do {                                                                    \
        if (!cold) stack.SetSize(static_cast<size_t>(sp - stack.data()));  \
        stepsExecuted = steps;                                              \
        return ErrorAt(*cur->plan->chunk, pc, __VA_ARGS__);                            \
    } while (0)
#define VM_IN()                                 \
    do {                                        \
        Value* const first = stack.data();      \
        sp = first + stack.size();              \
        bottom = VM_SLOT_AT(cur->base);              \
        limit = first + stack.capacity();       \
        VM_REFRESH_LOCALS();                        \
    } while (0)
#define VM_OUT() stack.SetSize(static_cast<size_t>(sp - stack.data()))
#define VM_COLD()     \
    do {              \
        VM_OUT();     \
        cold = true;  \
    } while (0)
#define VM_HOT()      \
    do {              \
        VM_IN();      \
        cold = false; \
    } while (0)
#define VM_RESERVE()      \
    do {                  \
        if (sp == limit) { \
            VM_OUT();     \
            stack.Grow(); \
            VM_IN();      \
        }                 \
    } while (0)
    // Room for n more values; a reference to a local is taken after it.
    // Compared in bytes: the count of Values between them is a division.
#define VM_ENSURE(n)                                                        \
    do {                                                                    \
        if (static_cast<size_t>(reinterpret_cast<char*>(limit) - reinterpret_cast<char*>(sp)) < (n) * sizeof(Value)) { \
            VM_OUT();                                                       \
            while (stack.capacity() - stack.size() < (n)) stack.Grow();     \
            VM_IN();                                                        \
        }                                                                   \
    } while (0)
    // A copy of v on top; v never lives in the value stack, or room was made first.
#define VM_PUSH(v)                                        \
    do {                                                  \
        VM_RESERVE();                                     \
        const Value& pushed = (v);                        \
        if (!pushed.HasText()) {                          \
            /* the slot above the top holds nothing */    \
            sp->kind = pushed.kind;                       \
            sp->intValue = pushed.intValue;               \
            sp->classIndex = pushed.classIndex;           \
            if (pushed.items) sp->items = pushed.items;   \
        } else {                                          \
            *sp = pushed;                                 \
        }                                                 \
        ++sp;                                             \
    } while (0)
#define VM_PUSH_SCALAR(kind, i, logic)   \
    do {                                 \
        VM_RESERVE();                    \
        SetScalar(*sp, kind, i, logic);  \
        ++sp;                            \
    } while (0)
#define VM_POP()                     \
    do {                             \
        --sp;                        \
        ValueStack::Release(*sp);    \
    } while (0)
#define VM_U16_AT(at) static_cast<uint16_t>(cur->plan->bytes[at] | (cur->plan->bytes[(at) + 1] << 8))
    // A target past the end is the end.
#define VM_JUMP(target)                                 \
    do {                                                \
        const size_t to = (target);                     \
        pc = to < cur->plan->size ? to : cur->plan->size;                     \
    } while (0)
    // Operands are decoded by each handler, which knows its shape.
#define VM_U16()                                             \
    do {                                                     \
        if (pc + 2 > cur->plan->size) {                                 \
            pc = cur->plan->size;                                       \
            VM_FAIL("truncated instruction");                \
        }                                                    \
        operand = static_cast<uint16_t>(cur->plan->bytes[pc] | (cur->plan->bytes[pc + 1] << 8)); \
        pc += 2;                                             \
    } while (0)
#define VM_U16_U8()                                          \
    do {                                                     \
        if (pc + 3 > cur->plan->size) {                                 \
            pc = cur->plan->size;                                       \
            VM_FAIL("truncated instruction");                \
        }                                                    \
        operand = static_cast<uint16_t>(cur->plan->bytes[pc] | (cur->plan->bytes[pc + 1] << 8)); \
        argCount = cur->plan->bytes[pc + 2];                             \
        pc += 3;                                             \
    } while (0)

    // The opcode byte of the running entry, for handlers that serve several.
#define VM_BYTE static_cast<uint8_t>(entry >> detail::kEntryOpcodeShift)
#if ZORV_VERSE_THREADED
#define VM_R2(x) x, x
#define VM_R4(x) VM_R2(x), VM_R2(x)
#define VM_R8(x) VM_R4(x), VM_R4(x)
#define VM_R16(x) VM_R8(x), VM_R8(x)
#define VM_R32(x) VM_R16(x), VM_R16(x)
#define VM_R64(x) VM_R32(x), VM_R32(x)
#define VM_R128(x) VM_R64(x), VM_R64(x)
#define VM_PAIR_TABLE(name)                                                                               \
    &&name##_0, &&fused_kPlanIntRun, &&name##_2, &&name##_3, &&fused_kPlanIntRun, &&name##_5, &&name##_6,    \
        &&fused_kPlanIntRun, &&name##_8, &&name##_9, &&fused_kPlanIntRun, &&name##_11, &&fused_kPlanIntRun,   \
        &&name##_13, &&name##_14, &&fused_kPlanIntRun, &&name##_16, &&name##_17, &&fused_kPlanIntRun,         \
        &&name##_19, &&name##_20, &&fused_kPlanIntRun, &&name##_22, &&name##_23
    static const void* const kHandlers[256] = {
        &&op_PushConst,   &&op_PushTrue,  &&op_PushFalse,   &&op_PushVoid,  &&op_Pop,        &&op_LoadLocal,
        &&op_StoreLocal,  &&op_LoadGlobal, &&op_StoreGlobal, &&op_Add,      &&op_Sub,        &&op_Mul,
        &&op_Div,         &&op_Neg,       &&op_ToStr,       &&op_Eq,        &&op_Ne,         &&op_Lt,
        &&op_Gt,          &&op_Le,        &&op_Ge,          &&op_Not,       &&op_Jump,       &&op_JumpIfFalse,
        &&op_NewObject,   &&op_GetField,  &&op_SetField,    &&op_NewArray,  &&op_NewMap,     &&op_Index,
        &&op_SetIndex,    &&op_ArrayLen,  &&op_IterAt,      &&op_Call,      &&op_CallNative, &&op_CallMethod,
        &&op_Return,      &&op_Halt,
        // 38 and 39; compact branches, 40 to 43, and calls, 44 to 47; 48 to 159
        VM_R2(&&op_Unknown), &&cbranch_0, &&cbranch_1, &&cbranch_2, &&cbranch_3,
        &&ccall_0, &&ccall_1, &&ccall_2, &&ccall_3,
        VM_R64(&&op_Unknown), VM_R32(&&op_Unknown), VM_R16(&&op_Unknown),
        // runs of two loads, by operation and ending, 160 to 183 with two
        // locals and 184 to 207 with a constant second; the general run
        // stands where a comparison is stored or a sum branched on
        VM_PAIR_TABLE(pair), VM_PAIR_TABLE(pairk),
        // a counter's step going on into its loop's test by comparison and
        // second load, 208 to 215; pairs going on into a call, 216 to 223;
        // arithmetic and return, 224 to 226; a counter's step going on into
        // its own test, 227 to 234, then 235 to 239
        &&step_0, &&step_1, &&step_2, &&step_3, &&step_4, &&step_5, &&step_6, &&step_7,
        &&pcall_0, &&pcall_1, &&pcall_2, &&pcall_3, &&pcall_4, &&pcall_5, &&pcall_6, &&pcall_7,
        &&aret_0, &&aret_1, &&aret_2, &&counter_0, &&counter_1, &&counter_2, &&counter_3, &&counter_4,
        &&counter_5, &&counter_6, &&counter_7, &&fused_kPlanLengthIter, &&fused_kPlanForStep,
        &&fused_kPlanLoadMethodCall, &&op_Unknown, &&op_Unknown,
        // other planned handlers, 240 on
        &&fused_kPlanIntRun, &&fused_kPlanLocalGetField, &&fused_kPlanSetFieldPop, &&fused_kPlanLengthTest,
        &&fused_kPlanIterStore, &&fused_kPlanLocalArith, &&fused_kPlanReturnLocal, &&fused_kPlanCallMethod,
        &&fused_kPlanEnd, &&fused_kPlanLoadTwo, &&fused_kPlanFieldUpdate,
        &&fused_kPlanCall, &&fused_kPlanReturnField, &&fused_kPlanIntRunStore, &&fused_kPlanIntRunBranch,
        &&op_Unknown,
    };
    static_assert(kLastOpCode == 37, "the handler table lists every opcode");
    static_assert(detail::kPlanCompactBranch == 40 && detail::kPlanCompactCall == 44 && detail::kPlanPair == 160 && detail::kPlanPairConstant == 184 && detail::kPlanStepTest == 208 &&
                      detail::kPlanPairCall == 216 && detail::kPlanArithReturn == 224 &&
                      detail::kPlanCounterTest == 227 && detail::kPlanLengthIter == 235 &&
                      detail::kPlanForStep == 236 && detail::kPlanLoadMethodCall == 237 &&
                      detail::kPlanIntRun == 240 &&
                      detail::kPlanEnd == 248 && detail::kPlanCall == 251 &&
                      detail::kPlanReturnField == 252 && detail::kPlanIntRunBranch == 254,
                  "the handler table lists every plan");
#undef VM_PAIR_TABLE
#define VM_CASE(name) \
    case static_cast<uint8_t>(OpCode::name): \
    op_##name
#define VM_FUSED(id)                  \
    case detail::id: \
    fused_##id
    // The entry past the code ends it, so no offset test is needed here.
#define VM_NEXT()                                                        \
    do {                                                                 \
        entry = ops[pc++];                                               \
        if (++steps > budget) goto out_of_budget;                        \
        goto* kHandlers[entry & 0xff];                                   \
    } while (0)
    // After a handler that checked the budget for the next dispatch as well.
#define VM_NEXT_COUNTED()                \
    do {                                 \
        entry = ops[pc++];               \
        ++steps;                         \
        goto* kHandlers[entry & 0xff];   \
    } while (0)
    // A planned handler whose operands are not what it was made for runs the plain one.
#define VM_PLAIN() goto* kHandlers[VM_BYTE]
#define VM_DISPATCH() goto* kHandlers[entry & 0xff]
#else
#define VM_CASE(name) case static_cast<uint8_t>(OpCode::name)
#define VM_FUSED(id) case detail::id
#define VM_NEXT() goto next
#define VM_NEXT_COUNTED() goto next
#define VM_PLAIN()        \
    do {                  \
        selected = VM_BYTE; \
        goto dispatch;    \
    } while (0)
#define VM_DISPATCH()                         \
    do {                                      \
        selected = static_cast<uint8_t>(entry); \
        goto dispatch;                        \
    } while (0)
#endif

    // The locals a planned handler's entry names by their byte offsets.
#define VM_FIRST_LOCAL() \
    (*reinterpret_cast<Value*>(reinterpret_cast<char*>(locals) + detail::EntryFirstLocal(entry)))
#define VM_SECOND_LOCAL() \
    (*reinterpret_cast<Value*>(reinterpret_cast<char*>(locals) + detail::EntrySecondLocal(entry)))
    // A failed allocation (a huge array, map or text) ends this execution
    // like any other runtime error; what was stored before it stays.
    VM_IN();
    try {
#if !ZORV_VERSE_THREADED
        uint8_t selected = 0;
    next:
#endif
        entry = ops[pc++];
        if (++steps > budget) goto out_of_budget;
#if ZORV_VERSE_THREADED
        goto* kHandlers[entry & 0xff];
#else
        selected = static_cast<uint8_t>(entry);
    dispatch:
#endif
#if ZORV_VERSE_THREADED
        switch (VM_BYTE) {
#else
        switch (selected) {
#endif
            VM_CASE(PushConst) : {
                VM_U16();
                if (operand >= cur->plan->chunk->constants.size()) VM_FAIL("bad constant index");
                const Value& c = cur->plan->chunk->constants[operand];
                // PushConst k with an Int operation on an Int top: run both at once.
                if (c.kind == ValueKind::Int && sp != bottom && sp[-1].kind == ValueKind::Int && pc < cur->plan->size &&
                    budget - steps > StringWork(c)) {
                    Value& top = sp[-1];
                    int64_t r = 0;
                    bool order = false;
                    if (IntBinary(cur->plan->bytes[pc], top.intValue, c.intValue, r)) {
                        steps += StringWork(c) + 1;
                        ++pc;
                        top.intValue = r;
                        // ...and the StoreLocal after it.
                        if (pc + 3 <= cur->plan->size && cur->plan->bytes[pc] == static_cast<uint8_t>(OpCode::StoreLocal) &&
                            steps < budget && VM_U16_AT(pc + 1) < cur->localCount) {
                            ++steps;
                            Value& dst = locals[VM_U16_AT(pc + 1)];
                            pc += 3;
                            MoveInto(dst, top);
                            VM_POP();
                        }
                        VM_NEXT();
                    }
                    if (IntOrder(cur->plan->bytes[pc], top.intValue, c.intValue, order)) {
                        steps += StringWork(c) + 1;
                        ++pc;
                        // ...and the JumpIfFalse after it.
                        if (pc + 3 <= cur->plan->size && cur->plan->bytes[pc] == static_cast<uint8_t>(OpCode::JumpIfFalse) &&
                            steps < budget) {
                            ++steps;
                            const uint16_t target = VM_U16_AT(pc + 1);
                            pc += 3;
                            VM_POP();
                            if (!order) VM_JUMP(target);
                            VM_NEXT();
                        }
                        top.SetLogic(order);
                        VM_NEXT();
                    }
                }
                VM_PUSH(c);
                steps += StringWork(c);
                VM_NEXT();
            }
            VM_CASE(PushTrue) : VM_PUSH_SCALAR(ValueKind::Logic, 0, true);
            VM_NEXT();
            VM_CASE(PushFalse) : VM_PUSH_SCALAR(ValueKind::Logic, 0, false);
            VM_NEXT();
            VM_CASE(PushVoid) : VM_PUSH_SCALAR(ValueKind::Void, 0, false);
            VM_NEXT();
            VM_CASE(Pop) : if (height() == 0) VM_FAIL("stack underflow on Pop");
            VM_POP();
            VM_NEXT();
            VM_CASE(LoadLocal) : {
                VM_U16();
                if (operand >= cur->localCount) VM_FAIL("bad local slot");
                VM_RESERVE();
                const Value& lhs = locals[operand];
                // LoadLocal, then LoadLocal or PushConst, then an Int operation
                // (and the StoreLocal or JumpIfFalse after it): run at once when
                // the budget covers all of them and nothing in them can fail.
                if (lhs.kind == ValueKind::Int && pc + 4 <= cur->plan->size) {
                    const uint8_t second = cur->plan->bytes[pc];
                    const uint16_t k = VM_U16_AT(pc + 1);
                    const Value* rhs = nullptr;
                    if (second == static_cast<uint8_t>(OpCode::PushConst)) {
                        if (k < cur->plan->chunk->constants.size()) rhs = &cur->plan->chunk->constants[k];
                    } else if (second == static_cast<uint8_t>(OpCode::LoadLocal)) {
                        if (k < cur->localCount) rhs = &locals[k];
                    }
                    if (rhs && rhs->kind == ValueKind::Int) {
                        const uint64_t work = StringWork(lhs) + StringWork(*rhs);
                        const uint8_t third = cur->plan->bytes[pc + 3];
                        int64_t r = 0;
                        bool order = false;
                        if (budget - steps >= work + 2) {
                            if (IntBinary(third, lhs.intValue, rhs->intValue, r)) {
                                steps += work + 2;
                                pc += 4;
                                if (pc + 3 <= cur->plan->size && cur->plan->bytes[pc] == static_cast<uint8_t>(OpCode::StoreLocal) &&
                                    steps < budget && VM_U16_AT(pc + 1) < cur->localCount) {
                                    Value& dst = locals[VM_U16_AT(pc + 1)];
                                    ++steps;
                                    pc += 3;
                                    if (!dst.items && !dst.HasText()) SetScalar(dst, ValueKind::Int, r, false);
                                    else dst = Value::MakeInt(r);
                                    VM_NEXT();
                                }
                                VM_PUSH_SCALAR(ValueKind::Int, r, false);
                                VM_NEXT();
                            }
                            if (IntOrder(third, lhs.intValue, rhs->intValue, order)) {
                                steps += work + 2;
                                pc += 4;
                                if (pc + 3 <= cur->plan->size && cur->plan->bytes[pc] == static_cast<uint8_t>(OpCode::JumpIfFalse) &&
                                    steps < budget) {
                                    ++steps;
                                    const uint16_t target = VM_U16_AT(pc + 1);
                                    pc += 3;
                                    if (!order) VM_JUMP(target);
                                    VM_NEXT();
                                }
                                VM_PUSH_SCALAR(ValueKind::Logic, 0, order);
                                VM_NEXT();
                            }
                        }
                    }
                }
                VM_PUSH(lhs);
                steps += StringWork(lhs);
                VM_NEXT();
            }
            VM_CASE(StoreLocal) : {
                VM_U16();
                if (height() == 0) VM_FAIL("stack underflow on StoreLocal");
                if (operand >= cur->localCount) VM_FAIL("bad local slot");
                MoveInto(locals[operand], sp[-1]);
                VM_POP();
                VM_NEXT();
            }
            VM_CASE(LoadGlobal) : {
                VM_U16();
                if (operand >= globals.size()) VM_FAIL("bad global index");
                const Value& g = globals[operand];
                VM_PUSH(g);
                steps += StringWork(g);
                VM_NEXT();
            }
            VM_CASE(StoreGlobal) : {
                VM_U16();
                if (height() == 0) VM_FAIL("stack underflow on StoreGlobal");
                if (operand >= globals.size()) VM_FAIL("bad global index");
                MoveInto(globals[operand], sp[-1]);
                VM_POP();
                VM_NEXT();
            }
            VM_CASE(Add) : VM_CASE(Sub) : VM_CASE(Mul) : VM_CASE(Div) : {
                if (height() < 2) VM_FAIL("stack underflow on arithmetic");
                const auto op = static_cast<OpCode>(VM_BYTE);
                Value& left = sp[-2];
                const Value& right = sp[-1];
                if (left.kind == ValueKind::Int && right.kind == ValueKind::Int && op != OpCode::Div) {
                    // The common case, kept out of the general routine.
                    const int64_t a = left.intValue;
                    const int64_t b = right.intValue;
                    left.intValue = op == OpCode::Add   ? WrapAdd(a, b)
                                    : op == OpCode::Sub ? WrapSub(a, b)
                                                        : WrapMul(a, b);
                } else {
                    const uint64_t appended = StringWork(right);
                    if (const char* error = Arithmetic(op, left, right)) VM_FAIL(error);
                    steps += appended;
                }
                VM_POP();
                VM_NEXT();
            }
            VM_CASE(Neg) : {
                if (height() == 0) VM_FAIL("stack underflow on Neg");
                Value& v = sp[-1];
                if (v.kind == ValueKind::Int) v.intValue = WrapNeg(v.intValue);
                else if (v.kind == ValueKind::Float) v.floatValue = -v.floatValue;
                else VM_FAIL("negation of non-numeric value");
                VM_NEXT();
            }
            VM_CASE(ToStr) : {
                if (height() == 0) VM_FAIL("stack underflow on ToStr");
                Value& v = sp[-1];
                if (v.kind != ValueKind::String) v = Value::MakeString(DisplayText(v));
                VM_NEXT();
            }
            VM_CASE(Eq) : VM_CASE(Ne) : {
                if (height() < 2) VM_FAIL("stack underflow on compare");
                const Value& left = sp[-2];
                if (left.kind == ValueKind::String) steps += std::min(StringWork(left), StringWork(sp[-1]));
                const bool equal = left.Equals(sp[-1]);
                VM_POP();
                sp[-1] = Value::MakeLogic(static_cast<OpCode>(VM_BYTE) == OpCode::Eq ? equal : !equal);
                VM_NEXT();
            }
            VM_CASE(Lt) : VM_CASE(Gt) : VM_CASE(Le) : VM_CASE(Ge) : {
                if (height() < 2) VM_FAIL("stack underflow on compare");
                const Value& left = sp[-2];
                const Value& right = sp[-1];
                if (!left.IsNumber() || !right.IsNumber()) VM_FAIL("comparison on non-numeric value");
                const bool r = Order(static_cast<OpCode>(VM_BYTE), left, right);
                VM_POP();
                // A JumpIfFalse right after takes the result without a push.
                if (pc + 3 <= cur->plan->size && cur->plan->bytes[pc] == static_cast<uint8_t>(OpCode::JumpIfFalse) && steps < budget) {
                    ++steps;
                    const uint16_t target = VM_U16_AT(pc + 1);
                    pc += 3;
                    VM_POP();
                    if (!r) VM_JUMP(target);
                    VM_NEXT();
                }
                Value& top = sp[-1];
                top.SetLogic(r);  // numbers hold no text or storage to drop
                VM_NEXT();
            }
            VM_CASE(Not) : {
                if (height() == 0) VM_FAIL("stack underflow on Not");
                sp[-1] = Value::MakeLogic(!sp[-1].IsTruthy());
                VM_NEXT();
            }
            VM_CASE(Jump) : {
                VM_U16();
                VM_JUMP(operand);
                VM_NEXT();
            }
            VM_CASE(JumpIfFalse) : {
                VM_U16();
                if (height() == 0) VM_FAIL("stack underflow on JumpIfFalse");
                const bool truthy = sp[-1].IsTruthy();
                VM_POP();
                if (!truthy) VM_JUMP(operand);
                VM_NEXT();
            }
            VM_CASE(NewObject) : {
                VM_U16();
                VM_COLD();
                if (!program || operand >= program->classes.size()) VM_FAIL("bad class index");
                const auto fields = static_cast<uint32_t>(program->classes[operand].fieldNames.size());
                stack.push_back(Value::MakeObject(operand, fields));
                VM_HOT();
                VM_NEXT();
            }
            VM_CASE(GetField) : {
                VM_U16();
                VM_COLD();
                if (operand >= cur->plan->chunk->constants.size()) VM_FAIL("bad field-name constant");
                if (coldHeight() == 0) VM_FAIL("stack underflow on GetField");
                const std::string& name = ConstantName(*cur->plan->chunk, operand);
                Value& target = stack.back();
                if (target.kind == ValueKind::Array && target.items) {
                    if (name != "Length") VM_FAIL("arrays have no field", &name);
                    target = Value::MakeInt(static_cast<int64_t>(target.items->size()));
                } else if (target.kind == ValueKind::Map && target.items) {
                    if (name != "Length") VM_FAIL("maps have no field", &name);
                    target = Value::MakeInt(static_cast<int64_t>(target.items->size() / 2));
                } else if (target.kind == ValueKind::Object && target.items) {
                    const int32_t slot = FieldSlot(target.classIndex, name);
                    if (slot < 0 || static_cast<size_t>(slot) >= target.items->size()) {
                        VM_FAIL("object has no field", &name);
                    }
                    // The storage outlives the assignment: the copy shares it.
                    const std::shared_ptr<std::vector<Value>> storage = std::move(target.items);
                    const Value& field = (*storage)[static_cast<size_t>(slot)];
                    if (!field.items && !field.HasText() && !target.HasText()) {
                        target.kind = field.kind;  // the slot now holds no text or storage either
                        target.intValue = field.intValue;
                        target.classIndex = field.classIndex;
                    } else {
                        target = field;
                    }
                    steps += StringWork(target);
                } else {
                    VM_FAIL("field access on a non-object value");
                }
                VM_HOT();
                VM_NEXT();
            }
            VM_CASE(SetField) : {
                VM_U16();
                VM_COLD();
                if (operand >= cur->plan->chunk->constants.size()) VM_FAIL("bad field-name constant");
                if (coldHeight() < 2) VM_FAIL("stack underflow on SetField");
                const std::string& name = ConstantName(*cur->plan->chunk, operand);
                Value& value = stack.back();
                const Value& target = stack[stack.size() - 2];
                if (target.kind != ValueKind::Object || !target.items) {
                    VM_FAIL("field set on a non-object value");
                }
                const int32_t slot = FieldSlot(target.classIndex, name);
                if (slot < 0 || static_cast<size_t>(slot) >= target.items->size()) {
                    VM_FAIL("object has no field", &name);
                }
                MoveInto((*target.items)[static_cast<size_t>(slot)], value);
                stack.pop_back();
                VM_HOT();
                VM_NEXT();
            }
            VM_CASE(NewArray) : {
                VM_U16();
                VM_COLD();
                {  // its values are gone before the next dispatch
                    if (coldHeight() < operand) VM_FAIL("stack underflow on NewArray");
                    std::vector<Value> elements(std::make_move_iterator(stack.end() - operand),
                                                std::make_move_iterator(stack.end()));
                    stack.resize(stack.size() - operand);
                    stack.push_back(Value::MakeArray(std::move(elements)));
                }
                VM_HOT();
                VM_NEXT();
            }
            VM_CASE(NewMap) : {
                VM_U16();
                VM_COLD();
                {  // its values are gone before the next dispatch
                    const size_t count = size_t{operand} * 2;
                    if (coldHeight() < count) VM_FAIL("stack underflow on NewMap");
                    std::vector<Value> pairs(std::make_move_iterator(stack.end() - static_cast<std::ptrdiff_t>(count)),
                                             std::make_move_iterator(stack.end()));
                    stack.resize(stack.size() - count);
                    stack.push_back(Value::MakeMap(std::move(pairs)));
                }
                VM_HOT();
                VM_NEXT();
            }
            VM_CASE(Index) : {
                VM_COLD();
                {  // its values are gone before the next dispatch
                    if (coldHeight() < 2) VM_FAIL("stack underflow on Index");
                    Value index = std::move(stack.back());
                    stack.pop_back();
                    Value container = std::move(stack.back());
                    stack.pop_back();
                    size_t slot = 0;
                    uint64_t searched = 0;  // the loop's count is never handed out by reference
                    const char* failed = FindIndexSlot(container, index, slot, searched, "indexing a non-array / non-map value");
                    steps += searched;
                    if (failed) VM_FAIL(failed);
                    if (slot == container.items->size()) VM_FAIL("map key not found");
                    stack.push_back((*container.items)[slot]);
                    steps += StringWork(stack.back());
                }
                VM_HOT();
                VM_NEXT();
            }
            VM_CASE(SetIndex) : {
                VM_COLD();
                {  // its values are gone before the next dispatch
                    if (coldHeight() < 3) VM_FAIL("stack underflow on SetIndex");
                    Value value = std::move(stack.back());
                    stack.pop_back();
                    Value index = std::move(stack.back());
                    stack.pop_back();
                    Value container = std::move(stack.back());
                    stack.pop_back();
                    size_t slot = 0;
                    uint64_t searched = 0;  // the loop's count is never handed out by reference
                    const char* failed =
                        FindIndexSlot(container, index, slot, searched, "index-assign on a non-array / non-map value");
                    steps += searched;
                    if (failed) VM_FAIL(failed);
                    auto& entries = *container.items;
                    if (slot < entries.size()) {
                        entries[slot] = std::move(value);
                    } else {  // a map's new key
                        entries.push_back(std::move(index));
                        entries.push_back(std::move(value));
                    }
                }
                VM_HOT();
                VM_NEXT();
            }
            VM_CASE(ArrayLen) : {
                VM_COLD();
                if (coldHeight() == 0) VM_FAIL("stack underflow on ArrayLen");
                Value& c = stack.back();
                if (c.kind == ValueKind::Array && c.items) {
                    c = Value::MakeInt(static_cast<int64_t>(c.items->size()));
                } else if (c.kind == ValueKind::Map && c.items) {
                    c = Value::MakeInt(static_cast<int64_t>(c.items->size() / 2));
                } else {
                    VM_FAIL("iterating a non-array / non-map value");
                }
                VM_HOT();
                VM_NEXT();
            }
            VM_CASE(IterAt) : {
                VM_COLD();
                {  // its values are gone before the next dispatch
                    if (coldHeight() < 2) VM_FAIL("stack underflow on IterAt");
                    Value index = std::move(stack.back());
                    stack.pop_back();
                    Value container = std::move(stack.back());
                    stack.pop_back();
                    if (index.kind != ValueKind::Int) VM_FAIL("iteration index must be int");
                    const bool isArray = container.kind == ValueKind::Array && container.items;
                    const bool isMap = container.kind == ValueKind::Map && container.items;
                    if (!isArray && !isMap) VM_FAIL("iterating a non-array / non-map value");
                    const size_t count = isArray ? container.items->size() : container.items->size() / 2;
                    if (index.intValue < 0 || static_cast<uint64_t>(index.intValue) >= count) {
                        VM_FAIL("iteration index out of bounds");
                    }
                    const size_t i = static_cast<size_t>(index.intValue);
                    stack.push_back((*container.items)[isArray ? i : i * 2]);
                    steps += StringWork(stack.back());
                }
                VM_HOT();
                VM_NEXT();
            }
            VM_CASE(Call) : {
                VM_U16_U8();
                if (!program || operand >= program->functions.size()) VM_FAIL("bad function index");
                if (height() < argCount) VM_FAIL("stack underflow on Call");
                if (cur >= lastCaller) VM_FAIL(kDepthMessage);
                callee = &program->functions[operand];
                calleeIndex = operand;
                calleeArgs = argCount;
                goto enter_frame;
            }
            VM_CASE(CallNative) : {
                VM_U16_U8();
                VM_COLD();
                if (!natives || operand >= natives->Count()) VM_FAIL("bad native function index");
                if (coldHeight() < argCount) VM_FAIL("stack underflow on CallNative");
                {  // its values are gone before the next dispatch
                    std::vector<Value> args(std::make_move_iterator(stack.end() - argCount),
                                            std::make_move_iterator(stack.end()));
                    stack.resize(stack.size() - argCount);
                    for (const Value& arg : args) steps += StringWork(arg);  // natives walk their texts
                    const NativeFn& fn = natives->entries[operand].fn;
                    stepsExecuted = steps;
                    // A native that runs verse takes the frames above this one.
                    depth_ = static_cast<uint32_t>(reinterpret_cast<Frame*>(cur) - frames_.get()) + 1;
                    if (!fn) {
                        stack.emplace_back();
                    } else {
                        try {
                            Value result = fn(args);
                            stack.push_back(std::move(result));
                        } catch (const NativeError& e) {
                            return ErrorAt(*cur->plan->chunk, pc, e.what());
                        }
                        VM_REFRESH_LOCALS();
                        steps += StringWork(stack.back());
                    }
                }
                VM_HOT();
                VM_NEXT();
            }
            VM_CASE(CallMethod) : {
                VM_U16_U8();
                if (operand >= cur->plan->chunk->constants.size()) VM_FAIL("bad method-name constant");
                if (height() < size_t{argCount} + 1) VM_FAIL("stack underflow on CallMethod");
                const std::string& name = ConstantName(*cur->plan->chunk, operand);
                const Value& receiver = sp[-static_cast<std::ptrdiff_t>(argCount) - 1];
                if (receiver.kind != ValueKind::Object) VM_FAIL("method call on a non-object value");
                const MethodInfo* method = nullptr;
                if (program && receiver.classIndex < program->classes.size()) {
                    for (const MethodInfo& m : program->classes[receiver.classIndex].methods) {
                        if (SameName(m.name, name)) {
                            method = &m;
                            break;
                        }
                    }
                }
                if (!method) VM_FAIL("object has no method", &name);
                if (method->functionIndex >= program->functions.size()) VM_FAIL("bad function index");
                if (cur >= lastCaller) VM_FAIL(kDepthMessage);
                callee = &program->functions[method->functionIndex];
                calleeIndex = method->functionIndex;
                calleeArgs = size_t{argCount} + 1;
                goto enter_frame;
            }
            VM_CASE(Return) : {
                // The result takes the place of the frame's first stack slot.
                if (sp != bottom) {
                    if (sp - bottom > 1) MoveInto(*bottom, sp[-1]);
                    while (sp - bottom > 1) VM_POP();
                } else {
                    VM_PUSH_SCALAR(ValueKind::Void, 0, false);
                }
                goto leave_frame;
            }
            VM_CASE(Halt) : goto fell_off;
            VM_FUSED(kPlanLoadMethodCall) : {
                // A receiver and one argument loaded for the method call right
                // after them, whose site already holds the receiver's class and
                // the method's plan: both loads and the call in one dispatch.
                VM_ENSURE(2);
                const Value& receiver = VM_FIRST_LOCAL();
                const Value& argument = VM_SECOND_LOCAL();
                const detail::SiteCache& site = cur->plan->sites[detail::EntryIndex(ops[pc + 5])];
                const uint64_t work = StringWork(argument);
                if (program && receiver.kind == ValueKind::Object && site.classIndex == receiver.classIndex && site.plan &&
                    cur < lastCaller && budget - steps >= 2 && budget - steps - 2 >= work) {
                    steps += 2 + work;
                    pc += 9;
                    VM_PUSH(receiver);
                    VM_PUSH(argument);
                    callee = &program->functions[site.index];
                    calleeIndex = site.index;
                    calleeArgs = 2;
                    calleeSlots = site.slots;
                    calleeArgBytes = 2 * sizeof(Value);
                    calleeSlotBytes = calleeSlots * sizeof(Value);
                    calleePlan = site.plan;
                    goto enter_planned;
                }
                goto load_two;
            }
            VM_FUSED(kPlanLoadTwo) : {
                VM_ENSURE(2);
            load_two:
                const Value& first = VM_FIRST_LOCAL();
                const Value& second = VM_SECOND_LOCAL();
                const uint64_t work = StringWork(first) + StringWork(second);
                if (budget - steps <= work) VM_PLAIN();  // the instruction and its texts
                steps += 1 + work;
                pc += 5;
                VM_PUSH(first);
                VM_PUSH(second);
                VM_NEXT();
            }
            // Add, Sub or Mul on two Ints, then Return: one handler per operation.
#if ZORV_VERSE_THREADED
#define VM_ARET_LABEL(n) aret_##n:
#else
#define VM_ARET_LABEL(n)
#endif
#define VM_ARITH_RETURN(n, expr)                                                                        \
    case detail::kPlanArithReturn + (n):                                                                \
    VM_ARET_LABEL(n) {                                                                                  \
        if (sp - bottom < 2 || (static_cast<uint8_t>(sp[-2].kind) | static_cast<uint8_t>(sp[-1].kind)) != 0 || \
            steps >= budget) {                                                                          \
            VM_PLAIN();                                                                                 \
        }                                                                                               \
        const int64_t a = sp[-2].intValue;                                                              \
        const int64_t b = sp[-1].intValue;                                                              \
        returned = (expr);                                                                              \
        goto arith_return;                                                                              \
    }
            VM_ARITH_RETURN(0, WrapAdd(a, b))
            VM_ARITH_RETURN(1, WrapSub(a, b))
            VM_ARITH_RETURN(2, WrapMul(a, b))
#undef VM_ARITH_RETURN
#undef VM_ARET_LABEL
            arith_return : {
                const int64_t r = returned;
                ++steps;
                ++pc;
                if (cur != entryFrame) {
                    // A nested frame's result goes straight to its first local,
                    // where the caller takes it; the rest of the frame goes.
                    while (sp != locals + 1) VM_POP();
                    StoreInt(locals[0], r);
                    goto resume_caller;
                }
                VM_POP();
                // The result takes the place of the frame's first stack slot.
                if (sp - bottom > 1) {
                    if (IsScalar(*bottom)) SetScalar(*bottom, ValueKind::Int, r, false);
                    else *bottom = Value::MakeInt(r);
                    while (sp - bottom > 1) VM_POP();
                } else {
                    sp[-1].intValue = r;
                }
                goto leave_frame;
            }
            VM_FUSED(kPlanFieldUpdate) : {
                // Offsets from pc: the second load at 2, GetField at 5, the
                // value at 8, the operation at 11, SetField at 12, Pop at 15.
                const Value& object = VM_FIRST_LOCAL();
                const Value& value = cur->plan->bytes[pc + 8] == static_cast<uint8_t>(OpCode::LoadLocal)
                                         ? VM_SECOND_LOCAL()
                                         : cur->plan->constants[VM_U16_AT(pc + 9)];
                if (object.kind == ValueKind::Object && object.items && value.kind == ValueKind::Int &&
                    budget - steps >= 6) {
                    detail::SiteCache& site = cur->plan->sites[detail::EntryIndex(entry)];
                    if (site.classIndex != object.classIndex) {
                        const int32_t slot = FieldSlot(object.classIndex, ConstantName(*cur->plan->chunk, VM_U16_AT(pc + 6)));
                        if (slot >= 0) site = {object.classIndex, static_cast<uint32_t>(slot)};
                    }
                    if (site.classIndex == object.classIndex && site.index < object.items->size()) {
                        Value& field = (*object.items)[site.index];
                        if (field.kind == ValueKind::Int) {
                            int64_t r = 0;
                            IntBinary(cur->plan->bytes[pc + 11], field.intValue, value.intValue, r);
                            field.intValue = r;
                            steps += 6;
                            pc += 16;
                            VM_NEXT();
                        }
                    }
                }
                VM_PLAIN();
            }
            VM_FUSED(kPlanCall) : {
            planned_call:
                const detail::CallSite& site = *detail::CallSiteOf(entry);
                const size_t argBytes = site.argBytes;
                if (site.plan && argBytes <= static_cast<size_t>(reinterpret_cast<char*>(sp) - reinterpret_cast<char*>(bottom)) &&
                    cur < lastCaller) {
                    pc += 3;
                    callee = site.callee;
                    calleeArgBytes = argBytes;
                    calleeSlotBytes = site.slotBytes;
                    calleeSlots = site.slots;
                    calleePlan = site.plan;
                    goto enter_planned;
                }
                VM_PLAIN();
            }
            VM_FUSED(kPlanEnd) : {
                --steps;  // no instruction ran
                goto fell_off;
            }

            // Planned handlers. pc is one past the first opcode; each checks
            // that the budget covers every instruction it stands for.
            // Runs of two loads; Int is kind 0, so two Ints or to 0.
            static_assert(static_cast<uint8_t>(ValueKind::Int) == 0, "pairs test both kinds at once");
#if ZORV_VERSE_THREADED
#define VM_PAIR_LABEL(name, n) name##_##n:
#else
#define VM_PAIR_LABEL(name, n)
#endif
    // A pair's operands: its run, its first local x, the kinds it read, and its second value b.
#define VM_PAIR_OPERANDS(second_constant)                                                                 \
    const detail::IntRun& run = runs[detail::EntryIndex(entry)];                                          \
    const Value& x = *reinterpret_cast<const Value*>(reinterpret_cast<const char*>(locals) + run.loads[0].offset); \
    uint8_t kinds = static_cast<uint8_t>(x.kind);                                                         \
    int64_t b = 0;                                                                                        \
    if (second_constant) {                                                                                \
        b = run.loads[1].constant;                                                                        \
    } else {                                                                                              \
        const Value& y = *reinterpret_cast<const Value*>(reinterpret_cast<const char*>(locals) + run.loads[1].offset); \
        kinds |= static_cast<uint8_t>(y.kind);                                                            \
        b = y.intValue;                                                                                   \
    }
    // pair_n: two locals; pairk_n: a local and an Int constant.
#define VM_PAIR(n, expr, ending) VM_PAIR_OF(pair, detail::kPlanPair, false, n, expr, ending) \
                                 VM_PAIR_OF(pairk, detail::kPlanPairConstant, true, n, expr, ending)
#define VM_PAIR_OF(name, first, second_constant, n, expr, ending)                                        \
    case (first) + (n):                                                                                   \
    VM_PAIR_LABEL(name, n) {                                                                              \
        VM_PAIR_OPERANDS(second_constant)                                                                 \
        /* the run and the next dispatch */                                                               \
        if (budget - steps < run.instructions || kinds != 0) VM_PLAIN();                                  \
        const int64_t a = x.intValue;                                                                     \
        const int64_t r = (expr);                                                                         \
        steps += run.instructions - 1u;                                                                   \
        ending                                                                                            \
    }
#define VM_PAIR_STORE                                                \
    {                                                                \
        Value& dst = locals[run.operand];                            \
        StoreInt(dst, r);                                            \
        pc = detail::EntryNext(entry);                               \
        VM_NEXT_COUNTED();                                           \
    }
    // Each way has its own dispatch, which then goes to one handler only.
#define VM_PAIR_BRANCH                        \
    {                                         \
        if (r) {                              \
            pc = detail::EntryNext(entry);    \
            VM_NEXT_COUNTED();                \
        }                                     \
        pc = run.operand;                     \
        VM_NEXT_COUNTED();                    \
    }
#define VM_PAIR_PUSH(kind)                                                     \
    {                                                                          \
        pc = detail::EntryNext(entry);                                         \
        if ((kind) == ValueKind::Int) VM_PUSH_SCALAR(ValueKind::Int, r, false); \
        else VM_PUSH_SCALAR(ValueKind::Logic, 0, r != 0);                      \
        VM_NEXT_COUNTED();                                                     \
    }
            VM_PAIR(0, WrapAdd(a, b), VM_PAIR_STORE)
            VM_PAIR(2, WrapAdd(a, b), VM_PAIR_PUSH(ValueKind::Int))
            VM_PAIR(3, WrapSub(a, b), VM_PAIR_STORE)
            VM_PAIR(5, WrapSub(a, b), VM_PAIR_PUSH(ValueKind::Int))
            VM_PAIR(6, WrapSub(b, a), VM_PAIR_STORE)
            VM_PAIR(8, WrapSub(b, a), VM_PAIR_PUSH(ValueKind::Int))
            VM_PAIR(9, WrapMul(a, b), VM_PAIR_STORE)
            VM_PAIR(11, WrapMul(a, b), VM_PAIR_PUSH(ValueKind::Int))
            VM_PAIR(13, a < b, VM_PAIR_BRANCH)
            VM_PAIR(14, a < b, VM_PAIR_PUSH(ValueKind::Logic))
            VM_PAIR(16, a > b, VM_PAIR_BRANCH)
            VM_PAIR(17, a > b, VM_PAIR_PUSH(ValueKind::Logic))
            VM_PAIR(19, a <= b, VM_PAIR_BRANCH)
            VM_PAIR(20, a <= b, VM_PAIR_PUSH(ValueKind::Logic))
            VM_PAIR(22, a >= b, VM_PAIR_BRANCH)
            VM_PAIR(23, a >= b, VM_PAIR_PUSH(ValueKind::Logic))
#undef VM_PAIR
#undef VM_PAIR_OF
#undef VM_PAIR_LABEL
#undef VM_PAIR_STORE
#undef VM_PAIR_BRANCH
#undef VM_PAIR_PUSH
            // A pair's Int value pushed as the argument of the Call right
            // after it, whose dispatch it takes as well: one handler per
            // operation and kind of second load. The budget covers both, so
            // the call's step needs no check of its own.
#if ZORV_VERSE_THREADED
#define VM_PCALL_LABEL(n) pcall_##n:
#else
#define VM_PCALL_LABEL(n)
#endif
    static_assert(detail::kRunAdd == 0 && detail::kRunSub == 1 && detail::kRunSubFrom == 2 && detail::kRunMul == 3,
                  "pairs going on into a call are numbered by operation");
#define VM_PAIR_CALL(n, second_constant, expr)                                                            \
    case detail::kPlanPairCall + (n):                                                                     \
    VM_PCALL_LABEL(n) {                                                                                   \
        VM_PAIR_OPERANDS(second_constant)                                                                 \
        if (budget - steps < run.instructions || kinds != 0) VM_PLAIN();                                  \
        const int64_t a = x.intValue;                                                                     \
        const int64_t r = (expr);                                                                         \
        steps += run.instructions;                                                                        \
        pc = detail::EntryNext(entry);                                                                    \
        VM_PUSH_SCALAR(ValueKind::Int, r, false);                                                         \
        entry = ops[pc++];                                                                                \
        goto planned_call;                                                                                \
    }
            VM_PAIR_CALL(0, false, WrapAdd(a, b))
            VM_PAIR_CALL(1, true, WrapAdd(a, b))
            VM_PAIR_CALL(2, false, WrapSub(a, b))
            VM_PAIR_CALL(3, true, WrapSub(a, b))
            VM_PAIR_CALL(4, false, WrapSub(b, a))
            VM_PAIR_CALL(5, true, WrapSub(b, a))
            VM_PAIR_CALL(6, false, WrapMul(a, b))
            VM_PAIR_CALL(7, true, WrapMul(a, b))
#undef VM_PAIR_CALL
#undef VM_PAIR_OPERANDS
#undef VM_PCALL_LABEL
            // A counter's step and the test it goes on to, one handler per
            // comparison and kind of second load; the test runs here only when
            // its own dispatch and all its instructions fit the budget and its
            // loads are Ints, and is dispatched as usual otherwise.
#if ZORV_VERSE_THREADED
#define VM_STEP_LABEL(n) step_##n:
#else
#define VM_STEP_LABEL(n)
#endif
#define VM_STEP_TEST(n, second_constant, compare)                                                        \
    case detail::kPlanStepTest + (n):                                                                     \
    VM_STEP_LABEL(n) {                                                                                    \
        const detail::IntRun& run = runs[detail::EntryIndex(entry)];                              \
        const Value& x = *reinterpret_cast<const Value*>(reinterpret_cast<const char*>(locals) +          \
                                                         run.loads[0].offset);                            \
        if (budget - steps < run.instructions - 1u || x.kind != ValueKind::Int) VM_PLAIN();               \
        const int64_t k = run.loads[1].constant;                                                          \
        StoreInt(locals[run.operand],                                                                     \
                 run.loads[1].operation == detail::kRunSub ? WrapSub(x.intValue, k) : WrapAdd(x.intValue, k)); \
        steps += run.instructions - 1u;                                                                   \
        const detail::IntRun& test = runs[run.follow];                                                    \
        const Value& y = *reinterpret_cast<const Value*>(reinterpret_cast<const char*>(locals) +          \
                                                         test.loads[0].offset);                           \
        uint8_t kinds = static_cast<uint8_t>(y.kind);                                                     \
        int64_t b = 0;                                                                                    \
        if (second_constant) {                                                                            \
            b = test.loads[1].constant;                                                                   \
        } else {                                                                                          \
            const Value& z = *reinterpret_cast<const Value*>(reinterpret_cast<const char*>(locals) +      \
                                                             test.loads[1].offset);                       \
            kinds |= static_cast<uint8_t>(z.kind);                                                        \
            b = z.intValue;                                                                               \
        }                                                                                                 \
        /* the test and the next dispatch */                                                              \
        if (budget - steps <= test.instructions || kinds != 0) {                                          \
            pc = run.endPc;                                                                               \
            VM_NEXT();                                                                                    \
        }                                                                                                 \
        steps += test.instructions;                                                                       \
        const int64_t a = y.intValue;                                                                     \
        pc = (compare) ? detail::EntryNext(entry) : test.operand;                                         \
        VM_NEXT_COUNTED();                                                                                \
    }
            VM_STEP_TEST(0, false, a < b)
            VM_STEP_TEST(1, true, a < b)
            VM_STEP_TEST(2, false, a > b)
            VM_STEP_TEST(3, true, a > b)
            VM_STEP_TEST(4, false, a <= b)
            VM_STEP_TEST(5, true, a <= b)
            VM_STEP_TEST(6, false, a >= b)
            VM_STEP_TEST(7, true, a >= b)
#undef VM_STEP_TEST
#undef VM_STEP_LABEL
            // The same for a counter that its test reads: the stored value is
            // the test's first, an Int, so only the bound is read and checked.
#if ZORV_VERSE_THREADED
#define VM_COUNTER_LABEL(n) counter_##n:
#else
#define VM_COUNTER_LABEL(n)
#endif
#define VM_COUNTER_TEST(n, second_constant, compare)                                                     \
    case detail::kPlanCounterTest + (n):                                                                  \
    VM_COUNTER_LABEL(n) {                                                                                 \
        const detail::IntRun& run = runs[detail::EntryIndex(entry)];                                      \
        Value& counter = *reinterpret_cast<Value*>(reinterpret_cast<char*>(locals) + run.loads[0].offset); \
        if (budget - steps < run.instructions - 1u || counter.kind != ValueKind::Int || counter.items) {  \
            VM_PLAIN();                                                                                   \
        }                                                                                                 \
        const int64_t a = WrapAdd(counter.intValue, run.loads[1].constant);                               \
        counter.intValue = a;                                                                             \
        steps += run.instructions - 1u;                                                                   \
        int64_t b = 0;                                                                                    \
        uint8_t kinds = 0;                                                                                \
        if (second_constant) {                                                                            \
            b = run.loads[2].constant;                                                                    \
        } else {                                                                                          \
            const Value& z = *reinterpret_cast<const Value*>(reinterpret_cast<const char*>(locals) +      \
                                                             run.loads[2].offset);                        \
            kinds = static_cast<uint8_t>(z.kind);                                                         \
            b = z.intValue;                                                                               \
        }                                                                                                 \
        /* the test and the next dispatch */                                                              \
        if (budget - steps <= run.testInstructions || kinds != 0) {                                       \
            pc = run.endPc;                                                                               \
            VM_NEXT();                                                                                    \
        }                                                                                                 \
        steps += run.testInstructions;                                                                    \
        pc = (compare) ? detail::EntryNext(entry) : run.follow;                                           \
        VM_NEXT_COUNTED();                                                                                \
    }
            VM_COUNTER_TEST(0, false, a < b)
            VM_COUNTER_TEST(1, true, a < b)
            VM_COUNTER_TEST(2, false, a > b)
            VM_COUNTER_TEST(3, true, a > b)
            VM_COUNTER_TEST(4, false, a <= b)
            VM_COUNTER_TEST(5, true, a <= b)
            VM_COUNTER_TEST(6, false, a >= b)
            VM_COUNTER_TEST(7, true, a >= b)
#undef VM_COUNTER_TEST
#undef VM_COUNTER_LABEL
            VM_FUSED(kPlanIntRunStore) : {
                const detail::IntRun& run = runs[detail::EntryIndex(entry)];
                int64_t value = 0;
                // The run and the next dispatch.
                if (budget - steps < run.instructions || !EvalIntRun(run, locals, value)) VM_PLAIN();
                steps += run.instructions - 1;
                pc = detail::EntryNext(entry);
                StoreInt(locals[run.operand], value);
                VM_NEXT_COUNTED();
            }
            VM_FUSED(kPlanIntRunBranch) : {
                const detail::IntRun& run = runs[detail::EntryIndex(entry)];
                int64_t value = 0;
                if (budget - steps < run.instructions || !EvalIntRun(run, locals, value)) VM_PLAIN();
                steps += run.instructions - 1;
                pc = value ? detail::EntryNext(entry) : run.operand;
                VM_NEXT_COUNTED();
            }
            VM_FUSED(kPlanIntRun) : {
                const detail::IntRun& run = runs[detail::EntryIndex(entry)];
                int64_t value = 0;
                // The run and the next dispatch.
                if (budget - steps < run.instructions || !EvalIntRun(run, locals, value)) {
                    VM_PLAIN();
                }
                steps += run.instructions - 1;
                if (run.ending == detail::IntRun::kBranch) {
                    pc = value ? detail::EntryNext(entry) : run.operand;
                    VM_NEXT_COUNTED();
                }
                pc = detail::EntryNext(entry);
                if (run.ending == detail::IntRun::kStore) {
                    StoreInt(locals[run.operand], value);
                    VM_NEXT_COUNTED();
                }
                if (run.logic) VM_PUSH_SCALAR(ValueKind::Logic, 0, value != 0);
                else VM_PUSH_SCALAR(ValueKind::Int, value, false);
                VM_NEXT();
            }
            VM_FUSED(kPlanLocalGetField) : {
            local_get_field:
                const Value& object = VM_FIRST_LOCAL();
                if (object.kind == ValueKind::Object && object.items && steps < budget) {
                    detail::SiteCache& site = cur->plan->sites[detail::EntryIndex(entry)];
                    if (site.classIndex != object.classIndex) {
                        const int32_t slot = FieldSlot(object.classIndex, ConstantName(*cur->plan->chunk, VM_U16_AT(pc + 3)));
                        if (slot >= 0) site = {object.classIndex, static_cast<uint32_t>(slot)};
                    }
                    if (site.classIndex == object.classIndex && site.index < object.items->size()) {
                        const Value& field = (*object.items)[site.index];
                        ++steps;
                        pc += 5;
                        VM_PUSH(field);
                        steps += StringWork(field);
                        VM_NEXT();
                    }
                }
                VM_PLAIN();
            }
            VM_FUSED(kPlanReturnField) : {
                // A called frame's result goes straight to its first local, as
                // kPlanReturnLocal's does; an execution's own frame reads the
                // field as usual.
                const Value& object = VM_FIRST_LOCAL();
                if (cur == entryFrame || object.kind != ValueKind::Object || !object.items ||
                    budget - steps < 2) {
                    goto local_get_field;
                }
                detail::SiteCache& site = cur->plan->sites[detail::EntryIndex(entry)];
                if (site.classIndex != object.classIndex) {
                    const int32_t slot = FieldSlot(object.classIndex, ConstantName(*cur->plan->chunk, VM_U16_AT(pc + 3)));
                    if (slot >= 0) site = {object.classIndex, static_cast<uint32_t>(slot)};
                }
                if (site.classIndex != object.classIndex || site.index >= object.items->size()) goto local_get_field;
                const Value& field = (*object.items)[site.index];
                const uint64_t work = StringWork(field);
                if (budget - steps - 2 < work) goto local_get_field;
                steps += 2 + work;
                pc += 6;
                Value& result = locals[0];
                if (IsScalar(field)) {
                    // The first local may hold the object itself: read the field before releasing it.
                    const ValueKind kind = field.kind;
                    const int64_t i = field.intValue;
                    const uint32_t classIndex = field.classIndex;
                    ValueStack::Release(result);
                    result.kind = kind;
                    result.intValue = i;
                    result.classIndex = classIndex;
                } else {
                    Value copy = field;
                    MoveInto(result, copy);
                }
                while (sp != locals + 1) VM_POP();
                goto resume_caller;
            }
            VM_FUSED(kPlanSetFieldPop) : {
                if (height() >= 2 && steps < budget) {
                    const Value& target = sp[-2];
                    detail::SiteCache& site = cur->plan->sites[detail::EntryIndex(entry)];
                    if (target.kind == ValueKind::Object && target.items && site.classIndex != target.classIndex) {
                        const int32_t slot = FieldSlot(target.classIndex, ConstantName(*cur->plan->chunk, VM_U16_AT(pc)));
                        if (slot >= 0) site = {target.classIndex, static_cast<uint32_t>(slot)};
                    }
                    if (target.kind == ValueKind::Object && target.items && site.classIndex == target.classIndex &&
                        site.index < target.items->size()) {
                        ++steps;
                        pc += 3;
                        MoveInto((*target.items)[site.index], sp[-1]);
                        VM_POP();
                        VM_POP();
                        VM_NEXT();
                    }
                }
                VM_PLAIN();
            }
            VM_FUSED(kPlanLengthTest) : {
                const Value& index = VM_FIRST_LOCAL();
                const Value& container = VM_SECOND_LOCAL();
                if (index.kind == ValueKind::Int && container.items && budget - steps >= 4 &&
                    (container.kind == ValueKind::Array || container.kind == ValueKind::Map)) {
                    size_t count = container.items->size();
                    if (container.kind == ValueKind::Map) count /= 2;
                    bool order = false;
                    IntOrder(cur->plan->bytes[pc + 6], index.intValue, static_cast<int64_t>(count), order);
                    steps += 4;
                    pc = order ? pc + 10 : detail::EntryIndex(entry);
                    VM_NEXT();
                }
                VM_PLAIN();
            }
            VM_FUSED(kPlanForStep) : {
                // As the pair it was planned from, then its loop's test without a dispatch.
                const detail::IntRun& run = runs[detail::EntryIndex(entry)];
                const Value& x = *reinterpret_cast<const Value*>(reinterpret_cast<const char*>(locals) +
                                                                 run.loads[0].offset);
                if (budget - steps < run.instructions || x.kind != ValueKind::Int) VM_PLAIN();
                const int64_t r = WrapAdd(x.intValue, run.loads[1].constant);
                steps += run.instructions;
                StoreInt(locals[run.operand], r);
                pc = detail::EntryNext(entry);
                entry = ops[pc++];
                goto length_iter;
            }
            VM_FUSED(kPlanLengthIter) : {
            length_iter:
                // kPlanLengthTest's 5 instructions, then kPlanIterStore's 4 at pc + 10
                // when the budget covers all of them; the test alone otherwise.
                const Value& index = VM_FIRST_LOCAL();
                const Value& container = VM_SECOND_LOCAL();
                if (index.kind == ValueKind::Int && container.items && budget - steps >= 4 &&
                    (container.kind == ValueKind::Array || container.kind == ValueKind::Map)) {
                    const bool isArray = container.kind == ValueKind::Array;
                    const size_t count = isArray ? container.items->size() : container.items->size() / 2;
                    bool order = false;
                    IntOrder(cur->plan->bytes[pc + 6], index.intValue, static_cast<int64_t>(count), order);
                    if (!order) {
                        steps += 4;
                        pc = detail::EntryIndex(entry);
                        VM_NEXT();
                    }
                    if (index.intValue >= 0 && static_cast<uint64_t>(index.intValue) < count) {
                        const size_t i = static_cast<size_t>(index.intValue);
                        const Value& element = (*container.items)[isArray ? i : i * 2];
                        const uint64_t work = StringWork(element);
                        if (budget - steps >= 8 && budget - steps - 8 >= work) {
                            steps += 8 + work;
                            Value& dst = *reinterpret_cast<Value*>(reinterpret_cast<char*>(locals) +
                                                                   detail::EntryIndex(ops[pc + 10]));
                            pc += 20;
                            CopyInto(dst, element);
                            VM_NEXT();
                        }
                    }
                    steps += 4;
                    pc += 10;
                    VM_NEXT();
                }
                VM_PLAIN();
            }
            VM_FUSED(kPlanIterStore) : {
                const Value& container = VM_FIRST_LOCAL();
                const Value& index = VM_SECOND_LOCAL();
                if (index.kind == ValueKind::Int && container.items &&
                    (container.kind == ValueKind::Array || container.kind == ValueKind::Map)) {
                    const bool isArray = container.kind == ValueKind::Array;
                    const size_t count = isArray ? container.items->size() : container.items->size() / 2;
                    if (index.intValue >= 0 && static_cast<uint64_t>(index.intValue) < count) {
                        const size_t i = static_cast<size_t>(index.intValue);
                        const Value& element = (*container.items)[isArray ? i : i * 2];
                        const uint64_t work = StringWork(element);
                        if (budget - steps >= 3 && budget - steps - 3 >= work) {
                            steps += 3 + work;
                            Value& dst = *reinterpret_cast<Value*>(reinterpret_cast<char*>(locals) +
                                                                   detail::EntryIndex(entry));
                            pc += 9;
                            CopyInto(dst, element);
                            VM_NEXT();
                        }
                    }
                }
                VM_PLAIN();
            }
            VM_FUSED(kPlanLocalArith) : {
                const Value& right = VM_FIRST_LOCAL();
                if (sp != bottom && sp[-1].kind == ValueKind::Int && right.kind == ValueKind::Int && steps < budget) {
                    int64_t r = 0;
                    IntBinary(cur->plan->bytes[pc + 2], sp[-1].intValue, right.intValue, r);
                    sp[-1].intValue = r;
                    ++steps;
                    pc += 3;
                    VM_NEXT();
                }
                VM_PLAIN();
            }
            VM_FUSED(kPlanReturnLocal) : {
                Value& returnedLocal = VM_FIRST_LOCAL();
                const uint64_t work = StringWork(returnedLocal);
                if (budget - steps <= work) VM_PLAIN();  // the instruction and its texts
                steps += 1 + work;
                pc += 3;
                if (cur != entryFrame) {
                    // A nested frame's result goes straight to its first local,
                    // where the caller takes it; the rest of the frame goes.
                    if (&returnedLocal != locals) MoveInto(locals[0], returnedLocal);
                    while (sp != locals + 1) VM_POP();
                    goto resume_caller;
                }
                while (sp != bottom) VM_POP();
                VM_RESERVE();
                Value& result = VM_FIRST_LOCAL();
                // A nested frame's locals go with it, so its result moves out.
                if (cur->localsAt == kEntryLocals) *sp = result;
                else MoveInto(*sp, result);
                ++sp;
                goto leave_frame;
            }
            VM_FUSED(kPlanCallMethod) : {
                const size_t args = cur->plan->bytes[pc + 2];
                if (program && height() >= args + 1 && cur < lastCaller) {
                    const Value& receiver = sp[-static_cast<std::ptrdiff_t>(args) - 1];
                    detail::SiteCache& site = cur->plan->sites[detail::EntryIndex(entry)];
                    if (receiver.kind == ValueKind::Object && site.classIndex != receiver.classIndex &&
                        receiver.classIndex < program->classes.size()) {
                        const std::string& name = ConstantName(*cur->plan->chunk, VM_U16_AT(pc));
                        for (const MethodInfo& m : program->classes[receiver.classIndex].methods) {
                            if (SameName(m.name, name)) {
                                if (m.functionIndex < program->functions.size()) {
                                    site = {receiver.classIndex, m.functionIndex};
                                }
                                break;
                            }
                        }
                    }
                    if (receiver.kind == ValueKind::Object && site.classIndex == receiver.classIndex) {
                        pc += 3;
                        callee = &program->functions[site.index];
                        calleeIndex = site.index;
                        calleeArgs = args + 1;
                        if (site.plan) {
                            calleeSlots = site.slots;
                            calleeArgBytes = calleeArgs * sizeof(Value);
                            calleeSlotBytes = calleeSlots * sizeof(Value);
                            calleePlan = site.plan;
                            goto enter_planned;
                        }
                        goto enter_frame;
                    }
                }
                VM_PLAIN();
            }
            // A pair's branch and a pair going on into a call from a compact
            // entry: 4 and 3 instructions.
#if ZORV_VERSE_THREADED
#define VM_COMPACT_LABEL(name, n) name##_##n:
#else
#define VM_COMPACT_LABEL(name, n)
#endif
    // The entry's local as the Int a, when the budget covers the handler's n instructions.
#define VM_COMPACT_LOCAL(n)                                                                               \
    const Value& x = *reinterpret_cast<const Value*>(reinterpret_cast<const char*>(locals) +              \
                                                     detail::CompactLocal(entry));                        \
    if (budget - steps < (n) || x.kind != ValueKind::Int) VM_PLAIN();                                     \
    const int64_t a = x.intValue;
#define VM_COMPACT_BRANCH(n, compare)                                                                     \
    case detail::kPlanCompactBranch + (n):                                                                \
    VM_COMPACT_LABEL(cbranch, n) {                                                                        \
        VM_COMPACT_LOCAL(4)                                                                               \
        const int64_t b = detail::CompactBranchConstant(entry);                                           \
        steps += 3;                                                                                       \
        if (compare) {                                                                                    \
            pc += 9;                                                                                      \
            VM_NEXT_COUNTED();                                                                            \
        }                                                                                                 \
        pc = detail::CompactTarget(entry);                                                                \
        VM_NEXT_COUNTED();                                                                                \
    }
            VM_COMPACT_BRANCH(0, a < b)
            VM_COMPACT_BRANCH(1, a > b)
            VM_COMPACT_BRANCH(2, a <= b)
            VM_COMPACT_BRANCH(3, a >= b)
#undef VM_COMPACT_BRANCH
#define VM_COMPACT_CALL(n, expr)                                                                          \
    case detail::kPlanCompactCall + (n):                                                                  \
    VM_COMPACT_LABEL(ccall, n) {                                                                          \
        VM_COMPACT_LOCAL(3)                                                                               \
        const int64_t b = detail::CompactCallConstant(entry);                                             \
        const int64_t r = (expr);                                                                         \
        steps += 3;                                                                                       \
        pc += 6;                                                                                          \
        VM_PUSH_SCALAR(ValueKind::Int, r, false);                                                         \
        entry = ops[pc++];                                                                                \
        goto planned_call;                                                                                \
    }
            VM_COMPACT_CALL(0, WrapAdd(a, b))
            VM_COMPACT_CALL(1, WrapSub(a, b))
            VM_COMPACT_CALL(2, WrapSub(b, a))
            VM_COMPACT_CALL(3, WrapMul(a, b))
#undef VM_COMPACT_CALL
#undef VM_COMPACT_LOCAL
#undef VM_COMPACT_LABEL
            default: goto unknown;
        }
#if ZORV_VERSE_THREADED
    op_Unknown:
#endif
    unknown:
        VM_FAIL("unknown opcode");

    out_of_budget:
        // The instruction at pc did not run; at the end of the code nothing was to.
        --pc;
        if ((ops[pc] & 0xff) == detail::kPlanEnd) {
            --steps;
            goto fell_off;
        }
        VM_FAIL("execution step budget exceeded");

    fell_off:
        // The end of the code and Halt give Void.
        while (sp != bottom) VM_POP();
        VM_PUSH_SCALAR(ValueKind::Void, 0, false);
    leave_frame:
        if (cur == entryFrame) {
            ExecResult result;
            MoveInto(result.value, sp[-1]);
            VM_OUT();
            stepsExecuted = steps;
            return result;
        }
        {
            // The callee's value takes the place of its first local, where its
            // arguments were; its other locals go.
            Value* const frame = VM_SLOT_AT(cur->localsAt);
            if (frame != sp - 1) {
                MoveInto(*frame, sp[-1]);
                while (sp != frame + 1) VM_POP();
            }
        }
    resume_caller:
        {
            Frame& caller = *(reinterpret_cast<Frame*>(cur) - 1);
            cur = &caller.state;
            pc = caller.pc;
            detail::DispatchPlan& plan = *cur->plan;
            ops = plan.entries.data();
            runs = plan.runs.data();
            bottom = VM_SLOT_AT(cur->base);
            VM_REFRESH_LOCALS();
            // The entry was read at the call, so the dispatch waits on one load, not two.
            entry = caller.resume;
            ++pc;
            if (++steps > budget) goto out_of_budget;
#if ZORV_VERSE_THREADED
            // Its handler was found at the call as well, so a mispredicted
            // jump here waits on one load less.
            goto* caller.resumeHandler;
#endif
        }
        VM_DISPATCH();

    enter_frame: {
        // The arguments (after the receiver, for a method) become the callee's
        // first locals; the rest start Void.
        Value* const args = sp - calleeArgs;
        if (callee->code.empty()) {
            while (sp != args) VM_POP();
            VM_PUSH_SCALAR(ValueKind::Void, 0, false);
            VM_NEXT();
        }
        calleeSlots = std::max<size_t>(callee->localCount, calleeArgs);
        calleeArgBytes = calleeArgs * sizeof(Value);
        calleeSlotBytes = calleeSlots * sizeof(Value);
        // A frame has at least the chunk's slots, so a plan checked in this run still fits.
        const bool planned = size_t{calleeIndex} + 1 < plans_.size() && plannedProgram_ == program;
        calleePlan = planned ? plans_[size_t{calleeIndex} + 1].get() : nullptr;
        if (!calleePlan || calleePlan->checkedRun != planRun_) {
            calleePlan = PlanOf(size_t{calleeIndex} + 1, *callee, calleeSlots);
        }
        // A planned Call site remembers all of it for the rest of the run; the
        // plans were the program's before, so PlanOf kept the caller's.
        if ((entry & 0xff) == detail::kPlanCall && planned) {
            *detail::CallSiteOf(entry) =
                detail::CallSite{callee,        calleePlan,  calleeArgBytes,
                                 calleeSlotBytes, calleeIndex, static_cast<uint32_t>(calleeSlots),
                                 static_cast<uint32_t>(calleeArgs)};
        } else if ((entry & 0xff) == detail::kPlanCallMethod && planned) {
            // The site's class gave this callee; a new class there forgets it.
            detail::SiteCache& site = cur->plan->sites[detail::EntryIndex(entry)];
            if (site.index == calleeIndex) {
                site.slots = static_cast<uint32_t>(calleeSlots);
                site.plan = calleePlan;
            }
        }
    }
    enter_planned: {
        // Every call checked that its caller is below lastCaller, so the
        // callee's frame is within the array.
        // The arguments on the stack become the callee's first locals and the
        // rest start Void above them; its operands start past its locals.
        if (calleeSlotBytes != calleeArgBytes) {
            const size_t fresh = (calleeSlotBytes - calleeArgBytes) / sizeof(Value);
            VM_ENSURE(fresh);
            for (size_t i = 0; i < fresh; ++i) SetScalar(sp[i], ValueKind::Void, 0, false);
            sp += fresh;
        }
        Value* const calleeLocals = reinterpret_cast<Value*>(reinterpret_cast<char*>(sp) - calleeSlotBytes);
        Frame& saved = *reinterpret_cast<Frame*>(cur);
        saved.pc = pc;
        saved.resume = ops[pc];
#if ZORV_VERSE_THREADED
        saved.resumeHandler = kHandlers[saved.resume & 0xff];
#endif
        cur = &(&saved + 1)->state;
        pc = 0;
        cur->localsAt = static_cast<size_t>(reinterpret_cast<char*>(calleeLocals) - reinterpret_cast<char*>(stack.data()));
        cur->base = static_cast<size_t>(reinterpret_cast<char*>(sp) - reinterpret_cast<char*>(stack.data()));
        bottom = sp;
        cur->localCount = calleeSlots;
        locals = calleeLocals;
        cur->plan = calleePlan;
        ops = calleePlan->entries.data();
        runs = calleePlan->runs.data();
        VM_NEXT();
    }
    } catch (const std::bad_alloc&) {
        VM_FAIL("out of memory");
    } catch (const std::length_error&) {
        VM_FAIL("out of memory");
    }

#undef VM_FAIL
#undef VM_SLOT_AT
#undef VM_REFRESH_LOCALS
#undef VM_IN
#undef VM_OUT
#undef VM_COLD
#undef VM_HOT
#undef VM_RESERVE
#undef VM_ENSURE
#undef VM_PUSH
#undef VM_PUSH_SCALAR
#undef VM_POP
#undef VM_U16_AT
#undef VM_JUMP
#undef VM_U16
#undef VM_U16_U8
#undef VM_CASE
#undef VM_NEXT
#undef VM_NEXT_COUNTED
#undef VM_FUSED
#undef VM_PLAIN
#undef VM_DISPATCH
#undef VM_FIRST_LOCAL
#undef VM_SECOND_LOCAL
#undef VM_BYTE
}

}  // namespace zorv::verse
