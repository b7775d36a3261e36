// The VM plans each chunk once and runs loop tests, element stores, field
// reads and writes, method calls, returns and Int runs in one dispatch each;
// these pin that they count, fail, land and hand values over exactly as the
// instructions one by one.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/verse/vm/VerseAssembler.h"
#include "verse/VerseVM.h"

namespace zorv::verse {
namespace {

using test::AddFunction;
using test::Assembler;

// Offsets of the instructions from `from` up to (not including) `to`.
std::vector<size_t> Walk(const Chunk& chunk, size_t from, size_t to) {
    std::vector<size_t> offsets;
    for (size_t pc = from; pc < to; pc += 1 + OperandBytes(chunk.code[pc])) offsets.push_back(pc);
    return offsets;
}

// xs = [1, 2]; a = Acc{total = 0}; for (x : xs) a.add(x); return a.total,
// laid out as the compiler lays it out, with add(v) = { set total = total + v; return total }.
struct MethodLoop {
    Program program;
    std::vector<std::pair<std::string, size_t>> trace;  // chunk and offset of each instruction run
};

MethodLoop MakeMethodLoop() {
    MethodLoop loop;
    Program& p = loop.program;
    const uint32_t add = AddFunction(p, "Acc.add", 2, 2);
    p.classes.push_back(ClassInfo{"Acc", {"total"}, {MethodInfo{"add", add}}});
    Chunk& body = p.functions[add];
    {
        Assembler a(body);
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "total");
        a.Op(OpCode::LoadLocal, 1).Op(OpCode::Add).Field(OpCode::SetField, "total").Op(OpCode::Pop);
        a.Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "total").Op(OpCode::Return);
    }
    Chunk& main = p.main;
    main.localCount = 4;
    Assembler a(main);
    a.Int(1).Int(2).Op(OpCode::NewArray, 2).Op(OpCode::StoreLocal, 0);
    a.Op(OpCode::NewObject, 0).Int(0).Field(OpCode::SetField, "total").Op(OpCode::StoreLocal, 1);
    a.Int(0).Op(OpCode::StoreLocal, 2);
    const size_t top = a.Here();
    a.Op(OpCode::LoadLocal, 2).Op(OpCode::LoadLocal, 0).Op(OpCode::ArrayLen).Op(OpCode::Lt);
    const size_t exit = a.Jump(OpCode::JumpIfFalse);
    a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 2).Op(OpCode::IterAt).Op(OpCode::StoreLocal, 3);
    a.Op(OpCode::LoadLocal, 1).Op(OpCode::LoadLocal, 3).Method("add", 1);
    a.Op(OpCode::Pop).Op(OpCode::LoadLocal, 2).Int(1).Op(OpCode::Add).Op(OpCode::StoreLocal, 2);
    a.Op(OpCode::Jump, top);
    a.Patch(exit);
    a.Op(OpCode::LoadLocal, 1).Field(OpCode::GetField, "total").Op(OpCode::Return);
    return loop;
}

TEST(VerseVMPlan, MethodLoopStopsAtEveryInstructionInTurn) {
    MethodLoop loop = MakeMethodLoop();
    // Each round: the loop test to the call, add's body, then Pop to the Jump.
    const Chunk& main = loop.program.main;
    const std::vector<size_t> all = Walk(main, 0, main.code.size());
    const size_t top = all[10];  // after the ten set-up instructions
    size_t afterCall = 0, exit = 0;
    for (size_t o : all) {
        if (main.code[o] == static_cast<uint8_t>(OpCode::CallMethod)) afterCall = o + 4;
        if (main.code[o] == static_cast<uint8_t>(OpCode::Jump)) exit = o + 3;
    }
    const Chunk& body = loop.program.functions[0];
    auto append = [&loop](const char* name, const std::vector<size_t>& offsets) {
        for (size_t o : offsets) loop.trace.emplace_back(name, o);
    };
    append("<main>", Walk(main, 0, top));
    for (int i = 0; i < 2; ++i) {
        append("<main>", Walk(main, top, afterCall));
        append("Acc.add", Walk(body, 0, body.code.size()));
        append("<main>", Walk(main, afterCall, exit));
    }
    append("<main>", Walk(main, top, top + 11));  // the loop test that leaves
    append("<main>", Walk(main, exit, main.code.size()));
    ASSERT_EQ(loop.trace.size(), 10u + 2 * (12 + 10 + 6) + 5 + 3);

    for (size_t budget = 0; budget < loop.trace.size(); ++budget) {
        VM vm(&loop.program, nullptr, budget);
        const ExecResult r = vm.RunMain();
        ASSERT_FALSE(r.ok) << budget;
        const auto& [chunk, pc] = loop.trace[budget];
        EXPECT_EQ(r.error, "[" + chunk + "@" + std::to_string(pc) + "] execution step budget exceeded")
            << "budget " << budget;
        EXPECT_EQ(vm.stepsExecuted, budget + 1) << budget;
    }
    VM exact(&loop.program, nullptr, loop.trace.size());
    const ExecResult r = exact.RunMain();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.kind, ValueKind::Int);
    EXPECT_EQ(r.value.intValue, 3);
    EXPECT_EQ(exact.stepsExecuted, loop.trace.size());
}

// A chunk and the locals it is run with, and what it must give.
using PlanCase = test::MainCase;

constexpr uint8_t Op(OpCode op) { return static_cast<uint8_t>(op); }

TEST(VerseVMPlan, PlannedFormsFailAndFallBackAsSingleInstructions) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const uint8_t LL = Op(OpCode::LoadLocal), PC = Op(OpCode::PushConst), SL = Op(OpCode::StoreLocal);
    const uint8_t Ret = Op(OpCode::Return), Jif = Op(OpCode::JumpIfFalse), Len = Op(OpCode::ArrayLen);
    const uint8_t Iter = Op(OpCode::IterAt), GF = Op(OpCode::GetField), SF = Op(OpCode::SetField);
    const Value one = Value::MakeInt(1);
    const Value list = Value::MakeArray({Value::MakeInt(10), Value::MakeInt(20)});
    const Value map = Value::MakeMap({Value::MakeString("k"), Value::MakeInt(5)});
    const PlanCase cases[] = {
        // Int runs: a chain of four loads, and operands that are not Ints.
        {"long run wraps",
         {LL, 0, 0, LL, 1, 0, PC, 0, 0, Op(OpCode::Mul), Op(OpCode::Add), PC, 0, 0, Op(OpCode::Sub), SL, 2, 0, LL, 2, 0,
          Ret},
         {Value::MakeInt(2)},
         {Value::MakeInt(kMax), Value::MakeInt(3), Value::MakeString("old")},
         Value::MakeInt(kMin + 3),
         ""},
        {"load minus the chain",
         {LL, 0, 0, LL, 1, 0, PC, 0, 0, Op(OpCode::Add), Op(OpCode::Sub), Ret},
         {Value::MakeInt(4)},
         {Value::MakeInt(10), Value::MakeInt(3)},
         Value::MakeInt(3),
         ""},
        {"load less than the chain",
         {PC, 0, 0, LL, 0, 0, LL, 1, 0, Op(OpCode::Add), Op(OpCode::Lt), Ret},
         {Value::MakeInt(4)},
         {Value::MakeInt(2), Value::MakeInt(3)},
         Value::MakeLogic(true),
         ""},
        {"float in a long run",
         {LL, 0, 0, LL, 1, 0, PC, 0, 0, Op(OpCode::Mul), Op(OpCode::Add), Ret},
         {Value::MakeInt(2)},
         {Value::MakeFloat(0.5), Value::MakeInt(3)},
         Value::MakeFloat(6.5),
         ""},
        {"string in a run",
         {LL, 0, 0, LL, 1, 0, PC, 0, 0, Op(OpCode::Mul), Op(OpCode::Add), Ret},
         {Value::MakeInt(2)},
         {Value::MakeString("s"), Value::MakeInt(3)},
         {},
         "[<main>@11] arithmetic on non-numeric value"},
        {"branch past the end ends the chunk",
         {LL, 0, 0, PC, 0, 0, Op(OpCode::Gt), Jif, 0xff, 0x7f, PC, 0, 0, Ret},
         {one},
         {one},
         Value::MakeVoid(),
         ""},
        // The loop test and element store over an array, a map and other values.
        {"length test over a map",
         {LL, 0, 0, LL, 1, 0, Len, Op(OpCode::Lt), Jif, 25, 0, LL, 1, 0, LL, 0, 0, Iter, SL, 2, 0, LL, 2, 0, Ret},
         {},
         {Value::MakeInt(0), map, {}},
         Value::MakeString("k"),
         ""},
        {"length test on an int",
         {LL, 0, 0, LL, 1, 0, Len, Op(OpCode::Lt), Jif, 0, 0},
         {},
         {Value::MakeInt(0), Value::MakeInt(4)},
         {},
         "[<main>@7] iterating a non-array / non-map value"},
        {"element store into the list's own slot",
         {LL, 0, 0, LL, 1, 0, Iter, SL, 0, 0, LL, 0, 0, Ret},
         {},
         {list, one},
         Value::MakeInt(20),
         ""},
        {"element index out of bounds",
         {LL, 0, 0, LL, 1, 0, Iter, SL, 2, 0},
         {},
         {list, Value::MakeInt(2), {}},
         {},
         "[<main>@7] iteration index out of bounds"},
        {"element index not an int",
         {LL, 0, 0, LL, 1, 0, Iter, SL, 2, 0},
         {},
         {list, Value::MakeFloat(0.0), {}},
         {},
         "[<main>@7] iteration index must be int"},
        // Field reads and writes on values that are not objects.
        {"field of a list",
         {LL, 0, 0, GF, 0, 0, Ret},
         {Value::MakeString("Length")},
         {list},
         Value::MakeInt(2),
         ""},
        {"field of an int",
         {LL, 0, 0, GF, 0, 0, Ret},
         {Value::MakeString("total")},
         {one},
         {},
         "[<main>@6] field access on a non-object value"},
        {"field set on a list",
         {LL, 0, 0, PC, 1, 0, SF, 0, 0, Op(OpCode::Pop)},
         {Value::MakeString("total"), one},
         {list},
         {},
         "[<main>@9] field set on a non-object value"},
        // Arithmetic with a local on the top of the stack.
        {"local added to a float top",
         {PC, 0, 0, LL, 0, 0, Op(OpCode::Add), Ret},
         {Value::MakeFloat(1.5)},
         {one},
         Value::MakeFloat(2.5),
         ""},
        {"local added to a string top",
         {PC, 0, 0, LL, 0, 0, Op(OpCode::Add), Ret},
         {Value::MakeString("a")},
         {one},
         {},
         "[<main>@7] arithmetic on non-numeric value"},
    };
    test::RunMainCases(cases);
}

// One field-reading site and one method site meet objects of two classes
// whose field and method sit at different positions.
TEST(VerseVMPlan, SitesSeeingSeveralClassesUseEachClassOwnSlot) {
    Program program;
    const uint32_t getA = AddFunction(program, "A.get", 1, 1);
    const uint32_t getB = AddFunction(program, "B.get", 1, 1);
    const uint32_t probe = AddFunction(program, "probe", 1, 1);
    program.classes.push_back(ClassInfo{"A", {"x", "y"}, {MethodInfo{"get", getA}}});
    program.classes.push_back(ClassInfo{"B", {"y", "x"}, {MethodInfo{"other", getA}, MethodInfo{"get", getB}}});
    Assembler(program.functions[getA]).Int(100).Op(OpCode::Return);
    Assembler(program.functions[getB]).Int(200).Op(OpCode::Return);
    {
        // probe(o) = o.y * 1000 + o.get()
        Assembler a(program.functions[probe]);
        a.Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "y").Int(1000).Op(OpCode::Mul);
        a.Op(OpCode::LoadLocal, 0).Method("get", 0).Op(OpCode::Add).Op(OpCode::Return);
    }
    VM vm(&program, nullptr);
    ASSERT_TRUE(vm.RunMain().ok);
    Value a = Value::MakeObject(0, 2);
    (*a.items)[1] = Value::MakeInt(7);  // A.y
    Value b = Value::MakeObject(1, 2);
    (*b.items)[0] = Value::MakeInt(9);  // B.y
    for (int round = 0; round < 2; ++round) {
        ExecResult r = vm.Call("probe", {a});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.value.intValue, 7100);
        r = vm.Call("probe", {b});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.value.intValue, 9200);
    }
    // A class whose fields change between calls is read by its new layout,
    // also right after the site last saw that class.
    ExecResult r = vm.Call("probe", {a});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.intValue, 7100);
    (*a.items)[0] = Value::MakeInt(5);
    program.classes[0].fieldNames = {"y", "x"};
    r = vm.Call("probe", {a});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.intValue, 5100);
    // An object without the field fails at the read, after the sites have seen both classes.
    program.classes.push_back(ClassInfo{"C", {"x"}, {}});
    r = vm.Call("probe", {Value::MakeObject(2, 1)});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "[probe@6] object has no field 'y'");
}

// One method site meeting two classes in one run calls each class's own
// method, with its own frame, every time; a class given another method between
// runs is called by its new one.
TEST(VerseVMPlan, AMethodSiteCallsTheMethodOfEachReceiverItMeets) {
    Program program;
    const uint32_t getA = AddFunction(program, "A.get", 2, 2);
    const uint32_t getB = AddFunction(program, "B.get", 2, 4);
    const uint32_t call = AddFunction(program, "call", 2, 2);
    const uint32_t mix = AddFunction(program, "mix", 2, 2);
    program.classes.push_back(ClassInfo{"A", {}, {MethodInfo{"get", getA}}});
    program.classes.push_back(ClassInfo{"B", {}, {MethodInfo{"get", getB}}});
    // A.get(v) = v + 100; B.get(v) = v * 2, with locals of its own set first.
    Assembler(program.functions[getA]).Op(OpCode::LoadLocal, 1).Int(100).Op(OpCode::Add).Op(OpCode::Return);
    {
        Assembler b(program.functions[getB]);
        b.Int(5).Op(OpCode::StoreLocal, 2).Int(6).Op(OpCode::StoreLocal, 3);
        b.Op(OpCode::LoadLocal, 1).Int(2).Op(OpCode::Mul).Op(OpCode::Return);
    }
    // call(o, v) = o.get(v): the one site.
    {
        Assembler c(program.functions[call]);
        c.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 1).Method("get", 1).Op(OpCode::Return);
    }
    // mix(p, q) = call(p, 1) * 1000 + call(q, 2) * 10 + call(p, 3)
    {
        Assembler m(program.functions[mix]);
        m.Op(OpCode::LoadLocal, 0).Int(1).Call(OpCode::Call, call, 2).Int(1000).Op(OpCode::Mul);
        m.Op(OpCode::LoadLocal, 1).Int(2).Call(OpCode::Call, call, 2).Int(10).Op(OpCode::Mul).Op(OpCode::Add);
        m.Op(OpCode::LoadLocal, 0).Int(3).Call(OpCode::Call, call, 2).Op(OpCode::Add).Op(OpCode::Return);
    }
    VM vm(&program, nullptr);
    ASSERT_TRUE(vm.RunMain().ok);
    const Value a = Value::MakeObject(0, 0);
    const Value b = Value::MakeObject(1, 0);
    struct Round {
        const Value* p;
        const Value* q;
        int64_t expected;
    };
    const Round rounds[] = {
        {&a, &b, 101 * 1000 + 4 * 10 + 103},
        {&b, &a, 2 * 1000 + 102 * 10 + 6},
        {&a, &a, 101 * 1000 + 102 * 10 + 103},
    };
    for (const Round& round : rounds) {
        const ExecResult r = vm.Call("mix", {*round.p, *round.q});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.value.intValue, round.expected);
    }
    program.classes[0].methods[0].functionIndex = getB;
    const ExecResult r = vm.Call("mix", {a, b});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.intValue, 2 * 1000 + 4 * 10 + 6);
}

// A called frame returning a field of its first local hands over the field's
// value, also when that local held the object's last reference; the entry's
// own frame leaves its locals as they were.
TEST(VerseVMPlan, AReturnedFieldOutlivesTheObjectItWasReadFrom) {
    struct FieldCase {
        const char* name;
        void (*emit)(Assembler&);  // pushes the field's value
        Value value;               // the same value, built here
    };
    const FieldCase cases[] = {
        {"int", [](Assembler& a) { a.Int(7); }, Value::MakeInt(7)},
        {"string", [](Assembler& a) { a.Str("a text"); }, Value::MakeString("a text")},
        {"array", [](Assembler& a) { a.Int(1).Int(2).Op(OpCode::NewArray, 2); },
         Value::MakeArray({Value::MakeInt(1), Value::MakeInt(2)})},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        const uint32_t get = AddFunction(program, "get", 1, 1);
        program.classes.push_back(ClassInfo{"Box", {"v"}, {}});
        Assembler(program.functions[get]).Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "v").Op(OpCode::Return);
        {
            // Main builds a Box and passes it on without keeping it.
            Assembler a(program.main);
            a.Op(OpCode::NewObject, 0);
            c.emit(a);
            a.Field(OpCode::SetField, "v").Call(OpCode::Call, get, 1).Op(OpCode::Return);
        }
        VM vm(&program, nullptr);
        const ExecResult r = vm.RunMain();
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.value.kind, c.value.kind);
        EXPECT_EQ(DescribeValue(r.value), DescribeValue(c.value));
        if (c.value.kind == ValueKind::Array) {
            EXPECT_EQ(r.value.items.use_count(), 1);
        }

        Value box = Value::MakeObject(0, 1);
        (*box.items)[0] = c.value;
        const ExecResult direct = vm.Call("get", {box});
        ASSERT_TRUE(direct.ok) << direct.error;
        EXPECT_EQ(DescribeValue(direct.value), DescribeValue(c.value));
        EXPECT_EQ(box.items.use_count(), 1);
        EXPECT_EQ(DescribeValue((*box.items)[0]), DescribeValue(c.value));
    }
}

// A returned local of a nested call moves out; the entry's own locals vector
// belongs to the caller of Execute and keeps its values.
TEST(VerseVMPlan, ReturningALocalLeavesTheEntryLocalsAsTheyWere) {
    Program program;
    const uint32_t id = AddFunction(program, "id", 1, 1);
    Assembler(program.functions[id]).Op(OpCode::LoadLocal, 0).Op(OpCode::Return);
    program.main.localCount = 1;
    Assembler(program.main).Op(OpCode::LoadLocal, 0).Call(OpCode::Call, id, 1).Op(OpCode::Pop).Op(OpCode::LoadLocal, 0).Op(
        OpCode::Return);
    VM vm(&program, nullptr);
    std::vector<Value> locals = {Value::MakeArray({Value::MakeInt(1)})};
    const ExecResult r = vm.Execute(program.main, locals);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(locals[0].kind, ValueKind::Array);
    EXPECT_EQ(r.value.items, locals[0].items);
    EXPECT_EQ(locals[0].items.use_count(), 2);  // the local and the result; the callee's slot is gone
}

// A machine that ran a chunk runs what it holds after a change, also when the
// new code has the old one's size.
TEST(VerseVMPlan, AChunkChangedBetweenCallsRunsAsItNowReads) {
    Program program;
    const uint32_t f = AddFunction(program, "f", 1, 1);
    Assembler(program.functions[f]).Op(OpCode::LoadLocal, 0).Int(3).Op(OpCode::Add).Op(OpCode::Return);
    VM vm(&program, nullptr);
    ASSERT_TRUE(vm.RunMain().ok);
    EXPECT_EQ(vm.Call("f", {Value::MakeInt(4)}).value.intValue, 7);
    program.functions[f].code[6] = static_cast<uint8_t>(OpCode::Mul);
    EXPECT_EQ(vm.Call("f", {Value::MakeInt(4)}).value.intValue, 12);
    program.functions[f].code[6] = static_cast<uint8_t>(OpCode::Return);  // now ends at the Return
    EXPECT_EQ(vm.Call("f", {Value::MakeInt(4)}).value.intValue, 3);
}

// Add and Return over call results with a value left beneath them: the sum
// takes the frame's first slot, and every budget stops at its instruction.
TEST(VerseVMPlan, ArithmeticBeforeReturnCountsAsItsTwoInstructions) {
    Program program;
    const uint32_t one = AddFunction(program, "one", 0, 0);
    Assembler(program.functions[one]).Int(1).Op(OpCode::Return);
    Assembler(program.main).Str("below").Call(OpCode::Call, one, 0).Call(OpCode::Call, one, 0).Op(OpCode::Add).Op(
        OpCode::Return);
    const std::vector<std::pair<std::string, size_t>> trace = {
        {"<main>", 0}, {"<main>", 3}, {"one", 0}, {"one", 3}, {"<main>", 7},
        {"one", 0},    {"one", 3},    {"<main>", 11}, {"<main>", 12}};
    for (size_t budget = 0; budget < trace.size(); ++budget) {
        VM vm(&program, nullptr, budget);
        const ExecResult r = vm.RunMain();
        ASSERT_FALSE(r.ok) << budget;
        EXPECT_EQ(r.error, "[" + trace[budget].first + "@" + std::to_string(trace[budget].second) +
                               "] execution step budget exceeded")
            << "budget " << budget;
    }
    VM exact(&program, nullptr, trace.size());
    const ExecResult r = exact.RunMain();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.kind, ValueKind::Int);
    EXPECT_EQ(r.value.intValue, 2);
    EXPECT_FALSE(r.value.HasText());
}

// Each operation before a return gives its own wrapped result, in a called
// frame and in the execution's own.
TEST(VerseVMPlan, ArithmeticBeforeReturnAppliesItsOwnOperation) {
    constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
    const struct {
        OpCode op;
        int64_t expected;
    } cases[] = {
        {OpCode::Add, kLowest + 1},
        {OpCode::Sub, std::numeric_limits<int64_t>::max()},
        {OpCode::Mul, kLowest},
    };
    for (const auto& c : cases) {
        Program program;
        const uint32_t lowest = AddFunction(program, "lowest", 0, 0);
        const uint32_t one = AddFunction(program, "one", 0, 0);
        const uint32_t both = AddFunction(program, "both", 0, 0);
        Assembler(program.functions[lowest]).Int(kLowest).Op(OpCode::Return);
        Assembler(program.functions[one]).Int(1).Op(OpCode::Return);
        Assembler(program.functions[both]).Call(OpCode::Call, lowest, 0).Call(OpCode::Call, one, 0).Op(c.op).Op(
            OpCode::Return);
        Assembler(program.main).Call(OpCode::Call, both, 0).Op(OpCode::Return);
        VM vm(&program, nullptr);
        ExecResult r = vm.RunMain();
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.value.kind, ValueKind::Int) << OpCodeName(static_cast<uint8_t>(c.op));
        EXPECT_EQ(r.value.intValue, c.expected) << OpCodeName(static_cast<uint8_t>(c.op));
        r = vm.Call("both", {});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.value.intValue, c.expected) << OpCodeName(static_cast<uint8_t>(c.op));
    }
}

// A called frame's `a + b; return` puts its result where its first local was,
// whatever that local held (text, an array, nothing at all in a frame without
// locals), and lets go of the rest of the frame.
TEST(VerseVMPlan, ArithmeticBeforeReturnInACalledFrameReplacesItsFirstLocal) {
    Program program;
    const uint32_t one = AddFunction(program, "one", 0, 0);
    Assembler(program.functions[one]).Int(1).Op(OpCode::Return);
    const uint32_t two = AddFunction(program, "two", 0, 0);
    Assembler(program.functions[two]).Call(OpCode::Call, one, 0).Call(OpCode::Call, one, 0).Op(OpCode::Add).Op(
        OpCode::Return);
    const uint32_t sum = AddFunction(program, "sum", 2, 2);
    Assembler(program.functions[sum]).Call(OpCode::Call, two, 0).Call(OpCode::Call, one, 0).Op(OpCode::Add).Op(
        OpCode::Return);
    program.main.localCount = 1;
    Assembler(program.main)
        .Str("below")
        .Str("text")
        .Op(OpCode::LoadLocal, 0)
        .Call(OpCode::Call, sum, 2)
        .Op(OpCode::StoreLocal, 0)
        .Op(OpCode::Return);
    VM vm(&program, nullptr);
    std::vector<Value> locals = {Value::MakeArray({Value::MakeInt(7)})};
    const std::shared_ptr<std::vector<Value>> array = locals[0].items;
    const ExecResult r = vm.Execute(program.main, locals);
    ASSERT_TRUE(r.ok) << r.error;
    // `below` stayed under the call; the text and the array that were sum's
    // locals went with its frame.
    EXPECT_EQ(r.value.kind, ValueKind::String);
    EXPECT_EQ(r.value.Text(), "below");
    ASSERT_EQ(locals[0].kind, ValueKind::Int);
    EXPECT_EQ(locals[0].intValue, 3);
    EXPECT_FALSE(locals[0].HasText());
    EXPECT_EQ(locals[0].items, nullptr);
    EXPECT_EQ(array.use_count(), 1);
    // main 4 + sum's 4 + two's 4 + one's 2 three times + main's StoreLocal and Return.
    EXPECT_EQ(vm.stepsExecuted, 4u + 4u + 4u + 3u * 2u + 2u);
}

// set o.n = o.n + 5 runs as one update of an Int field, stops at each of its
// seven instructions, and takes the general path for a Float field.
TEST(VerseVMPlan, FieldUpdatesCountAndFallBackAsTheirInstructions) {
    Program program;
    program.classes.push_back(ClassInfo{"Acc", {"m", "n"}, {}});
    program.main.localCount = 1;
    {
        Assembler a(program.main);
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "n").Int(5).Op(OpCode::Add);
        a.Field(OpCode::SetField, "n").Op(OpCode::Pop).Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "n");
        a.Op(OpCode::Return);
    }
    const std::vector<size_t> trace = Walk(program.main, 0, program.main.code.size());
    ASSERT_EQ(trace.size(), 10u);
    auto run = [&program](uint64_t budget, const Value& n) {
        VM vm(&program, nullptr, budget);
        Value object = Value::MakeObject(0, 2);
        (*object.items)[1] = n;
        std::vector<Value> locals = {object};
        return vm.Execute(program.main, locals);
    };
    for (size_t budget = 0; budget < trace.size(); ++budget) {
        EXPECT_EQ(run(budget, Value::MakeInt(2)).error,
                  "[<main>@" + std::to_string(trace[budget]) + "] execution step budget exceeded")
            << "budget " << budget;
    }
    ExecResult r = run(trace.size(), Value::MakeInt(2));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.kind, ValueKind::Int);
    EXPECT_EQ(r.value.intValue, 7);
    r = run(trace.size(), Value::MakeFloat(2.5));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.kind, ValueKind::Float);
    EXPECT_EQ(r.value.floatValue, 7.5);
    r = run(trace.size(), Value::MakeString("s"));
    EXPECT_EQ(r.error, "[<main>@13] arithmetic on non-numeric value");
}

// The budget covers exactly the instructions of a chunk that runs off its end.
TEST(VerseVMPlan, ABudgetOfExactlyTheCodeLetsItRunOffTheEnd) {
    Program program;
    Assembler(program.main).Op(OpCode::PushVoid).Op(OpCode::PushVoid).Op(OpCode::Jump, 5);
    VM exact(&program, nullptr, 3);
    const ExecResult r = exact.RunMain();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.kind, ValueKind::Void);
    EXPECT_EQ(exact.stepsExecuted, 3u);
    VM shortBudget(&program, nullptr, 2);
    EXPECT_EQ(shortBudget.RunMain().error, "[<main>@2] execution step budget exceeded");
}

// Int runs hold their constants' values: a constant changed in place between
// calls (same pool size, same code) is read anew, whatever its kind now is.
TEST(VerseVMPlan, AConstantChangedBetweenCallsRunsAsItNowReads) {
    Program program;
    const uint32_t f = AddFunction(program, "f", 1, 1);
    Assembler(program.functions[f]).Op(OpCode::LoadLocal, 0).Int(3).Op(OpCode::Add).Op(OpCode::Return);
    Value& three = program.functions[f].constants[0];
    VM vm(&program, nullptr);
    ASSERT_TRUE(vm.RunMain().ok);
    EXPECT_EQ(vm.Call("f", {Value::MakeInt(4)}).value.intValue, 7);
    three = Value::MakeInt(10);
    EXPECT_EQ(vm.Call("f", {Value::MakeInt(4)}).value.intValue, 14);
    three = Value::MakeFloat(1.5);
    const ExecResult r = vm.Call("f", {Value::MakeInt(4)});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.kind, ValueKind::Float);
    EXPECT_EQ(r.value.floatValue, 5.5);
    three = Value::MakeString("s");
    EXPECT_EQ(vm.Call("f", {Value::MakeInt(4)}).error, "[f@7] arithmetic on non-numeric value");
}

// A local with a constant: Ints wrap, and other kinds take the instructions'
// own path with their results and errors.
TEST(VerseVMPlan, LocalAndConstantPairsWrapAndFallBackAsTheirInstructions) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        OpCode op;
        int64_t constant;
        Value local;
        Value expected;
        const char* error;
    };
    const Case cases[] = {
        {OpCode::Add, 1, Value::MakeInt(kMax), Value::MakeInt(kMin), ""},
        {OpCode::Sub, 1, Value::MakeInt(kMin), Value::MakeInt(kMax), ""},
        {OpCode::Mul, 2, Value::MakeInt(kMax), Value::MakeInt(-2), ""},
        {OpCode::Mul, -1, Value::MakeInt(kMin), Value::MakeInt(kMin), ""},
        {OpCode::Add, 1, Value::MakeFloat(0.5), Value::MakeFloat(1.5), ""},
        {OpCode::Lt, 2, Value::MakeFloat(1.5), Value::MakeLogic(true), ""},
        {OpCode::Ge, 2, Value::MakeInt(2), Value::MakeLogic(true), ""},
        {OpCode::Add, 1, Value::MakeString("a"), Value{}, "[<main>@7] arithmetic on non-numeric value"},
        {OpCode::Lt, 1, Value::MakeLogic(true), Value{}, "[<main>@7] comparison on non-numeric value"},
    };
    for (const Case& c : cases) {
        Program program;
        program.main.localCount = 1;
        Assembler(program.main).Op(OpCode::LoadLocal, 0).Int(c.constant).Op(c.op).Op(OpCode::Return);
        VM vm(&program, nullptr);
        std::vector<Value> locals = {c.local};
        const ExecResult r = vm.Execute(program.main, locals);
        const std::string label = std::string(OpCodeName(static_cast<uint8_t>(c.op))) + " " + DisplayText(c.local);
        if (*c.error) {
            EXPECT_EQ(r.error, c.error) << label;
            continue;
        }
        ASSERT_TRUE(r.ok) << label << ": " << r.error;
        EXPECT_EQ(r.value.kind, c.expected.kind) << label;
        EXPECT_TRUE(r.value.Equals(c.expected)) << label << " gave " << DisplayText(r.value);
    }
}

// countdown(n) = if (n < 1) 0 else countdown(n - 1), called from main with 3:
// the one Call site runs remembered after its first visit, and every budget
// still stops at its own instruction.
TEST(VerseVMPlan, ARememberedCallSiteCountsEveryInstruction) {
    Program program;
    const uint32_t f = AddFunction(program, "countdown", 1, 1);
    {
        Assembler a(program.functions[f]);
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Lt);
        const size_t recurse = a.Jump(OpCode::JumpIfFalse);
        a.Int(0).Op(OpCode::Return);
        a.Patch(recurse);
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Sub).Call(OpCode::Call, f, 1).Op(OpCode::Return);
    }
    Assembler(program.main).Int(3).Call(OpCode::Call, f, 1).Op(OpCode::Return);
    std::vector<std::pair<std::string, size_t>> trace = {{"<main>", 0}, {"<main>", 3}};
    for (int level = 0; level < 3; ++level) {
        for (size_t o : {0, 3, 6, 7, 14, 17, 20, 21}) trace.emplace_back("countdown", o);
    }
    for (size_t o : {0, 3, 6, 7, 10, 13}) trace.emplace_back("countdown", o);
    for (int level = 0; level < 3; ++level) trace.emplace_back("countdown", 25);
    trace.emplace_back("<main>", 7);
    for (size_t budget = 0; budget < trace.size(); ++budget) {
        VM vm(&program, nullptr, budget);
        EXPECT_EQ(vm.RunMain().error, "[" + trace[budget].first + "@" + std::to_string(trace[budget].second) +
                                          "] execution step budget exceeded")
            << "budget " << budget;
    }
    VM exact(&program, nullptr, trace.size());
    const ExecResult r = exact.RunMain();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.intValue, 0);
    EXPECT_EQ(exact.stepsExecuted, trace.size());
}

// What a Call site remembered holds for one run only: a callee whose code
// changed, or a function table that moved its chunks, is found anew.
TEST(VerseVMPlan, ARememberedCallSiteFollowsTheProgramBetweenRuns) {
    Program program;
    const uint32_t g = AddFunction(program, "g", 0, 0);
    const uint32_t h = AddFunction(program, "h", 0, 0);
    Assembler(program.functions[g]).Int(1).Op(OpCode::Return);
    Assembler(program.functions[h]).Call(OpCode::Call, g, 0).Call(OpCode::Call, g, 0).Op(OpCode::Mul).Op(
        OpCode::Return);
    VM vm(&program, nullptr);
    ASSERT_TRUE(vm.RunMain().ok);
    EXPECT_EQ(vm.Call("h", {}).value.intValue, 1);
    program.functions[g].constants[0] = Value::MakeInt(5);
    EXPECT_EQ(vm.Call("h", {}).value.intValue, 25);
    // More functions than the vector holds: every chunk moves.
    for (int i = 0; i < 64; ++i) AddFunction(program, "pad" + std::to_string(i), 0, 0);
    EXPECT_EQ(vm.Call("h", {}).value.intValue, 25);
    program.functions[g].constants[0] = Value::MakeString("x");
    EXPECT_EQ(vm.Call("h", {}).error, "[h@9] arithmetic on non-numeric value");
}

// fib(n) = { if (n < 2) { return n }; return fib(n - 1) + fib(n - 2) }, laid
// out as the compiler lays it out: the test goes straight on to `return n`,
// an argument straight on to its call, and every budget still stops at its
// own instruction with the frames' values intact.
TEST(VerseVMPlan, TestsThatReturnALocalAndArgumentsForCallsCountEveryInstruction) {
    Program program;
    const uint32_t fib = AddFunction(program, "fib", 1, 1);
    {
        Assembler a(program.functions[fib]);
        a.Op(OpCode::LoadLocal, 0).Int(2).Op(OpCode::Lt);
        const size_t recurse = a.Jump(OpCode::JumpIfFalse);
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::Return);
        a.Patch(recurse);
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Sub).Call(OpCode::Call, fib, 1);
        a.Op(OpCode::LoadLocal, 0).Int(2).Op(OpCode::Sub).Call(OpCode::Call, fib, 1);
        a.Op(OpCode::Add).Op(OpCode::Return);
    }
    Assembler(program.main).Int(4).Call(OpCode::Call, fib, 1).Op(OpCode::Return);
    std::vector<size_t> trace = {0, 3};  // main's offsets are told apart by the chunk name below
    std::vector<bool> inMain = {true, true};
    auto visit = [&](auto&& self, int n) -> void {
        auto at = [&](std::initializer_list<size_t> offsets) {
            for (size_t o : offsets) {
                trace.push_back(o);
                inMain.push_back(false);
            }
        };
        at({0, 3, 6, 7});
        if (n < 2) return at({10, 13});
        at({14, 17, 20, 21});
        self(self, n - 1);
        at({25, 28, 31, 32});
        self(self, n - 2);
        at({36, 37});
    };
    visit(visit, 4);
    trace.push_back(7);
    inMain.push_back(true);
    for (size_t budget = 0; budget < trace.size(); ++budget) {
        VM vm(&program, nullptr, budget);
        const std::string chunk = inMain[budget] ? "<main>" : "fib";
        EXPECT_EQ(vm.RunMain().error,
                  "[" + chunk + "@" + std::to_string(trace[budget]) + "] execution step budget exceeded")
            << "budget " << budget;
        EXPECT_EQ(vm.stepsExecuted, budget + 1) << budget;
    }
    VM exact(&program, nullptr, trace.size());
    const ExecResult r = exact.RunMain();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.kind, ValueKind::Int);
    EXPECT_EQ(r.value.intValue, 3);
    EXPECT_EQ(exact.stepsExecuted, trace.size());
}

// if (x op k) 1 else 2, and id(x op k): constants that fit in a plan
// entry and ones that do not (the entry keeps 16 bits for a branch's, 32 for
// an argument's) give the values and step counts the instructions give.
TEST(VerseVMPlan, PairsOfALocalAndAConstantKeepTheConstantWhole) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const struct {
        OpCode op;
        int64_t constant;
        int64_t x;
    } cases[] = {
        {OpCode::Lt, 2, 1},          {OpCode::Lt, -32768, -32769},   {OpCode::Lt, 32767, 32766},
        {OpCode::Lt, 32768, 32767},  {OpCode::Lt, 40000, -25536},    {OpCode::Gt, -1, 0},
        {OpCode::Ge, 65535, 65535},  {OpCode::Le, kMin, kMin},       {OpCode::Gt, 1LL << 40, 1},
        {OpCode::Add, 2, 5},         {OpCode::Sub, -2147483648LL, 1}, {OpCode::Mul, 2147483647, 3},
        {OpCode::Add, 2147483648LL, -1}, {OpCode::Sub, 1LL << 33, 0}, {OpCode::Mul, -3, kMin + 1},
    };
    for (const auto& c : cases) {
        const bool compare = c.op == OpCode::Lt || c.op == OpCode::Gt || c.op == OpCode::Le || c.op == OpCode::Ge;
        int64_t expected = 0;
        bool order = false;
        switch (c.op) {
            case OpCode::Lt: order = c.x < c.constant; break;
            case OpCode::Gt: order = c.x > c.constant; break;
            case OpCode::Le: order = c.x <= c.constant; break;
            case OpCode::Ge: order = c.x >= c.constant; break;
            case OpCode::Add: expected = static_cast<int64_t>(static_cast<uint64_t>(c.x) + static_cast<uint64_t>(c.constant)); break;
            case OpCode::Sub: expected = static_cast<int64_t>(static_cast<uint64_t>(c.x) - static_cast<uint64_t>(c.constant)); break;
            default: expected = static_cast<int64_t>(static_cast<uint64_t>(c.x) * static_cast<uint64_t>(c.constant)); break;
        }
        if (compare) expected = order ? 1 : 2;
        Program program;
        const uint32_t id = AddFunction(program, "id", 1, 1);
        Assembler(program.functions[id]).Op(OpCode::LoadLocal, 0).Op(OpCode::Return);
        program.main.localCount = 1;
        {
            Assembler a(program.main);
            a.Op(OpCode::LoadLocal, 0).Int(c.constant).Op(c.op);
            if (compare) {
                const size_t other = a.Jump(OpCode::JumpIfFalse);
                a.Int(1).Op(OpCode::Return);
                a.Patch(other);
                a.Int(2).Op(OpCode::Return);
            } else {
                a.Call(OpCode::Call, id, 1).Op(OpCode::Return);
            }
        }
        const std::string name = std::string(OpCodeName(static_cast<uint8_t>(c.op))) + " " + std::to_string(c.x) +
                                 " " + std::to_string(c.constant);
        VM vm(&program, nullptr);
        for (int round = 0; round < 2; ++round) {
            std::vector<Value> locals = {Value::MakeInt(c.x)};
            const ExecResult r = vm.Execute(program.main, locals);
            ASSERT_TRUE(r.ok) << name << ": " << r.error;
            EXPECT_EQ(r.value.kind, ValueKind::Int) << name;
            EXPECT_EQ(r.value.intValue, expected) << name;
        }
        EXPECT_EQ(vm.stepsExecuted, 2u * (compare ? 6u : 7u)) << name;
    }
}

// id(a op b) and id(a op 2): an argument worked out from a local and a local
// or a constant takes its own operation, wraps, and a Float takes the general
// path.
TEST(VerseVMPlan, ArgumentsWorkedOutForACallTakeTheirOwnOperation) {
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
    const struct {
        OpCode op;
        bool constantSecond;
        Value first;
        Value expected;
    } cases[] = {
        {OpCode::Add, false, Value::MakeInt(kMost), Value::MakeInt(std::numeric_limits<int64_t>::min() + 1)},
        {OpCode::Add, true, Value::MakeInt(kMost), Value::MakeInt(std::numeric_limits<int64_t>::min() + 1)},
        {OpCode::Sub, false, Value::MakeInt(5), Value::MakeInt(3)},
        {OpCode::Sub, true, Value::MakeInt(5), Value::MakeInt(3)},
        {OpCode::Mul, false, Value::MakeInt(kMost), Value::MakeInt(-2)},
        {OpCode::Mul, true, Value::MakeInt(kMost), Value::MakeInt(-2)},
        {OpCode::Add, false, Value::MakeFloat(1.5), Value::MakeFloat(3.5)},
        {OpCode::Mul, true, Value::MakeFloat(1.5), Value::MakeFloat(3.0)},
    };
    for (const auto& c : cases) {
        Program program;
        const uint32_t id = AddFunction(program, "id", 1, 1);
        Assembler(program.functions[id]).Op(OpCode::LoadLocal, 0).Op(OpCode::Return);
        program.main.localCount = 2;
        {
            Assembler a(program.main);
            a.Op(OpCode::LoadLocal, 0);
            if (c.constantSecond) a.Int(2);
            else a.Op(OpCode::LoadLocal, 1);
            a.Op(c.op).Call(OpCode::Call, id, 1).Op(OpCode::Return);
        }
        const std::string name = std::string(OpCodeName(static_cast<uint8_t>(c.op))) +
                                 (c.constantSecond ? " constant" : " local") +
                                 (c.first.kind == ValueKind::Float ? " float" : "");
        VM vm(&program, nullptr);
        // Twice: the second call goes through the remembered call site.
        for (int round = 0; round < 2; ++round) {
            std::vector<Value> locals = {c.first, Value::MakeInt(2)};
            const ExecResult r = vm.Execute(program.main, locals);
            ASSERT_TRUE(r.ok) << name << ": " << r.error;
            EXPECT_EQ(r.value.kind, c.expected.kind) << name;
            if (c.expected.kind == ValueKind::Int) EXPECT_EQ(r.value.intValue, c.expected.intValue) << name;
            else EXPECT_EQ(r.value.floatValue, c.expected.floatValue) << name;
        }
        EXPECT_EQ(vm.stepsExecuted, 2u * 7u) << name;
    }
}

// while (i < 3) { set sum = sum + i * 3 - 1; set i = i + 1 }; return sum: the
// loop's runs follow each other in one dispatch, each still counted, and a
// sum that is not an Int takes the instructions' own path on any round.
TEST(VerseVMPlan, ALoopOfIntRunsCountsAndFallsBackAsItsInstructions) {
    Chunk loop;
    loop.name = "<main>";
    loop.localCount = 2;  // i, sum
    size_t top = 0, exit = 0;
    {
        Assembler a(loop);
        a.Op(OpCode::LoadLocal, 0).Int(3).Op(OpCode::Lt);
        const size_t leave = a.Jump(OpCode::JumpIfFalse);
        a.Op(OpCode::LoadLocal, 1).Op(OpCode::LoadLocal, 0).Int(3).Op(OpCode::Mul).Op(OpCode::Add);
        a.Int(1).Op(OpCode::Sub).Op(OpCode::StoreLocal, 1);
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Add).Op(OpCode::StoreLocal, 0);
        a.Op(OpCode::Jump, top);
        exit = a.Here();
        a.Patch(leave);
        a.Op(OpCode::LoadLocal, 1).Op(OpCode::Return);
    }
    std::vector<size_t> trace;
    for (int round = 0; round < 3; ++round) {
        for (size_t o : Walk(loop, top, exit)) trace.push_back(o);
    }
    for (size_t o : Walk(loop, top, top + 10)) trace.push_back(o);  // the test that leaves
    for (size_t o : Walk(loop, exit, loop.code.size())) trace.push_back(o);
    Program program;
    program.main = loop;
    for (size_t budget = 0; budget < trace.size(); ++budget) {
        VM vm(&program, nullptr, budget);
        std::vector<Value> locals = {Value::MakeInt(0), Value::MakeInt(10)};
        const ExecResult r = vm.Execute(program.main, locals);
        EXPECT_EQ(r.error, "[<main>@" + std::to_string(trace[budget]) + "] execution step budget exceeded")
            << "budget " << budget;
        EXPECT_EQ(vm.stepsExecuted, budget + 1) << budget;
    }
    {
        VM exact(&program, nullptr, trace.size());
        std::vector<Value> locals = {Value::MakeInt(0), Value::MakeInt(10)};
        const ExecResult r = exact.Execute(program.main, locals);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.value.intValue, 16);  // 10 - 1 + 2 + 5
        EXPECT_EQ(exact.stepsExecuted, trace.size());
    }

    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const test::MainCase cases[] = {
        {"Int sum wraps", loop.code, loop.constants, {Value::MakeInt(0), Value::MakeInt(kMax)}, Value::MakeInt(kMin + 5),
         ""},
        {"Float sum", loop.code, loop.constants, {Value::MakeInt(0), Value::MakeFloat(0.5)}, Value::MakeFloat(6.5), ""},
        {"Logic sum", loop.code, loop.constants, {Value::MakeInt(0), Value::MakeLogic(true)}, {},
         "[<main>@21] arithmetic on non-numeric value"},
        // A Float counter: the test and the counter's own run fall back too.
        {"Float counter", loop.code, loop.constants, {Value::MakeFloat(1.5), Value::MakeInt(0)}, Value::MakeFloat(10.0),
         ""},
        {"String sum", loop.code, loop.constants, {Value::MakeInt(2), Value::MakeString("s")}, {},
         "[<main>@21] arithmetic on non-numeric value"},
    };
    test::RunMainCases(cases);
}

// while (i CMP bound) { set i = i +/- step }; return i, with the bound a
// constant or a local: the counter's step and the test it jumps back to count,
// stop, wrap and fall back as their instructions one by one.
TEST(VerseVMPlan, ACounterStepAndItsLoopTestCountAsTheirInstructions) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* name;
        Value start;
        Value bound;
        OpCode compare;
        bool boundConstant;
        OpCode step;
        int64_t by;
        int rounds;
        Value expected;
        bool boundFirst = false;  // the test reads the bound before the counter
    };
    const Case cases[] = {
        {"lt k", Value::MakeInt(0), Value::MakeInt(3), OpCode::Lt, true, OpCode::Add, 1, 3, Value::MakeInt(3)},
        {"lt local", Value::MakeInt(0), Value::MakeInt(3), OpCode::Lt, false, OpCode::Add, 1, 3, Value::MakeInt(3)},
        {"gt k", Value::MakeInt(3), Value::MakeInt(0), OpCode::Gt, true, OpCode::Sub, 1, 3, Value::MakeInt(0)},
        {"gt local", Value::MakeInt(3), Value::MakeInt(0), OpCode::Gt, false, OpCode::Sub, 1, 3, Value::MakeInt(0)},
        {"le k", Value::MakeInt(0), Value::MakeInt(4), OpCode::Le, true, OpCode::Add, 2, 3, Value::MakeInt(6)},
        {"le local", Value::MakeInt(0), Value::MakeInt(4), OpCode::Le, false, OpCode::Add, 2, 3, Value::MakeInt(6)},
        {"ge k", Value::MakeInt(4), Value::MakeInt(0), OpCode::Ge, true, OpCode::Sub, 2, 3, Value::MakeInt(-2)},
        {"ge local", Value::MakeInt(4), Value::MakeInt(0), OpCode::Ge, false, OpCode::Sub, 2, 3, Value::MakeInt(-2)},
        {"counter wraps", Value::MakeInt(kMax - 1), Value::MakeInt(0), OpCode::Gt, true, OpCode::Add, 1, 2,
         Value::MakeInt(kMin)},
        {"subtracting the smallest wraps", Value::MakeInt(-1), Value::MakeInt(0), OpCode::Lt, true, OpCode::Sub, kMin,
         1, Value::MakeInt(kMax)},
        // Not Ints: the test, or the step and the test, take the general path.
        {"float bound", Value::MakeInt(0), Value::MakeFloat(2.5), OpCode::Lt, false, OpCode::Add, 1, 3,
         Value::MakeInt(3)},
        {"float counter", Value::MakeFloat(0.5), Value::MakeInt(3), OpCode::Lt, true, OpCode::Add, 1, 3,
         Value::MakeFloat(3.5)},
        // The test's first load is not the counter: the step reads it apart.
        {"bound first, gt", Value::MakeInt(0), Value::MakeInt(3), OpCode::Gt, false, OpCode::Add, 1, 3,
         Value::MakeInt(3), true},
        {"bound first, le", Value::MakeInt(4), Value::MakeInt(0), OpCode::Le, false, OpCode::Sub, 2, 3,
         Value::MakeInt(-2), true},
        {"float bound first", Value::MakeInt(0), Value::MakeFloat(2.5), OpCode::Gt, false, OpCode::Add, 1, 3,
         Value::MakeInt(3), true},
    };
    for (const Case& c : cases) {
        Chunk loop;
        loop.name = "<main>";
        loop.localCount = 2;  // i, bound
        size_t exit = 0;
        {
            Assembler a(loop);
            if (c.boundFirst) {
                a.Op(OpCode::LoadLocal, 1).Op(OpCode::LoadLocal, 0);
            } else {
                a.Op(OpCode::LoadLocal, 0);
                if (c.boundConstant) a.Const(c.bound);
                else a.Op(OpCode::LoadLocal, 1);
            }
            a.Op(c.compare);
            const size_t leave = a.Jump(OpCode::JumpIfFalse);
            a.Op(OpCode::LoadLocal, 0).Int(c.by).Op(c.step).Op(OpCode::StoreLocal, 0);
            a.Op(OpCode::Jump, 0);
            exit = a.Here();
            a.Patch(leave);
            a.Op(OpCode::LoadLocal, 0).Op(OpCode::Return);
        }
        std::vector<size_t> trace;
        for (int round = 0; round < c.rounds; ++round) {
            for (size_t o : Walk(loop, 0, exit)) trace.push_back(o);
        }
        for (size_t o : Walk(loop, 0, 10)) trace.push_back(o);  // the test that leaves
        for (size_t o : Walk(loop, exit, loop.code.size())) trace.push_back(o);
        Program program;
        program.main = loop;
        for (size_t budget = 0; budget < trace.size(); ++budget) {
            VM vm(&program, nullptr, budget);
            std::vector<Value> locals = {c.start, c.bound};
            const ExecResult r = vm.Execute(program.main, locals);
            EXPECT_EQ(r.error, "[<main>@" + std::to_string(trace[budget]) + "] execution step budget exceeded")
                << c.name << ", budget " << budget;
            EXPECT_EQ(vm.stepsExecuted, budget + 1) << c.name << ", budget " << budget;
        }
        VM exact(&program, nullptr, trace.size());
        std::vector<Value> locals = {c.start, c.bound};
        const ExecResult r = exact.Execute(program.main, locals);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.value.kind, c.expected.kind) << c.name;
        EXPECT_TRUE(r.value.Equals(c.expected)) << c.name << ": " << DescribeValue(r.value);
        EXPECT_EQ(exact.stepsExecuted, trace.size()) << c.name;
    }

    // Entered at its step, a loop whose bound cannot be compared keeps the
    // stored step and fails at the test's comparison.
    Chunk loop;
    loop.name = "<main>";
    loop.localCount = 2;
    {
        Assembler a(loop);
        const size_t enter = a.Jump(OpCode::Jump);
        const size_t test = a.Here();
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 1).Op(OpCode::Lt);
        const size_t leave = a.Jump(OpCode::JumpIfFalse);
        a.Patch(enter);
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Add).Op(OpCode::StoreLocal, 0).Op(OpCode::Jump, test);
        a.Patch(leave);
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::Return);
    }
    Program program;
    program.main = loop;
    VM vm(&program, nullptr);
    std::vector<Value> locals = {Value::MakeInt(0), Value::MakeLogic(true)};
    const ExecResult r = vm.Execute(program.main, locals);
    EXPECT_EQ(r.error, "[<main>@10] comparison on non-numeric value");
    EXPECT_TRUE(locals[0].Equals(Value::MakeInt(1))) << DescribeValue(locals[0]);
    EXPECT_EQ(vm.stepsExecuted, 1u + 5 + 3);
}

// while (i * 2 CMP bound) { set i = i + 1 }; return i: a test of three loads
// that branches counts, stops and falls back as its instructions one by one.
TEST(VerseVMPlan, ALongerLoopTestCountsAndFallsBackAsItsInstructions) {
    struct Case {
        const char* name;
        Value start;
        Value bound;
        OpCode compare;
        int rounds;
        Value expected;
        const char* error;
    };
    const Case cases[] = {
        {"lt", Value::MakeInt(0), Value::MakeInt(6), OpCode::Lt, 3, Value::MakeInt(3), ""},
        {"ge", Value::MakeInt(-2), Value::MakeInt(-3), OpCode::Ge, 0, Value::MakeInt(-2), ""},
        {"float bound", Value::MakeInt(0), Value::MakeFloat(5.5), OpCode::Le, 3, Value::MakeInt(3), ""},
        {"float counter", Value::MakeFloat(0.5), Value::MakeInt(4), OpCode::Lt, 2, Value::MakeFloat(2.5), ""},
        {"logic bound", Value::MakeInt(0), Value::MakeLogic(true), OpCode::Lt, 0, {},
         "[<main>@11] comparison on non-numeric value"},
    };
    for (const Case& c : cases) {
        Chunk loop;
        loop.name = "<main>";
        loop.localCount = 2;  // i, bound
        size_t exit = 0;
        {
            Assembler a(loop);
            a.Op(OpCode::LoadLocal, 0).Int(2).Op(OpCode::Mul).Op(OpCode::LoadLocal, 1).Op(c.compare);
            const size_t leave = a.Jump(OpCode::JumpIfFalse);
            a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Add).Op(OpCode::StoreLocal, 0);
            a.Op(OpCode::Jump, 0);
            exit = a.Here();
            a.Patch(leave);
            a.Op(OpCode::LoadLocal, 0).Op(OpCode::Return);
        }
        Program program;
        program.main = loop;
        VM vm(&program, nullptr);
        std::vector<Value> locals = {c.start, c.bound};
        const ExecResult r = vm.Execute(program.main, locals);
        if (*c.error) {
            EXPECT_EQ(r.error, c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_TRUE(r.value.Equals(c.expected)) << c.name << ": " << DescribeValue(r.value);

        std::vector<size_t> trace;
        for (int round = 0; round < c.rounds; ++round) {
            for (size_t o : Walk(loop, 0, exit)) trace.push_back(o);
        }
        for (size_t o : Walk(loop, 0, 14)) trace.push_back(o);  // the test that leaves
        for (size_t o : Walk(loop, exit, loop.code.size())) trace.push_back(o);
        EXPECT_EQ(vm.stepsExecuted, trace.size()) << c.name;
        for (size_t budget = 0; budget < trace.size(); ++budget) {
            VM limited(&program, nullptr, budget);
            std::vector<Value> fresh = {c.start, c.bound};
            EXPECT_EQ(limited.Execute(program.main, fresh).error,
                      "[<main>@" + std::to_string(trace[budget]) + "] execution step budget exceeded")
                << c.name << ", budget " << budget;
            EXPECT_EQ(limited.stepsExecuted, budget + 1) << c.name << ", budget " << budget;
        }
    }
}

// Nested frames keep their locals on the value stack: pushes of a frame's
// text locals and calls that need fresh slots grow it at every depth up to
// the limit, and each frame still reads and returns its own values.
TEST(VerseVMPlan, FramesKeepTheirValuesWhileTheStackGrowsUnderThem) {
    Program program;
    // pass(s, n) = if (n < 1) s else pass(s, n - 1), with a third, unused local.
    const uint32_t pass = AddFunction(program, "pass", 2, 3);
    {
        Assembler a(program.functions[pass]);
        a.Op(OpCode::LoadLocal, 1).Int(1).Op(OpCode::Lt);
        const size_t recurse = a.Jump(OpCode::JumpIfFalse);
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::Return);
        a.Patch(recurse);
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 1).Int(1).Op(OpCode::Sub).Call(OpCode::Call, pass, 2);
        a.Op(OpCode::Return);
    }
    // swap(n, s) = if (n < 1) s else { set n = n - 1; swap(n, s) }: both
    // arguments pushed at once, and the returned local is not the first.
    const uint32_t swap = AddFunction(program, "swap", 2, 2);
    {
        Assembler a(program.functions[swap]);
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Lt);
        const size_t recurse = a.Jump(OpCode::JumpIfFalse);
        a.Op(OpCode::LoadLocal, 1).Op(OpCode::Return);
        a.Patch(recurse);
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Sub).Op(OpCode::StoreLocal, 0);
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 1).Call(OpCode::Call, swap, 2).Op(OpCode::Return);
    }
    // Callers that leave 0, 1 or 2 values beneath, so the growth meets every
    // push of a frame in turn: wrap_p(a, b) = { p values; f(a, b) }.
    const std::pair<const char*, uint32_t> callees[] = {{"pass", pass}, {"swap", swap}};
    for (const auto& [name, callee] : callees) {
        for (int pad = 0; pad < 3; ++pad) {
            Assembler a(program.functions[AddFunction(program, std::string(name) + std::to_string(pad), 2, 2)]);
            for (int i = 0; i < pad; ++i) a.Int(7);
            a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 1).Call(OpCode::Call, callee, 2).Op(OpCode::Return);
        }
    }
    const std::string text(40, 'x');  // longer than a string keeps inline
    for (int pad = 0; pad < 3; ++pad) {
        const std::string passing = "pass" + std::to_string(pad), swapping = "swap" + std::to_string(pad);
        for (int64_t n : {0, 1, 90, 200, 500}) {
            // A fresh machine's stack grows at the same depths each time.
            VM vm(&program, nullptr);
            ASSERT_TRUE(vm.RunMain().ok);
            const std::string s = text + std::to_string(n);
            ExecResult r = vm.Call(passing, {Value::MakeString(s), Value::MakeInt(n)});
            ASSERT_TRUE(r.ok) << passing << " " << n << ": " << r.error;
            EXPECT_EQ(r.value.Text(), s) << passing << " " << n;
            r = vm.Call(swapping, {Value::MakeInt(n), Value::MakeString(s)});
            ASSERT_TRUE(r.ok) << swapping << " " << n << ": " << r.error;
            EXPECT_EQ(r.value.Text(), s) << swapping << " " << n;
        }
    }
    // Past the depth limit the call fails, and the machine runs on afterwards.
    VM vm(&program, nullptr);
    ASSERT_TRUE(vm.RunMain().ok);
    EXPECT_EQ(vm.Call("pass", {Value::MakeString(text), Value::MakeInt(600)}).error,
              "[pass@28] call depth limit exceeded (512)");
    const ExecResult again = vm.Call("swap", {Value::MakeInt(3), Value::MakeString(text)});
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.value.Text(), text);
}

}  // namespace
}  // namespace zorv::verse
