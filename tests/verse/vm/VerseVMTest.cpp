/*
 * Runs small hand-assembled programs on the machine and pins their results, error texts and error
 * offsets. A test fills the chunks of a Program through Assembler, runs main on a VM and reads the
 * ExecResult, where ok tells whether value or error counts. Tests about state that outlives one
 * execution, such as globals, the step budget, call depth and natives, keep their VM and use it
 * again through Call or RunMain. Expected offsets follow from instruction sizes, so a change to
 * the emitted code moves them.
 */
#include "verse/VerseVM.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/verse/vm/VerseAssembler.h"

namespace zorv::verse {
namespace {

using test::AddFunction;
using test::Assembler;

constexpr int64_t kMinInt = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxInt = std::numeric_limits<int64_t>::max();

// Builds a fresh VM for one run and drops it before returning, so nothing but the result remains.
// Tests that look at globals or stepsExecuted, or that run something afterwards, build their own
// VM instead.
ExecResult RunMainOf(const Program& program, const NativeRegistry* natives = nullptr) {
    VM vm(&program, natives);
    return vm.RunMain();
}

// One binary opcode over two constants: PushConst, PushConst, op, Return.
struct BinaryCase {
    Value left;
    Value right;
    OpCode op;
    Value expected;        // when error is empty
    const char* error;     // the whole error text otherwise
};

// Two Ints divide toward zero, so 7 / -2 is -3, and overflow wraps: the largest Int times 3 comes
// out as the largest minus 2, and the smallest divided by -1 stays itself. One Float operand makes
// the arithmetic Float, and a zero divisor fails for Floats too, -0.0 included. Add is the
// arithmetic operator here that takes two strings. Comparisons with NaN give false, except Ne.
TEST(VerseVM, BinaryOperatorsFollowTheNumericRules) {
    const double nan = std::nan("");
    // 2^53 + 1 has no exact double, so a comparison that went through double would find it equal
    // to 2^53 and fail the three cases that use this value.
    const int64_t p53 = int64_t{1} << 53;
    const BinaryCase cases[] = {
        {Value::MakeInt(7), Value::MakeInt(-2), OpCode::Div, Value::MakeInt(-3), ""},
        {Value::MakeFloat(7.0), Value::MakeInt(2), OpCode::Div, Value::MakeFloat(3.5), ""},
        {Value::MakeInt(1), Value::MakeInt(0), OpCode::Div, {}, "[<main>@7] division by zero"},
        {Value::MakeFloat(1.0), Value::MakeInt(0), OpCode::Div, {}, "[<main>@7] division by zero"},
        {Value::MakeInt(1), Value::MakeFloat(-0.0), OpCode::Div, {}, "[<main>@7] division by zero"},
        {Value::MakeInt(kMinInt), Value::MakeInt(-1), OpCode::Div, Value::MakeInt(kMinInt), ""},
        {Value::MakeInt(kMaxInt), Value::MakeInt(1), OpCode::Add, Value::MakeInt(kMinInt), ""},
        {Value::MakeInt(kMinInt), Value::MakeInt(1), OpCode::Sub, Value::MakeInt(kMaxInt), ""},
        {Value::MakeInt(kMaxInt), Value::MakeInt(3), OpCode::Mul, Value::MakeInt(kMaxInt - 2), ""},
        {Value::MakeInt(2), Value::MakeFloat(0.5), OpCode::Mul, Value::MakeFloat(1.0), ""},
        {Value::MakeString("a"), Value::MakeString("b"), OpCode::Add, Value::MakeString("ab"), ""},
        {Value::MakeString("a"), Value::MakeInt(1), OpCode::Add, {}, "[<main>@7] arithmetic on non-numeric value"},
        {Value::MakeString("a"), Value::MakeString("b"), OpCode::Sub, {}, "[<main>@7] arithmetic on non-numeric value"},
        {Value::MakeString("a"), Value::MakeString("b"), OpCode::Lt, {}, "[<main>@7] comparison on non-numeric value"},
        {Value::MakeInt(1), Value::MakeFloat(1.5), OpCode::Lt, Value::MakeLogic(true), ""},
        {Value::MakeFloat(nan), Value::MakeInt(1), OpCode::Ge, Value::MakeLogic(false), ""},
        {Value::MakeInt(2), Value::MakeInt(2), OpCode::Le, Value::MakeLogic(true), ""},
        {Value::MakeInt(3), Value::MakeInt(2), OpCode::Gt, Value::MakeLogic(true), ""},
        // Two Ints order and compare exactly, also beyond a double's precision.
        {Value::MakeInt(p53), Value::MakeInt(p53 + 1), OpCode::Lt, Value::MakeLogic(true), ""},
        {Value::MakeInt(p53 + 1), Value::MakeInt(p53), OpCode::Eq, Value::MakeLogic(false), ""},
        {Value::MakeInt(p53 + 1), Value::MakeInt(p53), OpCode::Ne, Value::MakeLogic(true), ""},
        {Value::MakeInt(1), Value::MakeFloat(1.0), OpCode::Eq, Value::MakeLogic(true), ""},
        {Value::MakeFloat(nan), Value::MakeFloat(nan), OpCode::Ne, Value::MakeLogic(true), ""},
        {Value::MakeString("x"), Value::MakeString("x"), OpCode::Eq, Value::MakeLogic(true), ""},
    };
    for (const BinaryCase& c : cases) {
        Program program;
        // The two constants take three bytes each and the operator one, which is why the errors in
        // the table say @7.
        Assembler(program.main).Const(c.left).Const(c.right).Op(c.op).Op(OpCode::Return);
        const ExecResult r = RunMainOf(program);
        const std::string label = DescribeValue(c.left) + " " + OpCodeName(static_cast<uint8_t>(c.op)) + " " +
                                  DescribeValue(c.right);
        if (*c.error) {
            EXPECT_FALSE(r.ok) << label;
            EXPECT_EQ(r.error, c.error) << label;
            // A failed run carries a Void value, so no half-computed operand reaches the caller.
            EXPECT_EQ(r.value.kind, ValueKind::Void) << label;
        } else {
            ASSERT_TRUE(r.ok) << label << ": " << r.error;
            // The kind is checked on its own, so a result of Int 1 cannot pass for an expected
            // Float 1.0, whatever Equals makes of a mixed pair.
            EXPECT_EQ(r.value.kind, c.expected.kind) << label;
            EXPECT_TRUE(r.value.Equals(c.expected)) << label << " gave " << DescribeValue(r.value);
        }
    }
}

TEST(VerseVM, UnaryOperatorsAndText) {
    struct Case { Value in; OpCode op; const char* listing; };
    const Case cases[] = {
        {Value::MakeInt(kMinInt), OpCode::Neg, "-9223372036854775808"},
        {Value::MakeFloat(0.0), OpCode::Neg, "-0.000000"},
        {Value::MakeInt(0), OpCode::Not, "true"},
        {Value::MakeString("abc"), OpCode::Not, "true"},
        {Value::MakeFloat(2.5), OpCode::ToStr, "\"2.500000\""},
        {Value::MakeLogic(false), OpCode::ToStr, "\"false\""},
    };
    for (const Case& c : cases) {
        Program program;
        Assembler(program.main).Const(c.in).Op(c.op).Op(OpCode::Return);
        const ExecResult r = RunMainOf(program);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(DescribeValue(r.value), c.listing);
    }
    Program program;
    Assembler(program.main).Str("a").Op(OpCode::Neg);
    // The constant takes bytes 0 to 2 and Neg byte 3, so the position after it is 4.
    EXPECT_EQ(RunMainOf(program).error, "[<main>@4] negation of non-numeric value");
}

// Feeds raw bytes that Assembler would not normally produce. The position has already moved past
// what was read when a fault is found, so {0, 5, 0} reports 3, and an instruction cut short
// reports the end of the code. The order of checks is pinned as well: {6, 0, 0} has neither a
// value nor a slot to store to and reports the missing value, while {3, 6, 0, 0} has a value and
// gets as far as the slot.
TEST(VerseVM, MalformedCodeFailsWithItsPosition) {
    struct Case { std::vector<uint8_t> code; const char* error; };
    const Case cases[] = {
        {{38}, "[<main>@1] unknown opcode"},
        {{3, 255}, "[<main>@2] unknown opcode"},
        {{0, 5, 0}, "[<main>@3] bad constant index"},
        {{5, 0, 0}, "[<main>@3] bad local slot"},
        {{6, 0, 0}, "[<main>@3] stack underflow on StoreLocal"},
        {{3, 6, 0, 0}, "[<main>@4] bad local slot"},
        {{7, 1, 0}, "[<main>@3] bad global index"},
        {{4}, "[<main>@1] stack underflow on Pop"},
        {{3, 9}, "[<main>@2] stack underflow on arithmetic"},
        {{3, 15}, "[<main>@2] stack underflow on compare"},
        {{23, 0, 0}, "[<main>@3] stack underflow on JumpIfFalse"},
        {{24, 0, 0}, "[<main>@3] bad class index"},
        {{27, 2, 0}, "[<main>@3] stack underflow on NewArray"},
        {{33, 0, 0, 0}, "[<main>@4] bad function index"},
        {{34, 0, 0, 0}, "[<main>@4] bad native function index"},
        {{35, 0, 0, 0}, "[<main>@4] bad method-name constant"},
        {{3, 22}, "[<main>@2] truncated instruction"},
        {{3, 33, 0, 0}, "[<main>@4] truncated instruction"},
    };
    for (const Case& c : cases) {
        Program program;
        program.main.code = c.code;
        const ExecResult r = RunMainOf(program);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
    }
}

// Running off the end of the code is a normal finish. Values still on the stack are dropped and
// not returned, and a Return that finds an empty stack gives Void instead of an underflow error.
TEST(VerseVM, EndingWithoutReturnGivesVoid) {
    Program program;
    Assembler(program.main).Int(1).Int(2);  // values left on the stack
    ExecResult r = RunMainOf(program);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value.kind, ValueKind::Void);

    Program empty;
    EXPECT_TRUE(RunMainOf(empty).ok);

    Program bare;
    Assembler(bare.main).Op(OpCode::Return);
    r = RunMainOf(bare);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value.kind, ValueKind::Void);

    Program jumpToEnd;
    // The Jump takes three bytes, so 3 is the offset just past the code. That is a legal target
    // and ends the run like falling off the end; a check that refused it would break this test.
    Assembler(jumpToEnd.main).Op(OpCode::Jump, 3);  // the target is the code size
    EXPECT_TRUE(RunMainOf(jumpToEnd).ok);
}

TEST(VerseVM, StepBudgetCountsEveryInstruction) {
    Program program;
    {
        Assembler a(program.main);
        for (int i = 0; i < 10; ++i) a.Op(OpCode::PushVoid);
        a.Op(OpCode::Halt);
    }
    const uint32_t f = AddFunction(program, "f", 0, 0);
    Assembler(program.functions[f]).Int(5).Op(OpCode::Return);

    // Ten PushVoid and the Halt make 11 steps, so Halt counts too and a budget equal to the step
    // count is enough.
    VM exact(&program, nullptr, 11);
    EXPECT_TRUE(exact.RunMain().ok);
    EXPECT_EQ(exact.stepsExecuted, 11u);
    // The spent budget carries over into calls until the next RunMain.
    ExecResult r = exact.Call("f", {});
    EXPECT_FALSE(r.ok);
    // The call is refused at offset 0 of f, before its first instruction, because main has used up
    // the 11 steps.
    EXPECT_EQ(r.error, "[f@0] execution step budget exceeded");

    VM shortBudget(&program, nullptr, 5);
    r = shortBudget.RunMain();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "[<main>@5] execution step budget exceeded");  // the sixth instruction did not run

    // 13 is the 11 steps of main plus the two of f. The first call uses up the rest, the second
    // finds nothing left, and RunMain starts the count again so that the last call passes.
    VM roomy(&program, nullptr, 13);
    ASSERT_TRUE(roomy.RunMain().ok);
    r = roomy.Call("f", {});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value.intValue, 5);
    EXPECT_FALSE(roomy.Call("f", {}).ok);
    ASSERT_TRUE(roomy.RunMain().ok);
    EXPECT_TRUE(roomy.Call("f", {}).ok);
}

// Arguments fill the slots from 0 in the order given, so Divide computes slot 0 / slot 1, and 9 /
// 2 gives 4. A wrong argument count or an unknown name is reported without a [function@offset]
// prefix, as no code has run by then; the division by zero happens inside the function and has
// one.
TEST(VerseVM, CallByNameChecksNameAndArity) {
    Program program;
    const uint32_t divide = AddFunction(program, "Divide", 2, 2);
    Assembler(program.functions[divide]).Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 1).Op(OpCode::Div).Op(
        OpCode::Return);
    VM vm(&program, nullptr);
    ASSERT_TRUE(vm.RunMain().ok);

    ExecResult r = vm.Call("Divide", {Value::MakeInt(9), Value::MakeInt(2)});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value.intValue, 4);
    EXPECT_EQ(vm.Call("Divide", {Value::MakeInt(1), Value::MakeInt(0)}).error, "[Divide@7] division by zero");
    EXPECT_EQ(vm.Call("Divide", {Value::MakeInt(1)}).error, "function 'Divide' expects 2 argument(s)");
    EXPECT_EQ(vm.Call("Missing", {}).error, "no such function 'Missing'");
}

TEST(VerseVM, RecursionWrapsAroundIn64Bits) {
    // fact(n) = n <= 1 ? 1 : n * fact(n - 1); fact(25) overflows 64 bits.
    Program program;
    const uint32_t fact = AddFunction(program, "fact", 1, 1);
    {
        Assembler a(program.functions[fact]);
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Le);
        const size_t otherwise = a.Jump(OpCode::JumpIfFalse);
        a.Int(1).Op(OpCode::Return);
        a.Patch(otherwise);
        // The first n waits on the caller's operand stack while the second becomes n - 1 and is
        // consumed as the argument, so Mul finds n and the result of the call.
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Sub).Call(OpCode::Call, fact, 1);
        a.Op(OpCode::Mul).Op(OpCode::Return);
    }
    Assembler(program.main).Int(25).Call(OpCode::Call, fact, 1).Op(OpCode::Return);
    int64_t expected = 1;
    for (int64_t i = 2; i <= 25; ++i) expected = WrapMul(expected, i);
    const ExecResult r = RunMainOf(program);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.intValue, expected);
    // The loop above relies on WrapMul, so this literal checks the wrapped 25! without it.
    EXPECT_EQ(r.value.intValue, 7034535277573963776LL);
}

// loop calls itself with no end condition. Its Call instruction fills bytes 7 to 10, so the
// refused call is reported at 11 in the innermost caller.
TEST(VerseVM, RunawayRecursionEndsAtTheDepthLimit) {
    Program program;
    const uint32_t loop = AddFunction(program, "loop", 1, 1);
    Assembler(program.functions[loop]).Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Add).Call(OpCode::Call, loop, 1).Op(
        OpCode::Return);
    Assembler(program.main).Int(0).Call(OpCode::Call, loop, 1).Op(OpCode::Return);
    VM vm(&program, nullptr);
    ExecResult r = vm.RunMain();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "[loop@11] call depth limit exceeded (512)");
    // The depth unwinds with the failure: the machine keeps working.
    r = vm.Call("loop", {Value::MakeInt(0)});
    // The same text as before shows that the second recursion went just as far as the first. With
    // frames still counted from the failed run, it would have been refused before it could reach a
    // nested Call.
    EXPECT_EQ(r.error, "[loop@11] call depth limit exceeded (512)");
}

TEST(VerseVM, FailureDeepInsideIsReturnedUnchanged) {
    Program program;
    // All three indexes are made before any body is assembled, because a names b and b names c in
    // its call instruction.
    const uint32_t a = AddFunction(program, "a", 0, 0);
    const uint32_t b = AddFunction(program, "b", 0, 0);
    const uint32_t c = AddFunction(program, "c", 0, 1);
    Assembler(program.functions[a]).Call(OpCode::Call, b, 0).Op(OpCode::Return);
    Assembler(program.functions[b]).Op(OpCode::PushVoid).Call(OpCode::Call, c, 0).Op(OpCode::Return);
    // c has one slot, so slot 3 does not exist. PushTrue takes byte 0 and the load bytes 1 to 3,
    // hence @4. The text names c alone: a and b pass the error up without adding their own
    // position.
    Assembler(program.functions[c]).Op(OpCode::PushTrue).Op(OpCode::LoadLocal, 3);
    Assembler(program.main).Call(OpCode::Call, a, 0).Op(OpCode::Return);
    EXPECT_EQ(RunMainOf(program).error, "[c@4] bad local slot");
}

// RunMain sizes the globals after globalNames and sets them to Void before main runs. A failure in
// between does not roll them back: bump stores its increment and then divides by zero, so two
// failed calls leave counter at 2.
TEST(VerseVM, GlobalsResetOnRunMainAndSurviveFailures) {
    Program program;
    program.globalNames = {"counter", "other"};
    Assembler(program.main).Int(0).Op(OpCode::StoreGlobal, 0).Op(OpCode::Halt);
    const uint32_t bump = AddFunction(program, "bump", 0, 0);
    Assembler(program.functions[bump])
        .Op(OpCode::LoadGlobal, 0).Int(1).Op(OpCode::Add).Op(OpCode::StoreGlobal, 0)
        .Op(OpCode::LoadGlobal, 0).Int(0).Op(OpCode::Div);  // fails after the store
    VM vm(&program, nullptr);
    ASSERT_TRUE(vm.RunMain().ok);
    ASSERT_EQ(vm.globals.size(), 2u);
    EXPECT_EQ(vm.globals[1].kind, ValueKind::Void);
    EXPECT_FALSE(vm.Call("bump", {}).ok);
    EXPECT_FALSE(vm.Call("bump", {}).ok);
    EXPECT_EQ(vm.globals[0].intValue, 2);
    // Written from outside the program, and main does not store to this slot, so finding Void
    // after the next RunMain proves that the reset covers all slots and not just those main
    // assigns.
    vm.globals[1] = Value::MakeString("kept");
    ASSERT_TRUE(vm.RunMain().ok);
    EXPECT_EQ(vm.globals[0].intValue, 0);
    EXPECT_EQ(vm.globals[1].kind, ValueKind::Void);
}

// Holds one Program with a class Point for a whole test. SetUp makes the class and its method, and
// Run replaces main alone, so a test can run several mains against the same class.
class VerseVMObjects : public ::testing::Test {
protected:
    void SetUp() override {
        // class Point { x, y; sum(k) = this.x + this.y + k }
        program.classes.push_back(ClassInfo{"Point", {"x", "y"}, {}});
        program.classIndexByName["Point"] = 0;
        // Two parameters for a method with one argument: the receiver takes slot 0 and k takes
        // slot 1.
        const uint32_t sum = AddFunction(program, "Point.sum", 2, 2);
        program.classes[0].methods.push_back(MethodInfo{"sum", sum});
        Assembler(program.functions[sum])
            .Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "x")
            .Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "y").Op(OpCode::Add)
            .Op(OpCode::LoadLocal, 1).Op(OpCode::Add).Op(OpCode::Return);
    }

    // main: p = Point{x: 3, y: 4}, then what `tail` emits.
    ExecResult Run(const std::function<void(Assembler&)>& tail) {
        // A new Chunk drops the code and constants of the previous Run, which would otherwise stay
        // in front of the new ones. The name and local count have to be set again with it; errors
        // are expected to start with this name.
        program.main = Chunk{};
        program.main.name = "<main>";
        program.main.localCount = 1;
        Assembler a(program.main);
        // SetField leaves the object on the stack, so the two stores can follow each other and
        // StoreLocal then saves the object itself.
        a.Op(OpCode::NewObject, 0).Int(3).Field(OpCode::SetField, "x").Int(4).Field(OpCode::SetField, "y");
        a.Op(OpCode::StoreLocal, 0);
        tail(a);
        return RunMainOf(program);
    }

    Program program;
};

TEST_F(VerseVMObjects, FieldsAndMethods) {
    ExecResult r = Run([](Assembler& a) { a.Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "y").Op(OpCode::Return); });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.intValue, 4);

    // The receiver is pushed before its argument, and the count of 1 leaves it out: 3 + 4 + 10 =
    // 17.
    r = Run([](Assembler& a) { a.Op(OpCode::LoadLocal, 0).Int(10).Method("sum", 1).Op(OpCode::Return); });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.intValue, 17);

    // A field stored through one handle shows through the other.
    r = Run([](Assembler& a) {
        // Each LoadLocal pushes another handle to the same object. The Pop discards the one that
        // SetField leaves, so the second load must see the 9 through the storage they share.
        a.Op(OpCode::LoadLocal, 0).Int(9).Field(OpCode::SetField, "x").Op(OpCode::Pop);
        a.Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "x").Op(OpCode::Return);
    });
    EXPECT_EQ(r.value.intValue, 9);
}

// The tails run after the object has been stored in slot 0, so the operand stack is empty when
// they start. That is why the last case underflows: it pushes the receiver but claims an argument
// as well. Field names match by letter case, and arrays and maps refuse names they do not know
// with texts of their own.
TEST_F(VerseVMObjects, FieldAndMethodErrors) {
    struct Case { std::function<void(Assembler&)> tail; const char* error; };
    const Case cases[] = {
        {[](Assembler& a) { a.Op(OpCode::LoadLocal, 0).Field(OpCode::GetField, "z"); },
         "object has no field 'z'"},
        {[](Assembler& a) { a.Op(OpCode::LoadLocal, 0).Int(1).Field(OpCode::SetField, "z"); },
         "object has no field 'z'"},
        {[](Assembler& a) { a.Op(OpCode::LoadLocal, 0).Method("fly", 0); }, "object has no method 'fly'"},
        {[](Assembler& a) { a.Int(1).Field(OpCode::GetField, "x"); }, "field access on a non-object value"},
        {[](Assembler& a) { a.Int(1).Int(2).Field(OpCode::SetField, "x"); }, "field set on a non-object value"},
        {[](Assembler& a) { a.Op(OpCode::NewArray, 0).Method("sum", 0); }, "method call on a non-object value"},
        {[](Assembler& a) { a.Int(1).Op(OpCode::NewArray, 1).Field(OpCode::GetField, "Size"); },
         "arrays have no field 'Size'"},
        {[](Assembler& a) { a.Op(OpCode::NewMap, 0).Field(OpCode::GetField, "size"); },
         "maps have no field 'size'"},
        {[](Assembler& a) { a.Op(OpCode::LoadLocal, 0).Method("sum", 1); }, "stack underflow on CallMethod"},
    };
    for (const Case& c : cases) {
        const ExecResult r = Run(c.tail);
        EXPECT_FALSE(r.ok);
        // Offsets depend on the length of the code that Run emits first, so the prefix and the
        // message are compared and the number between them is skipped.
        const size_t close = r.error.find("] ");
        ASSERT_NE(close, std::string::npos) << r.error;
        EXPECT_EQ(r.error.substr(0, 8), "[<main>@");
        EXPECT_EQ(r.error.substr(close + 2), c.error);
    }
}

TEST_F(VerseVMObjects, MethodRecursionHitsTheDepthLimitToo) {
    // Without arguments, and with one loaded beside the receiver (the loads
    // and the call then run as one once the site knows the method).
    struct Case {
        uint8_t args;
        const char* error;
    };
    for (const Case& c : {Case{0, "[Point.again@7] call depth limit exceeded (512)"},
                          Case{1, "[Point.again@10] call depth limit exceeded (512)"}}) {
        // The functions are cleared together with the methods, since a MethodInfo refers to its
        // function by index. The new method then gets an index that matches the emptied table in
        // both rounds.
        program.functions.clear();
        program.classes[0].methods.clear();
        // The receiver counts as a parameter and needs a slot, hence 1 + args for both numbers.
        // The extra three-byte load in the second case moves the error from 7 to 10.
        const uint32_t self = AddFunction(program, "Point.again", 1 + c.args, 1 + c.args);
        program.classes[0].methods.push_back(MethodInfo{"again", self});
        Assembler body(program.functions[self]);
        body.Op(OpCode::LoadLocal, 0);
        if (c.args == 1) body.Op(OpCode::LoadLocal, 1);
        body.Method("again", c.args).Op(OpCode::Return);
        const ExecResult r = Run([&c](Assembler& a) {
            a.Op(OpCode::LoadLocal, 0);
            if (c.args == 1) a.Int(7);
            a.Method("again", c.args);
        });
        EXPECT_EQ(r.error, c.error) << int{c.args};
    }
}

TEST(VerseVM, ArraysMapsAndIndexing) {
    struct Case {
        std::function<void(Assembler&)> code;
        const char* expected;  // listing text of the result, or the error message
        bool ok;
    };
    // Leaves [10, 20, 30] on the stack.
    auto array = [](Assembler& a) { a.Int(10).Int(20).Int(30).Op(OpCode::NewArray, 3); };
    // Leaves {"k": 1, "k": 2, 5: "five"} on the stack: both equal keys are kept.
    auto map = [](Assembler& a) { a.Str("k").Int(1).Str("k").Int(2).Int(5).Str("five").Op(OpCode::NewMap, 3); };
    // Array indexes must be Int, so 1.0 is refused, but map keys compare by value and 5.0 finds
    // the entry for 5. Looking up "k" gives 1, the first of the equal keys. IterAt with a map
    // gives the key at that position, so position 2 yields 5 and not "five". Length counts
    // entries, giving 3 for the six values that NewMap took.
    const Case cases[] = {
        {[&](Assembler& a) { array(a); a.Field(OpCode::GetField, "Length"); }, "3", true},
        {[&](Assembler& a) { array(a); a.Int(0).Op(OpCode::Index); }, "10", true},
        {[&](Assembler& a) { array(a); a.Int(3).Op(OpCode::Index); }, "array index out of bounds", false},
        {[&](Assembler& a) { array(a); a.Int(-1).Op(OpCode::Index); }, "array index out of bounds", false},
        {[&](Assembler& a) { array(a); a.Float(1.0).Op(OpCode::Index); }, "array index must be an int", false},
        {[&](Assembler& a) { array(a); a.Float(1.0).Op(OpCode::IterAt); }, "iteration index must be int", false},
        {[&](Assembler& a) { array(a); a.Int(3).Op(OpCode::IterAt); }, "iteration index out of bounds", false},
        {[&](Assembler& a) { array(a); a.Op(OpCode::ArrayLen); }, "3", true},
        {[&](Assembler& a) { map(a); a.Field(OpCode::GetField, "Length"); }, "3", true},
        {[&](Assembler& a) { map(a); a.Str("k").Op(OpCode::Index); }, "1", true},
        {[&](Assembler& a) { map(a); a.Float(5.0).Op(OpCode::Index); }, "\"five\"", true},
        {[&](Assembler& a) { map(a); a.Str("q").Op(OpCode::Index); }, "map key not found", false},
        {[&](Assembler& a) { map(a); a.Int(2).Op(OpCode::IterAt); }, "5", true},
        {[&](Assembler& a) { a.Int(1).Int(2).Op(OpCode::Index); }, "indexing a non-array / non-map value", false},
        {[&](Assembler& a) { a.Int(1).Int(2).Int(3).Op(OpCode::SetIndex); },
         "index-assign on a non-array / non-map value", false},
        {[&](Assembler& a) { a.Str("s").Op(OpCode::ArrayLen); }, "iterating a non-array / non-map value", false},
        {[&](Assembler& a) { a.Int(1).Int(0).Op(OpCode::IterAt); }, "iterating a non-array / non-map value", false},
        {[&](Assembler& a) { a.Op(OpCode::NewMap, 1); }, "stack underflow on NewMap", false},
    };
    for (const Case& c : cases) {
        Program program;
        {
            Assembler a(program.main);
            c.code(a);
            a.Op(OpCode::Return);
        }
        const ExecResult r = RunMainOf(program);
        // Stops the test on a mismatch, because the branches below read value or error according
        // to c.ok.
        ASSERT_EQ(r.ok, c.ok) << c.expected << " / " << r.error;
        if (c.ok) {
            EXPECT_EQ(DescribeValue(r.value), c.expected);
        } else {
            // Drops the prefix up to "] ", so the table holds the bare message and does not depend
            // on offsets.
            EXPECT_EQ(r.error.substr(r.error.find("] ") + 2), c.expected);
        }
    }
}

// Assigning to a key the map has replaces its value, and assigning to a new key appends an entry.
// The containers are changed through handles pushed by LoadLocal, and the locals see the changes,
// since both handles lead to the same storage.
TEST(VerseVM, SetIndexAssignsOrAppendsThroughSharedStorage) {
    // local 0 = map {1: "a"}; m[1] = "b"; m[2] = "c"; local 1 = [0]; a[0] = 7
    Program program;
    program.main.localCount = 2;
    {
        Assembler a(program.main);
        a.Int(1).Str("a").Op(OpCode::NewMap, 1).Op(OpCode::StoreLocal, 0);
        a.Op(OpCode::LoadLocal, 0).Int(1).Str("b").Op(OpCode::SetIndex);
        a.Op(OpCode::LoadLocal, 0).Int(2).Str("c").Op(OpCode::SetIndex);
        a.Int(0).Op(OpCode::NewArray, 1).Op(OpCode::StoreLocal, 1);
        a.Op(OpCode::LoadLocal, 1).Int(0).Int(7).Op(OpCode::SetIndex);
        // Packs both containers into one array so that a single Return hands them over for
        // checking.
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 1).Op(OpCode::NewArray, 2).Op(OpCode::Return);
    }
    const ExecResult r = RunMainOf(program);
    ASSERT_TRUE(r.ok) << r.error;
    const auto& pair = *r.value.items;
    const auto& entries = *pair[0].items;
    // A map keeps its entries flat, key then value, in the order they were added: 1, "b", 2, "c".
    // Four items therefore mean two entries, and show that m[1] = "b" did not add a third.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].Text(), "b");
    EXPECT_EQ(entries[2].intValue, 2);
    EXPECT_EQ(entries[3].Text(), "c");
    EXPECT_EQ((*pair[1].items)[0].intValue, 7);
}

TEST(VerseVM, ForLoopShapeVisitsEntriesAppendedDuringTheLoop) {
    // The compiled shape of `for k in m`: hidden container and counter slots,
    // the length read anew every step. The body appends key k+10 while k < 3.
    Program program;
    program.main.localCount = 4;  // 0 container, 1 counter, 2 loop variable, 3 sum
    {
        Assembler a(program.main);
        a.Int(1).Int(0).Op(OpCode::NewMap, 1).Op(OpCode::StoreLocal, 0);
        a.Int(0).Op(OpCode::StoreLocal, 1).Int(0).Op(OpCode::StoreLocal, 3);
        // Jumping back to this point, before ArrayLen, is what reads the length again. The map
        // starts with key 1; after key 11 is appended the length is 2, so the loop goes round once
        // more. Had the length been read once before the loop, the sum would be 1.
        const size_t head = a.Here();
        a.Op(OpCode::LoadLocal, 1).Op(OpCode::LoadLocal, 0).Op(OpCode::ArrayLen).Op(OpCode::Lt);
        const size_t exit = a.Jump(OpCode::JumpIfFalse);
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 1).Op(OpCode::IterAt).Op(OpCode::StoreLocal, 2);
        a.Op(OpCode::LoadLocal, 3).Op(OpCode::LoadLocal, 2).Op(OpCode::Add).Op(OpCode::StoreLocal, 3);
        a.Op(OpCode::LoadLocal, 2).Int(3).Op(OpCode::Lt);
        const size_t skip = a.Jump(OpCode::JumpIfFalse);
        // SetIndex takes container, key and value in push order. For k = 1 this adds key 11 with
        // value 0; 11 is not below 3, so nothing more is added and the loop ends.
        a.Op(OpCode::LoadLocal, 0).Op(OpCode::LoadLocal, 2).Int(10).Op(OpCode::Add).Int(0).Op(OpCode::SetIndex);
        a.Patch(skip);
        a.Op(OpCode::LoadLocal, 1).Int(1).Op(OpCode::Add).Op(OpCode::StoreLocal, 1);
        a.Op(OpCode::Jump, head);
        a.Patch(exit);
        a.Op(OpCode::LoadLocal, 3).Op(OpCode::Return);
    }
    const ExecResult r = RunMainOf(program);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.intValue, 1 + 11);  // key 1, then the appended key 11
}

// The index in CallNative is the order of registration: Abs 0, Join 1, Nothing 2. The first value
// pushed is args[0], giving "a|b". A registered native without a function can still be called and
// yields Void.
TEST(VerseVM, NativesAreCalledByIndexWithArgumentsInOrder) {
    NativeRegistry natives;
    natives.Register("Abs", {"int"}, "int", [](const std::vector<Value>& args) {
        return Value::MakeInt(WrapAbs(args.at(0).intValue));
    });
    natives.Register("Join", {"string", "string"}, "string", [](const std::vector<Value>& args) {
        return Value::MakeString(args.at(0).Text() + "|" + args.at(1).Text());
    });
    natives.Register("Nothing", {}, "void", nullptr);

    Program program;
    Assembler(program.main)
        .Str("a").Str("b").Call(OpCode::CallNative, 1, 2)
        .Int(-4).Call(OpCode::CallNative, 0, 1)
        .Call(OpCode::CallNative, 2, 0)
        .Op(OpCode::NewArray, 3).Op(OpCode::Return);
    VM vm(&program, &natives);
    ExecResult r = vm.RunMain();
    ASSERT_TRUE(r.ok) << r.error;
    const auto& results = *r.value.items;
    EXPECT_EQ(results[0].Text(), "a|b");
    EXPECT_EQ(results[1].intValue, 4);
    EXPECT_EQ(results[2].kind, ValueKind::Void);

    // Registering again swaps the behaviour under the index the program holds.
    natives.Register("Abs", {"int"}, "int", [](const std::vector<Value>&) { return Value::MakeInt(-1); });
    r = vm.RunMain();
    EXPECT_EQ((*r.value.items)[1].intValue, -1);

    VM withoutNatives(&program, nullptr);
    // Without a registry the first CallNative fails. The two strings take six bytes and the call
    // four, so the offset is 10.
    EXPECT_EQ(withoutNatives.RunMain().error, "[<main>@10] bad native function index");
    Program beyond;
    // Three natives are registered, so index 3 is the first one out of range.
    Assembler(beyond.main).Call(OpCode::CallNative, 3, 0);
    EXPECT_EQ(RunMainOf(beyond, &natives).error, "[<main>@4] bad native function index");
}

}  // namespace
}  // namespace zorv::verse

namespace zorv::verse {
namespace {

// A native that throws leaves through every execution it is nested in; the
// machine unwinds its stack and call depth and stays usable.
TEST(VerseVM, AThrowingNativeLeavesTheMachineUsable) {
    NativeRegistry natives;
    bool raise = true;
    // raise is captured by reference, so clearing it below changes the behaviour of the native
    // already registered.
    natives.Register("Boom", {}, "int", [&raise](const std::vector<Value>&) {
        if (raise) throw std::runtime_error("boom");
        return Value::MakeInt(1);
    });
    Program program;
    const uint32_t inner = AddFunction(program, "inner", 0, 0);
    // "pending" is on inner's stack, and 5 on main's, when the native throws, so there are
    // operands and frames to unwind at both levels.
    Assembler(program.functions[inner]).Str("pending").Call(OpCode::CallNative, 0, 0).Op(OpCode::Add).Op(
        OpCode::Return);
    Assembler(program.main).Int(5).Call(OpCode::Call, inner, 0).Op(OpCode::Return);
    VM vm(&program, &natives);
    // The exception reaches the caller of RunMain as it was thrown and is not turned into an
    // ExecResult.
    EXPECT_THROW(vm.RunMain(), std::runtime_error);
    raise = false;
    const ExecResult r = vm.RunMain();
    // With the throw off, the native returns 1 and Add fails on "pending" and 1. That error at
    // offset 8 shows the second run reached the Add through the nested call as if the first had
    // not happened.
    EXPECT_EQ(r.error, "[inner@8] arithmetic on non-numeric value");
}

}  // namespace
}  // namespace zorv::verse

namespace zorv::verse {
namespace {

// A native may run verse on the machine that called it: the inner execution
// works above the caller's frames, and the caller resumes where it was with its
// locals and operands intact.
TEST(VerseVM, ANativeThatRunsVerseLeavesItsCallersFramesIntact) {
    NativeRegistry natives;
    VM* machine = nullptr;
    // The native is registered before the VM exists, so it captures the pointer by reference.
    // machine must be set before RunMain, or the call goes through null.
    natives.Register("Again", {"int"}, "int", [&machine](const std::vector<Value>& args) {
        const ExecResult inner = machine->Call("twice", {Value::MakeInt(args.at(0).intValue)});
        return inner.ok ? inner.value : Value::MakeInt(-1);
    });
    Program program;
    const uint32_t twice = AddFunction(program, "twice", 1, 1);
    Assembler(program.functions[twice]).Op(OpCode::LoadLocal, 0).Int(2).Op(OpCode::Mul).Op(OpCode::Return);
    // outer(n) = n * 100 + Again(n + 1) + n, with n and the product live across the native
    const uint32_t outer = AddFunction(program, "outer", 1, 1);
    Assembler(program.functions[outer])
        .Op(OpCode::LoadLocal, 0).Int(100).Op(OpCode::Mul)
        .Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Add).Call(OpCode::CallNative, 0, 1)
        .Op(OpCode::Add).Op(OpCode::LoadLocal, 0).Op(OpCode::Add).Op(OpCode::Return);
    Assembler(program.main).Int(3).Call(OpCode::Call, outer, 1).Int(7).Call(OpCode::Call, outer, 1)
        .Op(OpCode::NewArray, 2).Op(OpCode::Return);
    VM vm(&program, &natives);
    machine = &vm;
    const ExecResult r = vm.RunMain();
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.value.items->size(), 2u);
    // For n = 3 the product 300 waits on the stack while the native runs twice(4) = 8, and n is
    // read from its slot afterwards, so damage to either would show in the sum 311.
    EXPECT_EQ((*r.value.items)[0].intValue, 300 + 8 + 3);
    EXPECT_EQ((*r.value.items)[1].intValue, 700 + 16 + 7);
    // and the machine runs on from the top level afterwards
    EXPECT_EQ(vm.Call("outer", {Value::MakeInt(1)}).value.intValue, 100 + 4 + 1);
}

// Verse that a native runs counts the frames of its callers toward the depth
// limit: a recursion that goes on through a native near the limit ends where
// a direct one would, and the frames below the failure come back intact.
TEST(VerseVM, VerseRunByANativeCountsItsCallersDepth) {
    NativeRegistry natives;
    VM* machine = nullptr;
    std::string deepestError;
    natives.Register("Down", {"int"}, "int", [&](const std::vector<Value>& args) {
        const int64_t n = args.at(0).intValue;
        // From dive(500) on, each level goes native, machine, dive: Down(501) calls dive(501),
        // which calls Down(502), and so on until the machine refuses dive(512).
        const ExecResult inner = machine->Call("dive", {Value::MakeInt(n)});
        if (!inner.ok) {
            // One level sees the failure and turns it into the value n, so the levels above it get
            // an ok result and pass 512 on unchanged. The error would be lost if it were not saved
            // here.
            deepestError = inner.error;
            return Value::MakeInt(n);
        }
        return inner.value;
    });
    Program program;
    // dive(n) = n < 500 ? dive(n + 1) : Down(n + 1); only the last few levels
    // nest on the native stack.
    const uint32_t dive = AddFunction(program, "dive", 1, 1);
    {
        Assembler a(program.functions[dive]);
        a.Op(OpCode::LoadLocal, 0).Int(500).Op(OpCode::Lt);
        const size_t throughNative = a.Jump(OpCode::JumpIfFalse);
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Add).Call(OpCode::Call, dive, 1).Op(OpCode::Return);
        a.Patch(throughNative);
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Add).Call(OpCode::CallNative, 0, 1).Op(OpCode::Return);
    }
    Assembler(program.main).Int(0).Call(OpCode::Call, dive, 1).Op(OpCode::Return);
    VM vm(&program, &natives);
    machine = &vm;
    // The second round must match the first, which it would not do if a frame used by the nested
    // executions were still counted.
    for (int run = 0; run < 2; ++run) {
        deepestError.clear();
        const ExecResult r = vm.RunMain();
        ASSERT_TRUE(r.ok) << r.error;
        // main and dive(0) to dive(511) take every frame; dive(512) finds none left.
        EXPECT_EQ(r.value.intValue, 512);
        // Offset 0 of dive and not the offset of a Call, because the refused execution was started
        // by a native through VM::Call.
        EXPECT_EQ(deepestError, "[dive@0] call depth limit exceeded (512)");
    }
}

// Calls at one depth reuse their slots: each call still starts with every slot
// the arguments do not fill at Void.
TEST(VerseVM, EveryCallStartsWithVoidLocals) {
    Program program;
    // One parameter but two slots, so slot 1 is the one the argument does not fill.
    const uint32_t g = AddFunction(program, "g", 1, 2);
    // return the incoming slot 1, then leave the argument in it
    Assembler(program.functions[g]).Op(OpCode::LoadLocal, 1).Op(OpCode::LoadLocal, 0).Op(OpCode::StoreLocal, 1).Op(
        OpCode::Return);
    // The calls leave an Int, a string and an array behind in the same slot. Were it not cleared,
    // the second call would return 5, the third "text" and the fourth the empty array.
    Assembler(program.main)
        .Int(5).Call(OpCode::Call, g, 1)
        .Str("text").Call(OpCode::Call, g, 1)
        .Op(OpCode::NewArray, 0).Call(OpCode::Call, g, 1)
        .Int(6).Call(OpCode::Call, g, 1)
        .Op(OpCode::NewArray, 4).Op(OpCode::Return);
    const ExecResult r = RunMainOf(program);
    ASSERT_TRUE(r.ok) << r.error;
    for (const Value& v : *r.value.items) EXPECT_EQ(v.kind, ValueKind::Void) << DescribeValue(v);
}

}  // namespace
}  // namespace zorv::verse
