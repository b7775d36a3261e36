#include "verse/VerseVM.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <utility>

#include "verse/private/VerseValueStack.h"

namespace zorv::verse {

namespace {

ExecResult Fail(std::string error) { return ExecResult{Value{}, false, std::move(error)}; }

// Moves src into dst; between scalars only the scalar members are written.
inline void MoveInto(Value& dst, Value& src) {
    if (!src.items && src.stringValue.empty() && !dst.items && dst.stringValue.empty()) {
        dst.kind = src.kind;
        dst.intValue = src.intValue;
        dst.floatValue = src.floatValue;
        dst.logicValue = src.logicValue;
        dst.classIndex = src.classIndex;
    } else {
        dst = std::move(src);
    }
}

constexpr const char* kDepthMessage = "call depth limit exceeded (512)";
static_assert(VM::kMaxCallDepth == 512, "the depth message names the limit");

// "[chunk@pc] message", with " 'name'" after the message when a name is given.
[[gnu::noinline, gnu::cold]] ExecResult ErrorAt(const Chunk& chunk, size_t pc, const char* message,
                                                 const std::string* name) {
    std::string text = "[" + chunk.name + "@" + std::to_string(pc) + "] " + message;
    if (name) text += " '" + *name + "'";
    return Fail(std::move(text));
}

// The field name (or method name) a constant holds; empty for other kinds.
const std::string& ConstantName(const Chunk& chunk, uint16_t k) {
    static const std::string kEmpty;
    const Value& c = chunk.constants[k];
    return c.kind == ValueKind::String ? c.stringValue : kEmpty;
}

// Applies Add, Sub, Mul or Div to left in place. Returns the failure message or null.
const char* Arithmetic(OpCode op, Value& left, const Value& right) {
    if (op == OpCode::Add && left.kind == ValueKind::String && right.kind == ValueKind::String) {
        const size_t have = left.stringValue.size();
        if (have > kMaxStringBytes || right.stringValue.size() > kMaxStringBytes - have) return kStringLimitMessage;
        left.stringValue += right.stringValue;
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
inline uint64_t StringWork(const Value& v) { return v.stringValue.size() >> VM::kStringBytesPerStepShift; }

// Index of the first map entry whose key equals `key`, or entries.size();
// charges the search to `steps`.
size_t FindMapKey(const std::vector<Value>& entries, const Value& key, uint64_t& steps) {
    size_t found = entries.size();
    size_t i = 0;
    uint64_t keyBytes = 0;
    for (; i + 1 < entries.size(); i += 2) {
        if (entries[i].kind == ValueKind::String) keyBytes += entries[i].stringValue.size();
        if (entries[i].Equals(key)) {
            found = i;
            break;
        }
    }
    steps += (i / 2 >> VM::kMapKeysPerStepShift) + (keyBytes >> VM::kStringBytesPerStepShift);
    return found;
}

}  // namespace

VM::VM(const Program* program, const NativeRegistry* natives, uint64_t stepBudget)
    : stepBudget(stepBudget),
      program(program),
      natives(natives),
      stack_(std::make_unique<ValueStack>()),
      frameSlots_(std::make_unique<ValueStack>()) {
    frames_.reserve(kMaxCallDepth);
}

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

int32_t VM::FieldSlot(uint32_t classIndex, std::string_view name) const {
    if (!program || classIndex >= program->classes.size()) return -1;
    const auto& names = program->classes[classIndex].fieldNames;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int32_t>(i);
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
    if (entryChunk.code.empty()) return ExecResult{};
    constexpr size_t kEntryLocals = ~size_t{0};

    ValueStack& stack = *stack_;
    ValueStack& slots = *frameSlots_;
    // Verse calls made from here run in this loop, their locals in frameSlots_
    // and their callers in frames_; leaving, whichever way, drops all of it.
    struct Guard {
        VM& vm;
        size_t stackBase;
        size_t slotsBase;
        size_t framesBase;
        uint32_t depth;
        ~Guard() {
            vm.stack_->resize(stackBase);
            vm.frameSlots_->resize(slotsBase);
            vm.frames_.resize(framesBase);
            vm.depth_ = depth;
        }
    } const guard{*this, stack.size(), slots.size(), frames_.size(), depth_};
    ++depth_;

    // The running frame, kept in locals of this function.
    const Chunk* chunk = &entryChunk;
    const uint8_t* code = chunk->code.data();
    size_t size = chunk->code.size();
    size_t pc = 0;
    size_t base = stack.size();
    size_t localsAt = kEntryLocals;
    size_t localCount = entryLocals.size();
    Value* locals = entryLocals.data();
    auto height = [&] { return stack.size() - base; };
    // Slots may move when frameSlots_ grows (a call, or a native that runs verse).
    auto refreshLocals = [&] { locals = localsAt == kEntryLocals ? entryLocals.data() : slots.data() + localsAt; };

    // The count lives in a register here and goes back to the member before
    // anything that can leave this execution or read it: natives (which may
    // throw) and every return.
    uint64_t steps = stepsExecuted;
    const uint64_t budget = stepBudget;

    auto fail = [&](const char* message, const std::string* name = nullptr) {
        stepsExecuted = steps;
        return ErrorAt(*chunk, pc, message, name);
    };

    uint16_t operand = 0;
    uint8_t argCount = 0;
    size_t calleeArgs = 0;
    const Chunk* callee = nullptr;
    uint8_t byte = 0;

#define VM_FAIL(...) return fail(__VA_ARGS__)
    // Operands are decoded by each handler, which knows its shape.
#define VM_U16()                                             \
    do {                                                     \
        if (pc + 2 > size) {                                 \
            pc = size;                                       \
            VM_FAIL("truncated instruction");                \
        }                                                    \
        operand = static_cast<uint16_t>(code[pc] | (code[pc + 1] << 8)); \
        pc += 2;                                             \
    } while (0)
#define VM_U16_U8()                                          \
    do {                                                     \
        if (pc + 3 > size) {                                 \
            pc = size;                                       \
            VM_FAIL("truncated instruction");                \
        }                                                    \
        operand = static_cast<uint16_t>(code[pc] | (code[pc + 1] << 8)); \
        argCount = code[pc + 2];                             \
        pc += 3;                                             \
    } while (0)

#if ZORV_VERSE_THREADED
#define VM_R2(x) x, x
#define VM_R4(x) VM_R2(x), VM_R2(x)
#define VM_R8(x) VM_R4(x), VM_R4(x)
#define VM_R16(x) VM_R8(x), VM_R8(x)
#define VM_R32(x) VM_R16(x), VM_R16(x)
#define VM_R64(x) VM_R32(x), VM_R32(x)
#define VM_R128(x) VM_R64(x), VM_R64(x)
    static const void* const kHandlers[256] = {
        &&op_PushConst,   &&op_PushTrue,  &&op_PushFalse,   &&op_PushVoid,  &&op_Pop,        &&op_LoadLocal,
        &&op_StoreLocal,  &&op_LoadGlobal, &&op_StoreGlobal, &&op_Add,      &&op_Sub,        &&op_Mul,
        &&op_Div,         &&op_Neg,       &&op_ToStr,       &&op_Eq,        &&op_Ne,         &&op_Lt,
        &&op_Gt,          &&op_Le,        &&op_Ge,          &&op_Not,       &&op_Jump,       &&op_JumpIfFalse,
        &&op_NewObject,   &&op_GetField,  &&op_SetField,    &&op_NewArray,  &&op_NewMap,     &&op_Index,
        &&op_SetIndex,    &&op_ArrayLen,  &&op_IterAt,      &&op_Call,      &&op_CallNative, &&op_CallMethod,
        &&op_Return,      &&op_Halt,
        // 38 to 255
        VM_R128(&&op_Unknown), VM_R64(&&op_Unknown), VM_R16(&&op_Unknown), VM_R8(&&op_Unknown),
        VM_R2(&&op_Unknown),
    };
    static_assert(kLastOpCode == 37, "the handler table lists every opcode");
#define VM_CASE(name) \
    case OpCode::name: \
    op_##name
#define VM_NEXT()                                                  \
    do {                                                           \
        if (pc >= size) goto fell_off;                             \
        if (++steps > budget) VM_FAIL("execution step budget exceeded"); \
        byte = code[pc++];                                         \
        goto* kHandlers[byte];                                     \
    } while (0)
#else
#define VM_CASE(name) case OpCode::name
#define VM_NEXT() goto next
#endif

    // A failed allocation (a huge array, map or text) ends this execution
    // like any other runtime error; what was stored before it stays.
    try {
#if !ZORV_VERSE_THREADED
    next:
#endif
        if (pc >= size) goto fell_off;
        if (++steps > budget) VM_FAIL("execution step budget exceeded");
        byte = code[pc++];
#if ZORV_VERSE_THREADED
        goto* kHandlers[byte];
#endif
        switch (static_cast<OpCode>(byte)) {
            VM_CASE(PushConst) : {
                VM_U16();
                if (operand >= chunk->constants.size()) VM_FAIL("bad constant index");
                stack.push_back(chunk->constants[operand]);
                steps += StringWork(stack.back());
                VM_NEXT();
            }
            VM_CASE(PushTrue) : stack.push_back(Value::MakeLogic(true));
            VM_NEXT();
            VM_CASE(PushFalse) : stack.push_back(Value::MakeLogic(false));
            VM_NEXT();
            VM_CASE(PushVoid) : stack.emplace_back();
            VM_NEXT();
            VM_CASE(Pop) : if (height() == 0) VM_FAIL("stack underflow on Pop");
            stack.pop_back();
            VM_NEXT();
            VM_CASE(LoadLocal) : {
                VM_U16();
                if (operand >= localCount) VM_FAIL("bad local slot");
                stack.push_back(locals[operand]);
                steps += StringWork(stack.back());
                VM_NEXT();
            }
            VM_CASE(StoreLocal) : {
                VM_U16();
                if (height() == 0) VM_FAIL("stack underflow on StoreLocal");
                if (operand >= localCount) VM_FAIL("bad local slot");
                MoveInto(locals[operand], stack.back());
                stack.pop_back();
                VM_NEXT();
            }
            VM_CASE(LoadGlobal) : {
                VM_U16();
                if (operand >= globals.size()) VM_FAIL("bad global index");
                stack.push_back(globals[operand]);
                steps += StringWork(stack.back());
                VM_NEXT();
            }
            VM_CASE(StoreGlobal) : {
                VM_U16();
                if (height() == 0) VM_FAIL("stack underflow on StoreGlobal");
                if (operand >= globals.size()) VM_FAIL("bad global index");
                MoveInto(globals[operand], stack.back());
                stack.pop_back();
                VM_NEXT();
            }
            VM_CASE(Add) : VM_CASE(Sub) : VM_CASE(Mul) : VM_CASE(Div) : {
                if (height() < 2) VM_FAIL("stack underflow on arithmetic");
                const auto op = static_cast<OpCode>(byte);
                Value& left = stack[stack.size() - 2];
                const Value& right = stack.back();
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
                stack.pop_back();
                VM_NEXT();
            }
            VM_CASE(Neg) : {
                if (height() == 0) VM_FAIL("stack underflow on Neg");
                Value& v = stack.back();
                if (v.kind == ValueKind::Int) v.intValue = WrapNeg(v.intValue);
                else if (v.kind == ValueKind::Float) v.floatValue = -v.floatValue;
                else VM_FAIL("negation of non-numeric value");
                VM_NEXT();
            }
            VM_CASE(ToStr) : {
                if (height() == 0) VM_FAIL("stack underflow on ToStr");
                Value& v = stack.back();
                if (v.kind != ValueKind::String) v = Value::MakeString(DisplayText(v));
                VM_NEXT();
            }
            VM_CASE(Eq) : VM_CASE(Ne) : {
                if (height() < 2) VM_FAIL("stack underflow on compare");
                const Value& left = stack[stack.size() - 2];
                if (left.kind == ValueKind::String) steps += std::min(StringWork(left), StringWork(stack.back()));
                const bool equal = left.Equals(stack.back());
                stack.pop_back();
                stack.back() = Value::MakeLogic(static_cast<OpCode>(byte) == OpCode::Eq ? equal : !equal);
                VM_NEXT();
            }
            VM_CASE(Lt) : VM_CASE(Gt) : VM_CASE(Le) : VM_CASE(Ge) : {
                if (height() < 2) VM_FAIL("stack underflow on compare");
                const Value& left = stack[stack.size() - 2];
                const Value& right = stack.back();
                if (!left.IsNumber() || !right.IsNumber()) VM_FAIL("comparison on non-numeric value");
                const bool r = Order(static_cast<OpCode>(byte), left, right);
                stack.pop_back();
                Value& top = stack.back();
                top.kind = ValueKind::Logic;  // numbers hold no text or storage to drop
                top.logicValue = r;
                VM_NEXT();
            }
            VM_CASE(Not) : {
                if (height() == 0) VM_FAIL("stack underflow on Not");
                stack.back() = Value::MakeLogic(!stack.back().IsTruthy());
                VM_NEXT();
            }
            VM_CASE(Jump) : {
                VM_U16();
                pc = operand;
                VM_NEXT();
            }
            VM_CASE(JumpIfFalse) : {
                VM_U16();
                if (height() == 0) VM_FAIL("stack underflow on JumpIfFalse");
                const bool truthy = stack.back().IsTruthy();
                stack.pop_back();
                if (!truthy) pc = operand;
                VM_NEXT();
            }
            VM_CASE(NewObject) : {
                VM_U16();
                if (!program || operand >= program->classes.size()) VM_FAIL("bad class index");
                const auto fields = static_cast<uint32_t>(program->classes[operand].fieldNames.size());
                stack.push_back(Value::MakeObject(operand, fields));
                VM_NEXT();
            }
            VM_CASE(GetField) : {
                VM_U16();
                if (operand >= chunk->constants.size()) VM_FAIL("bad field-name constant");
                if (height() == 0) VM_FAIL("stack underflow on GetField");
                const std::string& name = ConstantName(*chunk, operand);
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
                    target = (*storage)[static_cast<size_t>(slot)];
                    steps += StringWork(target);
                } else {
                    VM_FAIL("field access on a non-object value");
                }
                VM_NEXT();
            }
            VM_CASE(SetField) : {
                VM_U16();
                if (operand >= chunk->constants.size()) VM_FAIL("bad field-name constant");
                if (height() < 2) VM_FAIL("stack underflow on SetField");
                const std::string& name = ConstantName(*chunk, operand);
                Value& value = stack.back();
                const Value& target = stack[stack.size() - 2];
                if (target.kind != ValueKind::Object || !target.items) {
                    VM_FAIL("field set on a non-object value");
                }
                const int32_t slot = FieldSlot(target.classIndex, name);
                if (slot < 0 || static_cast<size_t>(slot) >= target.items->size()) {
                    VM_FAIL("object has no field", &name);
                }
                (*target.items)[static_cast<size_t>(slot)] = std::move(value);
                stack.pop_back();
                VM_NEXT();
            }
            VM_CASE(NewArray) : {
                VM_U16();
                if (height() < operand) VM_FAIL("stack underflow on NewArray");
                std::vector<Value> elements(std::make_move_iterator(stack.end() - operand),
                                            std::make_move_iterator(stack.end()));
                stack.resize(stack.size() - operand);
                stack.push_back(Value::MakeArray(std::move(elements)));
                VM_NEXT();
            }
            VM_CASE(NewMap) : {
                VM_U16();
                const size_t count = size_t{operand} * 2;
                if (height() < count) VM_FAIL("stack underflow on NewMap");
                std::vector<Value> pairs(std::make_move_iterator(stack.end() - static_cast<std::ptrdiff_t>(count)),
                                         std::make_move_iterator(stack.end()));
                stack.resize(stack.size() - count);
                stack.push_back(Value::MakeMap(std::move(pairs)));
                VM_NEXT();
            }
            VM_CASE(Index) : {
                if (height() < 2) VM_FAIL("stack underflow on Index");
                Value index = std::move(stack.back());
                stack.pop_back();
                Value container = std::move(stack.back());
                stack.pop_back();
                if (container.kind == ValueKind::Array && container.items) {
                    if (index.kind != ValueKind::Int) VM_FAIL("array index must be an int");
                    if (index.intValue < 0 || static_cast<uint64_t>(index.intValue) >= container.items->size()) {
                        VM_FAIL("array index out of bounds");
                    }
                    stack.push_back((*container.items)[static_cast<size_t>(index.intValue)]);
                } else if (container.kind == ValueKind::Map && container.items) {
                    const auto& entries = *container.items;
                    const size_t found = FindMapKey(entries, index, steps);
                    if (found == entries.size()) VM_FAIL("map key not found");
                    stack.push_back(entries[found + 1]);
                } else {
                    VM_FAIL("indexing a non-array / non-map value");
                }
                steps += StringWork(stack.back());
                VM_NEXT();
            }
            VM_CASE(SetIndex) : {
                if (height() < 3) VM_FAIL("stack underflow on SetIndex");
                Value value = std::move(stack.back());
                stack.pop_back();
                Value index = std::move(stack.back());
                stack.pop_back();
                Value container = std::move(stack.back());
                stack.pop_back();
                if (container.kind == ValueKind::Array && container.items) {
                    if (index.kind != ValueKind::Int) VM_FAIL("array index must be an int");
                    if (index.intValue < 0 || static_cast<uint64_t>(index.intValue) >= container.items->size()) {
                        VM_FAIL("array index out of bounds");
                    }
                    (*container.items)[static_cast<size_t>(index.intValue)] = std::move(value);
                } else if (container.kind == ValueKind::Map && container.items) {
                    auto& entries = *container.items;
                    const size_t found = FindMapKey(entries, index, steps);
                    if (found != entries.size()) {
                        entries[found + 1] = std::move(value);
                    } else {
                        entries.push_back(std::move(index));
                        entries.push_back(std::move(value));
                    }
                } else {
                    VM_FAIL("index-assign on a non-array / non-map value");
                }
                VM_NEXT();
            }
            VM_CASE(ArrayLen) : {
                if (height() == 0) VM_FAIL("stack underflow on ArrayLen");
                Value& c = stack.back();
                if (c.kind == ValueKind::Array && c.items) {
                    c = Value::MakeInt(static_cast<int64_t>(c.items->size()));
                } else if (c.kind == ValueKind::Map && c.items) {
                    c = Value::MakeInt(static_cast<int64_t>(c.items->size() / 2));
                } else {
                    VM_FAIL("iterating a non-array / non-map value");
                }
                VM_NEXT();
            }
            VM_CASE(IterAt) : {
                if (height() < 2) VM_FAIL("stack underflow on IterAt");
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
                VM_NEXT();
            }
            VM_CASE(Call) : {
                VM_U16_U8();
                if (!program || operand >= program->functions.size()) VM_FAIL("bad function index");
                if (height() < argCount) VM_FAIL("stack underflow on Call");
                if (depth_ >= kMaxCallDepth) VM_FAIL(kDepthMessage);
                callee = &program->functions[operand];
                calleeArgs = argCount;
                goto enter_frame;
            }
            VM_CASE(CallNative) : {
                VM_U16_U8();
                if (!natives || operand >= natives->Count()) VM_FAIL("bad native function index");
                if (height() < argCount) VM_FAIL("stack underflow on CallNative");
                std::vector<Value> args(std::make_move_iterator(stack.end() - argCount),
                                        std::make_move_iterator(stack.end()));
                stack.resize(stack.size() - argCount);
                for (const Value& arg : args) steps += StringWork(arg);  // natives walk their texts
                const NativeFn& fn = natives->entries[operand].fn;
                stepsExecuted = steps;
                if (!fn) {
                    stack.emplace_back();
                    VM_NEXT();
                }
                try {
                    Value result = fn(args);
                    stack.push_back(std::move(result));
                } catch (const NativeError& e) {
                    return ErrorAt(*chunk, pc, e.what(), nullptr);
                }
                refreshLocals();
                steps += StringWork(stack.back());
                VM_NEXT();
            }
            VM_CASE(CallMethod) : {
                VM_U16_U8();
                if (operand >= chunk->constants.size()) VM_FAIL("bad method-name constant");
                if (height() < size_t{argCount} + 1) VM_FAIL("stack underflow on CallMethod");
                const std::string& name = ConstantName(*chunk, operand);
                const Value& receiver = stack[stack.size() - argCount - 1];
                if (receiver.kind != ValueKind::Object) VM_FAIL("method call on a non-object value");
                const MethodInfo* method = nullptr;
                if (program && receiver.classIndex < program->classes.size()) {
                    for (const MethodInfo& m : program->classes[receiver.classIndex].methods) {
                        if (m.name == name) {
                            method = &m;
                            break;
                        }
                    }
                }
                if (!method) VM_FAIL("object has no method", &name);
                if (method->functionIndex >= program->functions.size()) VM_FAIL("bad function index");
                if (depth_ >= kMaxCallDepth) VM_FAIL(kDepthMessage);
                callee = &program->functions[method->functionIndex];
                calleeArgs = size_t{argCount} + 1;
                goto enter_frame;
            }
            VM_CASE(Return) : {
                // The result takes the place of the frame's first stack slot.
                if (height() > 0) {
                    if (height() > 1) MoveInto(stack[base], stack.back());
                    stack.resize(base + 1);
                } else {
                    stack.emplace_back();
                }
                goto leave_frame;
            }
            VM_CASE(Halt) : goto fell_off;
            default: goto unknown;
        }
#if ZORV_VERSE_THREADED
    op_Unknown:
#endif
    unknown:
        VM_FAIL("unknown opcode");

    fell_off:
        // The end of the code and Halt give Void.
        stack.resize(base);
        stack.emplace_back();
    leave_frame:
        if (frames_.size() == guard.framesBase) {
            ExecResult result;
            MoveInto(result.value, stack.back());
            stepsExecuted = steps;
            return result;
        }
        {
            // The callee's value sits on the caller's stack, where its arguments were.
            slots.resize(localsAt);
            const Frame caller = frames_.back();
            frames_.pop_back();
            --depth_;
            chunk = caller.chunk;
            code = chunk->code.data();
            size = chunk->code.size();
            pc = caller.pc;
            base = caller.stackBase;
            localsAt = caller.localsAt;
            localCount = caller.localCount;
            refreshLocals();
        }
        VM_NEXT();

    enter_frame: {
        // The arguments (after the receiver, for a method) move from the stack
        // into the callee's first slots; the rest start Void.
        const size_t argsAt = stack.size() - calleeArgs;
        if (callee->code.empty()) {
            stack.resize(argsAt);
            stack.emplace_back();
            VM_NEXT();
        }
        const size_t count = std::max<size_t>(callee->localCount, calleeArgs);
        const size_t at = slots.size();
        Value* calleeLocals = slots.Extend(count);
        for (size_t i = 0; i < calleeArgs; ++i) MoveInto(calleeLocals[i], stack[argsAt + i]);
        stack.resize(argsAt);
        frames_.push_back(Frame{chunk, pc, base, localsAt, localCount});
        ++depth_;
        chunk = callee;
        code = chunk->code.data();
        size = chunk->code.size();
        pc = 0;
        base = argsAt;
        localsAt = at;
        localCount = count;
        locals = calleeLocals;
        VM_NEXT();
    }
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::length_error&) {
        return fail("out of memory");
    }

#undef VM_FAIL
#undef VM_U16
#undef VM_U16_U8
#undef VM_CASE
#undef VM_NEXT
}

}  // namespace zorv::verse
