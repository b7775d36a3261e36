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

// OperandBytes as a table, looked up once per instruction.
constexpr auto kOperandBytes = [] {
    std::array<uint8_t, 256> table{};  // invalid opcodes read no operands
    for (uint8_t op = 0; op <= kLastOpCode; ++op) {
        table[op] = static_cast<uint8_t>(OperandBytes(op));
    }
    return table;
}();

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

struct DepthGuard {
    explicit DepthGuard(uint32_t& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    uint32_t& depth;
};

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

// The locals of a nested call come from a vector kept per depth, so a call
// reuses its slots instead of allocating them. On return the slots let go of
// their text and storage; the next call at that depth resets what the
// arguments do not fill to Void.
struct VM::CalleeLocals {
    CalleeLocals(VM& vm, size_t count, size_t filled) : slots(vm.localsPool_[vm.depth_]) {
        if (slots.size() != count) slots.resize(count);
        for (size_t i = filled; i < count; ++i) {
            Value& v = slots[i];
            v.kind = ValueKind::Void;
            v.intValue = 0;
            v.floatValue = 0.0;
            v.logicValue = false;
            v.classIndex = 0;
        }
    }
    ~CalleeLocals() {
        for (Value& v : slots) {
            if (v.items) v.items.reset();
            if (!v.stringValue.empty()) v.stringValue.clear();
        }
    }
    std::vector<Value>& slots;
};

VM::VM(const Program* program, const NativeRegistry* natives, uint64_t stepBudget)
    : stepBudget(stepBudget), program(program), natives(natives), stack_(std::make_unique<ValueStack>()) {}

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

ExecResult VM::Execute(const Chunk& chunk, std::vector<Value>& locals) {
    const std::vector<uint8_t>& codeVec = chunk.code;
    const size_t size = codeVec.size();
    if (size == 0) return ExecResult{};
    const uint8_t* code = codeVec.data();
    const DepthGuard depthGuard(depth_);

    // Every execution works on its own top part of the machine's value stack;
    // leaving, whichever way, drops what it pushed.
    ValueStack& stack = *stack_;
    const size_t base = stack.size();
    struct StackGuard {
        ValueStack& stack;
        size_t base;
        ~StackGuard() { stack.resize(base); }
    } const stackGuard{stack, base};
    auto height = [&] { return stack.size() - base; };
    size_t pc = 0;

    // The count lives in a register here and goes back to the member before
    // anything that can leave this execution or read it: nested calls,
    // natives (which may throw) and every return.
    uint64_t steps = stepsExecuted;
    const uint64_t budget = stepBudget;

    // Error texts are built out of line so the dispatch frame stays small:
    // nested calls stack one such frame per level.
    auto fail = [&](const char* message, const std::string* name = nullptr) {
        stepsExecuted = steps;
        return ErrorAt(chunk, pc, message, name);
    };
    auto u16At = [&](size_t at) { return static_cast<uint16_t>(code[at] | (code[at + 1] << 8)); };

    // A failed allocation (a huge array, map or text) ends this execution
    // like any other runtime error; what was stored before it stays.
    try {
        for (;;) {
            if (++steps > budget) return fail("execution step budget exceeded");
            const uint8_t byte = code[pc++];
            const size_t operandBytes = kOperandBytes[byte];
            if (pc + operandBytes > size) {
                pc = size;
                return fail("truncated instruction");
            }
            uint16_t operand = 0;
            uint8_t argCount = 0;
            if (operandBytes >= 2) operand = u16At(pc);
            if (operandBytes == 3) argCount = code[pc + 2];
            pc += operandBytes;

            const OpCode op = static_cast<OpCode>(byte);
            switch (op) {
                case OpCode::PushConst:
                    if (operand >= chunk.constants.size()) return fail("bad constant index");
                    stack.push_back(chunk.constants[operand]);
                    steps += StringWork(stack.back());
                    break;
                case OpCode::PushTrue: stack.push_back(Value::MakeLogic(true)); break;
                case OpCode::PushFalse: stack.push_back(Value::MakeLogic(false)); break;
                case OpCode::PushVoid: stack.emplace_back(); break;
                case OpCode::Pop:
                    if (height() == 0) return fail("stack underflow on Pop");
                    stack.pop_back();
                    break;
                case OpCode::LoadLocal:
                    if (operand >= locals.size()) return fail("bad local slot");
                    stack.push_back(locals[operand]);
                    steps += StringWork(stack.back());
                    break;
                case OpCode::StoreLocal:
                    if (height() == 0) return fail("stack underflow on StoreLocal");
                    if (operand >= locals.size()) return fail("bad local slot");
                    MoveInto(locals[operand], stack.back());
                    stack.pop_back();
                    break;
                case OpCode::LoadGlobal:
                    if (operand >= globals.size()) return fail("bad global index");
                    stack.push_back(globals[operand]);
                    steps += StringWork(stack.back());
                    break;
                case OpCode::StoreGlobal:
                    if (height() == 0) return fail("stack underflow on StoreGlobal");
                    if (operand >= globals.size()) return fail("bad global index");
                    MoveInto(globals[operand], stack.back());
                    stack.pop_back();
                    break;
                case OpCode::Add:
                case OpCode::Sub:
                case OpCode::Mul:
                case OpCode::Div: {
                    if (height() < 2) return fail("stack underflow on arithmetic");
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
                        if (const char* error = Arithmetic(op, left, right)) return fail(error);
                        steps += appended;
                    }
                    stack.pop_back();
                    break;
                }
                case OpCode::Neg: {
                    if (height() == 0) return fail("stack underflow on Neg");
                    Value& v = stack.back();
                    if (v.kind == ValueKind::Int) v.intValue = WrapNeg(v.intValue);
                    else if (v.kind == ValueKind::Float) v.floatValue = -v.floatValue;
                    else return fail("negation of non-numeric value");
                    break;
                }
                case OpCode::ToStr: {
                    if (height() == 0) return fail("stack underflow on ToStr");
                    Value& v = stack.back();
                    if (v.kind != ValueKind::String) v = Value::MakeString(DisplayText(v));
                    break;
                }
                case OpCode::Eq:
                case OpCode::Ne: {
                    if (height() < 2) return fail("stack underflow on compare");
                    const Value& left = stack[stack.size() - 2];
                    if (left.kind == ValueKind::String) steps += std::min(StringWork(left), StringWork(stack.back()));
                    const bool equal = left.Equals(stack.back());
                    stack.pop_back();
                    stack.back() = Value::MakeLogic(op == OpCode::Eq ? equal : !equal);
                    break;
                }
                case OpCode::Lt:
                case OpCode::Gt:
                case OpCode::Le:
                case OpCode::Ge: {
                    if (height() < 2) return fail("stack underflow on compare");
                    const Value& left = stack[stack.size() - 2];
                    const Value& right = stack.back();
                    if (!left.IsNumber() || !right.IsNumber()) return fail("comparison on non-numeric value");
                    const bool r = Order(op, left, right);
                    stack.pop_back();
                    Value& top = stack.back();
                    top.kind = ValueKind::Logic;  // numbers hold no text or storage to drop
                    top.logicValue = r;
                    break;
                }
                case OpCode::Not: {
                    if (height() == 0) return fail("stack underflow on Not");
                    stack.back() = Value::MakeLogic(!stack.back().IsTruthy());
                    break;
                }
                case OpCode::Jump: pc = operand; break;
                case OpCode::JumpIfFalse: {
                    if (height() == 0) return fail("stack underflow on JumpIfFalse");
                    const bool truthy = stack.back().IsTruthy();
                    stack.pop_back();
                    if (!truthy) pc = operand;
                    break;
                }
                case OpCode::NewObject: {
                    if (!program || operand >= program->classes.size()) return fail("bad class index");
                    const auto fields = static_cast<uint32_t>(program->classes[operand].fieldNames.size());
                    stack.push_back(Value::MakeObject(operand, fields));
                    break;
                }
                case OpCode::GetField: {
                    if (operand >= chunk.constants.size()) return fail("bad field-name constant");
                    if (height() == 0) return fail("stack underflow on GetField");
                    const std::string& name = ConstantName(chunk, operand);
                    Value target = std::move(stack.back());
                    stack.pop_back();
                    if (target.kind == ValueKind::Array && target.items) {
                        if (name != "Length") return fail("arrays have no field", &name);
                        stack.push_back(Value::MakeInt(static_cast<int64_t>(target.items->size())));
                    } else if (target.kind == ValueKind::Map && target.items) {
                        if (name != "Length") return fail("maps have no field", &name);
                        stack.push_back(Value::MakeInt(static_cast<int64_t>(target.items->size() / 2)));
                    } else if (target.kind == ValueKind::Object && target.items) {
                        const int32_t slot = FieldSlot(target.classIndex, name);
                        if (slot < 0 || static_cast<size_t>(slot) >= target.items->size()) {
                            return fail("object has no field", &name);
                        }
                        stack.push_back((*target.items)[static_cast<size_t>(slot)]);
                        steps += StringWork(stack.back());
                    } else {
                        return fail("field access on a non-object value");
                    }
                    break;
                }
                case OpCode::SetField: {
                    if (operand >= chunk.constants.size()) return fail("bad field-name constant");
                    if (height() < 2) return fail("stack underflow on SetField");
                    const std::string& name = ConstantName(chunk, operand);
                    Value value = std::move(stack.back());
                    stack.pop_back();
                    const Value& target = stack.back();
                    if (target.kind != ValueKind::Object || !target.items) {
                        return fail("field set on a non-object value");
                    }
                    const int32_t slot = FieldSlot(target.classIndex, name);
                    if (slot < 0 || static_cast<size_t>(slot) >= target.items->size()) {
                        return fail("object has no field", &name);
                    }
                    (*target.items)[static_cast<size_t>(slot)] = std::move(value);
                    break;
                }
                case OpCode::NewArray: {
                    if (height() < operand) return fail("stack underflow on NewArray");
                    std::vector<Value> elements(std::make_move_iterator(stack.end() - operand),
                                                std::make_move_iterator(stack.end()));
                    stack.resize(stack.size() - operand);
                    stack.push_back(Value::MakeArray(std::move(elements)));
                    break;
                }
                case OpCode::NewMap: {
                    const size_t count = size_t{operand} * 2;
                    if (height() < count) return fail("stack underflow on NewMap");
                    std::vector<Value> pairs(std::make_move_iterator(stack.end() - static_cast<std::ptrdiff_t>(count)),
                                             std::make_move_iterator(stack.end()));
                    stack.resize(stack.size() - count);
                    stack.push_back(Value::MakeMap(std::move(pairs)));
                    break;
                }
                case OpCode::Index: {
                    if (height() < 2) return fail("stack underflow on Index");
                    Value index = std::move(stack.back());
                    stack.pop_back();
                    Value container = std::move(stack.back());
                    stack.pop_back();
                    if (container.kind == ValueKind::Array && container.items) {
                        if (index.kind != ValueKind::Int) return fail("array index must be an int");
                        if (index.intValue < 0 || static_cast<uint64_t>(index.intValue) >= container.items->size()) {
                            return fail("array index out of bounds");
                        }
                        stack.push_back((*container.items)[static_cast<size_t>(index.intValue)]);
                    } else if (container.kind == ValueKind::Map && container.items) {
                        const auto& entries = *container.items;
                        const size_t found = FindMapKey(entries, index, steps);
                        if (found == entries.size()) return fail("map key not found");
                        stack.push_back(entries[found + 1]);
                    } else {
                        return fail("indexing a non-array / non-map value");
                    }
                    steps += StringWork(stack.back());
                    break;
                }
                case OpCode::SetIndex: {
                    if (height() < 3) return fail("stack underflow on SetIndex");
                    Value value = std::move(stack.back());
                    stack.pop_back();
                    Value index = std::move(stack.back());
                    stack.pop_back();
                    Value container = std::move(stack.back());
                    stack.pop_back();
                    if (container.kind == ValueKind::Array && container.items) {
                        if (index.kind != ValueKind::Int) return fail("array index must be an int");
                        if (index.intValue < 0 || static_cast<uint64_t>(index.intValue) >= container.items->size()) {
                            return fail("array index out of bounds");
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
                        return fail("index-assign on a non-array / non-map value");
                    }
                    break;
                }
                case OpCode::ArrayLen: {
                    if (height() == 0) return fail("stack underflow on ArrayLen");
                    Value& c = stack.back();
                    if (c.kind == ValueKind::Array && c.items) {
                        c = Value::MakeInt(static_cast<int64_t>(c.items->size()));
                    } else if (c.kind == ValueKind::Map && c.items) {
                        c = Value::MakeInt(static_cast<int64_t>(c.items->size() / 2));
                    } else {
                        return fail("iterating a non-array / non-map value");
                    }
                    break;
                }
                case OpCode::IterAt: {
                    if (height() < 2) return fail("stack underflow on IterAt");
                    Value index = std::move(stack.back());
                    stack.pop_back();
                    Value container = std::move(stack.back());
                    stack.pop_back();
                    if (index.kind != ValueKind::Int) return fail("iteration index must be int");
                    const bool isArray = container.kind == ValueKind::Array && container.items;
                    const bool isMap = container.kind == ValueKind::Map && container.items;
                    if (!isArray && !isMap) return fail("iterating a non-array / non-map value");
                    const size_t count = isArray ? container.items->size() : container.items->size() / 2;
                    if (index.intValue < 0 || static_cast<uint64_t>(index.intValue) >= count) {
                        return fail("iteration index out of bounds");
                    }
                    const size_t i = static_cast<size_t>(index.intValue);
                    stack.push_back((*container.items)[isArray ? i : i * 2]);
                    steps += StringWork(stack.back());
                    break;
                }
                case OpCode::Call: {
                    if (!program || operand >= program->functions.size()) return fail("bad function index");
                    if (height() < argCount) return fail("stack underflow on Call");
                    if (depth_ >= kMaxCallDepth) {
                        return fail(kDepthMessage);
                    }
                    const Chunk& callee = program->functions[operand];
                    const CalleeLocals calleeLocals(*this, std::max<size_t>(callee.localCount, argCount), argCount);
                    std::move(stack.end() - argCount, stack.end(), calleeLocals.slots.begin());
                    stack.resize(stack.size() - argCount);
                    stepsExecuted = steps;
                    ExecResult r = Execute(callee, calleeLocals.slots);
                    steps = stepsExecuted;
                    if (!r.ok) return r;
                    stack.push_back(std::move(r.value));
                    break;
                }
                case OpCode::CallNative: {
                    if (!natives || operand >= natives->Count()) return fail("bad native function index");
                    if (height() < argCount) return fail("stack underflow on CallNative");
                    std::vector<Value> args(std::make_move_iterator(stack.end() - argCount),
                                            std::make_move_iterator(stack.end()));
                    stack.resize(stack.size() - argCount);
                    for (const Value& arg : args) steps += StringWork(arg);  // natives walk their texts
                    const NativeFn& fn = natives->entries[operand].fn;
                    stepsExecuted = steps;
                    if (!fn) {
                        stack.emplace_back();
                        break;
                    }
                    try {
                        stack.push_back(fn(args));
                    } catch (const NativeError& e) {
                        return ErrorAt(chunk, pc, e.what(), nullptr);
                    }
                    steps += StringWork(stack.back());
                    break;
                }
                case OpCode::CallMethod: {
                    if (operand >= chunk.constants.size()) return fail("bad method-name constant");
                    if (height() < size_t{argCount} + 1) return fail("stack underflow on CallMethod");
                    const std::string& name = ConstantName(chunk, operand);
                    const Value& receiver = stack[stack.size() - argCount - 1];
                    if (receiver.kind != ValueKind::Object) return fail("method call on a non-object value");
                    const MethodInfo* method = nullptr;
                    if (program && receiver.classIndex < program->classes.size()) {
                        for (const MethodInfo& m : program->classes[receiver.classIndex].methods) {
                            if (m.name == name) {
                                method = &m;
                                break;
                            }
                        }
                    }
                    if (!method) return fail("object has no method", &name);
                    if (method->functionIndex >= program->functions.size()) return fail("bad function index");
                    if (depth_ >= kMaxCallDepth) {
                        return fail(kDepthMessage);
                    }
                    const Chunk& callee = program->functions[method->functionIndex];
                    const CalleeLocals calleeLocals(*this, std::max<size_t>(callee.localCount, size_t{argCount} + 1),
                                                    size_t{argCount} + 1);
                    std::move(stack.end() - argCount - 1, stack.end(), calleeLocals.slots.begin());
                    stack.resize(stack.size() - argCount - 1);
                    stepsExecuted = steps;
                    ExecResult r = Execute(callee, calleeLocals.slots);
                    steps = stepsExecuted;
                    if (!r.ok) return r;
                    stack.push_back(std::move(r.value));
                    break;
                }
                case OpCode::Return: {
                    ExecResult result;
                    if (height() > 0) MoveInto(result.value, stack.back());
                    stepsExecuted = steps;
                    return result;
                }
                case OpCode::Halt:
                    stepsExecuted = steps;
                    return ExecResult{};
                default: return fail("unknown opcode");
            }
            if (pc >= size) {
                stepsExecuted = steps;
                return ExecResult{};
            }
        }
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::length_error&) {
        return fail("out of memory");
    }
}

}  // namespace zorv::verse
