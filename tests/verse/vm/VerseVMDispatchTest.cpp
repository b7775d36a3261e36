// The dispatch loop runs short Int sequences at once and nested calls in one
// loop; these pin that every instruction still counts, fails and lands exactly
// as when run one by one.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/verse/vm/VerseAssembler.h"
#include "verse/VerseVM.h"

namespace zorv::verse {
namespace {

using test::AddFunction;
using test::Assembler;

// The offset is that of the instruction that was refused, so a budget of 0 reports @0. The other
// errors in these cases give the offset just past the bytes already read.
std::string BudgetError(size_t pc) { return "[<main>@" + std::to_string(pc) + "] execution step budget exceeded"; }

// sum = sum + i * 3 - 1 for i below 3, as the compiler lays such a loop out;
// the bound is a Float so the loop test takes the general compare.
struct CountingLoop {
    // The VMs get a pointer to this program, so the CountingLoop has to outlive them.
    Program program;
    std::vector<size_t> trace;  // offsets of the instructions in the order they run
};

// Emits the loop, scans the code once for the offsets of its instructions, then writes down the
// order they run in from the known counts. The trace does not come from the VM, so it can serve as
// the expected value.
CountingLoop MakeCountingLoop() {
    CountingLoop loop;
    Chunk& main = loop.program.main;
    main.localCount = 2;
    Assembler a(main);
    // Slot 0 is i and slot 1 is sum. These four instructions take three bytes each, so they start
    // at 0, 3, 6 and 9, and the loop test starts at 12.
    a.Int(0).Op(OpCode::StoreLocal, 0).Int(0).Op(OpCode::StoreLocal, 1);
    const size_t top = a.Here();
    a.Op(OpCode::LoadLocal, 0).Float(3.0).Op(OpCode::Lt);
    const size_t exit = a.Jump(OpCode::JumpIfFalse);
    // sum is loaded first and waits under i * 3, so Add joins the two and Sub then takes 1 off the
    // whole.
    a.Op(OpCode::LoadLocal, 1).Op(OpCode::LoadLocal, 0).Int(3).Op(OpCode::Mul).Op(OpCode::Add);
    a.Int(1).Op(OpCode::Sub).Op(OpCode::StoreLocal, 1);
    a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Add).Op(OpCode::StoreLocal, 0);
    a.Op(OpCode::Jump, top);
    a.Patch(exit);
    a.Op(OpCode::LoadLocal, 1).Op(OpCode::Return);

    // Walk the code: every instruction is one opcode byte plus its operands.
    std::vector<size_t> body;
    // The step has to follow the operand size: the load at 12 leads to 15, but Lt at 18 has no
    // operands and leads to 19. A fixed step would take operand bytes for opcodes.
    for (size_t pc = top; pc < main.code.size();) {
        body.push_back(pc);
        pc += 1 + OperandBytes(main.code[pc]);
    }
    // body: the loop test (4), the body up to its Jump (13), then the exit (2).
    loop.trace = {0, 3, 6, 9};
    // One full pass is the 4 test instructions plus the 13 of the body, offsets 12 to 50. It
    // happens for i = 0, 1 and 2.
    for (int i = 0; i < 3; ++i) loop.trace.insert(loop.trace.end(), body.begin(), body.begin() + 17);
    // The fourth test finds 3 < 3 false, so its four instructions run and control goes straight to
    // the exit at body[17], offset 53.
    loop.trace.insert(loop.trace.end(), body.begin(), body.begin() + 4);
    loop.trace.insert(loop.trace.end(), body.begin() + 17, body.end());
    return loop;
}

TEST(VerseVMDispatch, EveryBudgetStopsAtTheExactInstruction) {
    const CountingLoop loop = MakeCountingLoop();
    ASSERT_EQ(loop.trace.size(), 4u + 3 * 17 + 4 + 2);
    // A budget of n lets trace[0] to trace[n - 1] run and must stop before trace[n]. For example,
    // a budget of 20 stops at the closing Jump at offset 50, and 21 stops at 12, where the second
    // pass begins.
    for (size_t budget = 0; budget < loop.trace.size(); ++budget) {
        VM vm(&loop.program, nullptr, budget);
        const ExecResult r = vm.RunMain();
        EXPECT_FALSE(r.ok) << budget;
        EXPECT_EQ(r.error, BudgetError(loop.trace[budget])) << "budget " << budget;
    }
    // The full 61 steps are just enough: the budget fails an instruction that would exceed it, not
    // the one that uses it up.
    VM exact(&loop.program, nullptr, loop.trace.size());
    const ExecResult r = exact.RunMain();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.kind, ValueKind::Int);
    EXPECT_EQ(r.value.intValue, (0 + 3 + 6) - 3);
    EXPECT_EQ(exact.stepsExecuted, loop.trace.size());
}

// Sequences the loop would run at once, fed what makes one of their
// instructions fail or take the general path.
using SequenceCase = test::MainCase;

constexpr uint8_t Op(OpCode op) { return static_cast<uint8_t>(op); }

TEST(VerseVMDispatch, RunsOfInstructionsFailAndWrapAsSingleOnes) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // Operands are two bytes with the low byte first, so 14, 0 after a jump means offset 14,
    // counted from the start of the code.
    const uint8_t LL = Op(OpCode::LoadLocal), PC = Op(OpCode::PushConst), SL = Op(OpCode::StoreLocal);
    const uint8_t Ret = Op(OpCode::Return), Jif = Op(OpCode::JumpIfFalse);
    const Value one = Value::MakeInt(1);
    // A case gives its name, code, constants, starting locals, expected value and error text.
    // Offsets in the errors are those of single steps: in "bad store slot" the load, constant and
    // Add fill bytes 0 to 6 and the store 7 to 9, hence @10, even though the sum before it was
    // fine. In "taken jump" 1 > 1 is false, so control goes to 14 and returns constant 1, which is
    // 9. In "constant on an int top" 5 - 7 leaves -2 on the stack, and -2 >= 7 gives false.
    const SequenceCase cases[] = {
        {"wraps", {LL, 0, 0, PC, 0, 0, Op(OpCode::Add), Ret}, {one}, {Value::MakeInt(kMax)}, Value::MakeInt(kMin), ""},
        {"mul of two locals",
         {LL, 0, 0, LL, 1, 0, Op(OpCode::Mul), Ret},
         {},
         {Value::MakeInt(-4), Value::MakeInt(5)},
         Value::MakeInt(-20),
         ""},
        {"bad constant", {LL, 0, 0, PC, 9, 0, Op(OpCode::Add), Ret}, {one}, {one}, {}, "[<main>@6] bad constant index"},
        {"bad second local", {LL, 0, 0, LL, 4, 0, Op(OpCode::Add), Ret}, {}, {one}, {}, "[<main>@6] bad local slot"},
        {"bad store slot", {LL, 0, 0, PC, 0, 0, Op(OpCode::Add), SL, 7, 0}, {one}, {one}, {}, "[<main>@10] bad local slot"},
        {"string operand",
         {LL, 0, 0, PC, 0, 0, Op(OpCode::Add), Ret},
         {one},
         {Value::MakeString("a")},
         {},
         "[<main>@7] arithmetic on non-numeric value"},
        {"int division by zero",
         {LL, 0, 0, PC, 0, 0, Op(OpCode::Div), Ret},
         {Value::MakeInt(0)},
         {one},
         {},
         "[<main>@7] division by zero"},
        {"float local", {LL, 0, 0, PC, 0, 0, Op(OpCode::Sub), Ret}, {one}, {Value::MakeFloat(2.5)}, Value::MakeFloat(1.5), ""},
        {"taken jump",
         {LL, 0, 0, PC, 0, 0, Op(OpCode::Gt), Jif, 14, 0, PC, 0, 0, Ret, PC, 1, 0, Ret},
         {one, Value::MakeInt(9)},
         {one},
         Value::MakeInt(9),
         ""},
        {"jump not taken",
         {LL, 0, 0, PC, 0, 0, Op(OpCode::Le), Jif, 14, 0, PC, 0, 0, Ret, PC, 1, 0, Ret},
         {one, Value::MakeInt(9)},
         {one},
         one,
         ""},
        {"truncated second", {LL, 0, 0, PC, 0}, {one}, {one}, {}, "[<main>@5] truncated instruction"},
        {"constant on an int top",
         {PC, 1, 0, PC, 0, 0, Op(OpCode::Sub), PC, 0, 0, Op(OpCode::Ge), Ret},
         {Value::MakeInt(7), Value::MakeInt(5)},
         {},
         Value::MakeLogic(false),
         ""},
        {"constant, store",
         {PC, 0, 0, PC, 1, 0, Op(OpCode::Sub), SL, 0, 0, LL, 0, 0, Ret},
         {Value::MakeInt(7), Value::MakeInt(5)},
         {Value::MakeString("old")},
         Value::MakeInt(2),
         ""},
        {"constant, bad store slot",
         {PC, 0, 0, PC, 1, 0, Op(OpCode::Sub), SL, 5, 0},
         {Value::MakeInt(7), Value::MakeInt(5)},
         {one},
         {},
         "[<main>@10] bad local slot"},
        {"constant, jump",
         {PC, 0, 0, PC, 1, 0, Op(OpCode::Lt), Jif, 14, 0, PC, 0, 0, Ret, PC, 1, 0, Ret},
         {Value::MakeInt(7), Value::MakeInt(5)},
         {},
         Value::MakeInt(5),
         ""},
        {"stored result",
         {LL, 0, 0, PC, 0, 0, Op(OpCode::Mul), SL, 1, 0, LL, 1, 0, Ret},
         {Value::MakeInt(6)},
         {Value::MakeInt(7), Value::MakeString("replaced")},
         Value::MakeInt(42),
         ""},
    };
    test::RunMainCases(cases);
}

// Runs of three to five loads, each later load joined by one of the
// operations from a local or a constant; the value is left for Return.
TEST(VerseVMDispatch, LongerRunsJoinEveryLoadByItsOperationAndSource) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // Locals A, B, C and F hold 7, -3, the largest Int and 0.5; constants K5 and K2 hold 5 and 2.
    // An expected value below can be worked out from these.
    const uint8_t A[] = {Op(OpCode::LoadLocal), 0, 0}, B[] = {Op(OpCode::LoadLocal), 1, 0};
    const uint8_t C[] = {Op(OpCode::LoadLocal), 2, 0}, F[] = {Op(OpCode::LoadLocal), 3, 0};
    const uint8_t K5[] = {Op(OpCode::PushConst), 0, 0}, K2[] = {Op(OpCode::PushConst), 1, 0};
    const uint8_t Add = Op(OpCode::Add), Sub = Op(OpCode::Sub), Mul = Op(OpCode::Mul), Ret = Op(OpCode::Return);
    const uint8_t Lt = Op(OpCode::Lt), Gt = Op(OpCode::Gt), Le = Op(OpCode::Le), Ge = Op(OpCode::Ge);
    // Instructions are three-byte loads or one-byte operations.
    auto code = [](std::initializer_list<std::vector<uint8_t>> parts) {
        // Joins the parts in the order given, so a case reads like the instruction stream. A
        // braced part such as {Sub, Ret} becomes a vector of exactly those bytes.
        std::vector<uint8_t> out;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // Taking the array by reference keeps its length of 3 in the type, so passing anything but a
    // three-byte load does not compile.
    auto L = [](const uint8_t (&load)[3]) { return std::vector<uint8_t>(load, load + 3); };
    const std::vector<Value> constants = {Value::MakeInt(5), Value::MakeInt(2)};
    const std::vector<Value> locals = {Value::MakeInt(7), Value::MakeInt(-3), Value::MakeInt(kMax),
                                       Value::MakeFloat(0.5)};
    const Value yes = Value::MakeLogic(true), no = Value::MakeLogic(false);
    // The first case is 7 * 5 - 3 - 2 = 30. Where a local or constant is loaded before the run, it
    // is the left operand: "local minus the run" is -3 - (7 * -3) = 18, not -18. "wraps" doubles
    // the largest Int to -2 and adds 5, giving 3. "ge k, equal" compares 7 - 2 with 5, the border
    // where Ge and Gt differ. The two float cases start on Ints and meet 0.5 at the last load, so
    // 7 + 2 must carry over into Float arithmetic as 9.
    const SequenceCase cases[] = {
        {"mul k, add local, sub k", code({L(A), L(K5), {Mul}, L(B), {Add}, L(K2), {Sub, Ret}}), constants, locals,
         Value::MakeInt(30), ""},
        {"local minus the run", code({L(B), L(A), L(B), {Mul, Sub, Ret}}), constants, locals, Value::MakeInt(18), ""},
        {"constant minus the run", code({L(K5), L(A), L(B), {Mul, Sub, Ret}}), constants, locals, Value::MakeInt(26),
         ""},
        {"add k, sub local", code({L(A), L(K2), {Add}, L(B), {Sub, Ret}}), constants, locals, Value::MakeInt(12), ""},
        {"add local, mul local, add k", code({L(A), L(B), {Add}, L(A), {Mul}, L(K5), {Add, Ret}}), constants, locals,
         Value::MakeInt(33), ""},
        {"wraps", code({L(C), L(K2), {Mul}, L(K5), {Add, Ret}}), constants, locals, Value::MakeInt(3), ""},
        {"five loads", code({L(A), L(K2), {Add}, L(B), {Mul}, L(K5), {Sub}, L(A), {Add, Ret}}), constants, locals,
         Value::MakeInt(-25), ""},
        {"lt k", code({L(A), L(B), {Mul}, L(K5), {Lt, Ret}}), constants, locals, yes, ""},
        {"lt local", code({L(A), L(K5), {Mul}, L(A), {Lt, Ret}}), constants, locals, no, ""},
        {"gt k", code({L(A), L(K5), {Sub}, L(K2), {Gt, Ret}}), constants, locals, no, ""},
        {"gt local", code({L(A), L(B), {Add}, L(A), {Gt, Ret}}), constants, locals, no, ""},
        {"le k", code({L(A), L(K2), {Sub}, L(K5), {Le, Ret}}), constants, locals, yes, ""},
        {"le local", code({L(B), L(B), {Mul}, L(A), {Le, Ret}}), constants, locals, no, ""},
        {"ge k", code({L(B), L(K2), {Mul}, L(K5), {Ge, Ret}}), constants, locals, no, ""},
        {"ge k, equal", code({L(A), L(K2), {Sub}, L(K5), {Ge, Ret}}), constants, locals, yes, ""},
        {"ge local", code({L(A), L(K2), {Add}, L(A), {Ge, Ret}}), constants, locals, yes, ""},
        {"local below the run", code({L(B), L(A), L(K2), {Add, Lt, Ret}}), constants, locals, yes, ""},
        {"float later", code({L(A), L(K2), {Add}, L(F), {Add, Ret}}), constants, locals, Value::MakeFloat(9.5), ""},
        {"float compared", code({L(A), L(K2), {Add}, L(F), {Lt, Ret}}), constants, locals, no, ""},
    };
    test::RunMainCases(cases);
}

// sum(n) keeps n on the stack and forty locals per call while it recurses, so
// both the value stack and the locals move while callers wait on them.
TEST(VerseVMDispatch, CallersKeepTheirValuesWhileDeepCallsGrowTheStacks) {
    Program program;
    // One parameter and forty slots: the argument takes slot 0 and the rest is there to make the
    // locals grow fast.
    const uint32_t sum = AddFunction(program, "sum", 1, 40);
    {
        Assembler a(program.functions[sum]);
        a.Op(OpCode::LoadLocal, 0).Int(0).Op(OpCode::Eq);
        const size_t recurse = a.Jump(OpCode::JumpIfFalse);
        a.Int(0).Op(OpCode::Return);
        a.Patch(recurse);
        // This n stays on the operand stack across the call below and is added to the result
        // afterwards, so a value lost while the stack grows would change the sum.
        a.Op(OpCode::LoadLocal, 0);
        // n - 1 goes through slot 39, the last one, so the far end of the frame has to be usable
        // as well.
        a.Op(OpCode::LoadLocal, 0).Int(1).Op(OpCode::Sub).Op(OpCode::StoreLocal, 39);
        a.Op(OpCode::LoadLocal, 39).Call(OpCode::Call, sum, 1);
        a.Op(OpCode::Add).Op(OpCode::Return);
    }
    VM vm(&program, nullptr);
    ASSERT_TRUE(vm.RunMain().ok);
    // 500 nested levels stay within the limit of 512 and give 125250.
    ExecResult r = vm.Call("sum", {Value::MakeInt(500)});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.intValue, 500 * 501 / 2);

    // Past the depth limit the innermost call fails; the machine stays usable.
    r = vm.Call("sum", {Value::MakeInt(600)});
    EXPECT_FALSE(r.ok);
    // The offset belongs to the caller whose Call was refused. That instruction fills bytes 30 to
    // 33, so the error says 34.
    EXPECT_EQ(r.error, "[sum@34] call depth limit exceeded (512)");
    // Works only if the failed recursion gave its frames back: 3 + 2 + 1 + 0 = 6.
    r = vm.Call("sum", {Value::MakeInt(3)});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.intValue, 6);
}

}  // namespace
}  // namespace zorv::verse
