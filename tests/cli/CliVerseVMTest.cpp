// Verse programs run by the built programs' verse command: recursion, Int
// loops, method calls on objects, walks over lists and maps, enums and match
// give their results, the world's entities are made, moved, read and destroyed
// through the ECS natives, type errors come back without positions, and
// runaway recursion and endless loops in nested calls end at their bounds
// while the frames go on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/HostileRun.h"
#include "tests/cli/hostile/VerseCases.h"

namespace {

using namespace zorv::test;

// The naive double recursion makes 21891 calls of fib for n = 20, yet nests only about twenty
// deep, far below the 512 depth limit, so the row tests call and return rather than the bound. The
// result is 6765.
const char* kFib = R"(fib(n: int): int = {
    if (n < 2) { return n }
    return fib(n - 1) + fib(n - 2)
}
Main(): int = fib(20)
)";

// The sum is 3 * (0 + 1 + ... + 99999) - 100000 = 14999850000 - 100000 = 14999750000. That does
// not fit in 32 bits, so a narrower Int would also show up here as a wrong result.
const char* kLoop = R"(Main(): int = {
    var i: int = 0
    var sum: int = 0
    while (i < 100000) {
        set sum = sum + i * 3 - 1
        set i = i + 1
    }
    return sum
}
)";

// One Acc object keeps its total across 10000 method calls: each round adds 1 + ... + 10 = 55, and
// 1000 rounds give 55000. The value is checked both through string interpolation and as the result
// of Main.
const char* kMethods = R"(Acc := class {
    total: int = 0
    add(v: int): int = {
        set total = total + v
        return total
    }
}
Main(): int = {
    xs := [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
    a := Acc {}
    var round: int = 0
    while (round < 1000) {
        for (x : xs) { a.add(x) }
        set round = round + 1
    }
    Print("total {a.total} after {round} rounds")
    return a.total
}
)";

// There is no base case, so only the call depth limit can end this program.
const char* kRunaway = R"(down(n: int): int = down(n + 1)
Main(): int = down(0)
)";

// The loop has no exit and sits inside a method called from Main, so the step budget has to stop a
// nested frame. The expected error names Spinner.spin, the frame that was running, and not Main.
const char* kEndless = R"(Spinner := class {
    turns: int = 0
    spin(): int = {
        loop { set turns = turns + 1 }
        return turns
    }
}
Main(): int = {
    s := Spinner {}
    return s.spin()
}
)";

// This has the same loop body as kLoop but no condition, so it runs in Main until the step budget
// is spent.
const char* kEndlessSum = R"(Main(): int = {
    var i: int = 0
    var sum: int = 0
    loop {
        set sum = sum + i * 3 - 1
        set i = i + 1
    }
    return sum
}
)";

// Walking a map yields its keys, so the sum looks up each value: 31 + 27 + 40 = 98. The key "dee"
// is added after the walk, which is why Length is 4 while total stays 98. Blue has no arm of its
// own and takes the else arm.
const char* kEnumsAndMaps = R"(Color := enum { Red, Green, Blue }
name(c: Color): string = {
    match (c) {
        Color.Red => { return "red" }
        Color.Green => { return "green" }
        else => { return "other" }
    }
    return "none"
}
Main(): int = {
    ages := map { "ann" => 31, "bob" => 27, "cy" => 40 }
    var total: int = 0
    for (k : ages) { set total = total + ages[k] }
    set ages["dee"] = 2
    d := ages["dee"]
    Print("{name(Color.Red)} {name(Color.Green)} {name(Color.Blue)} keys {ages.Length} total {total} dee {d}")
    return total
}
)";

// Counts are taken relative to before, so entities already in the world do not change the expected
// 1 after the spawn and 0 after the destroy. The handle e is used once more after DestroyEntity,
// to check that IsAlive then answers false.
const char* kEntities = R"(Main(): int = {
    before := EntityCount()
    e := SpawnEntity()
    SetPosition(e, 1.5, 2.0, -3.0)
    Print("at {GetPositionX(e)} {GetPositionY(e)} {GetPositionZ(e)} alive {IsAlive(e)} count {EntityCount() - before}")
    DestroyEntity(e)
    Print("destroyed alive {IsAlive(e)} count {EntityCount() - before}")
    return EntityCount() - before
}
)";

// Two separate mistakes in one program: both must be reported, joined by "; " in a single message,
// so checking may not end at the first.
const char* kTypeErrors = R"(Main(): int = {
    x: int = "seven"
    return x + Missing
}
)";

std::vector<HostileCase> Cases() {
    // Failing programs are expected twice in the log, once as a [Verse] line and once as the reply
    // to the --exec command. The script name given to each row is repeated in its expected lines,
    // so rename both together.
    return {
        VerseRow("Recursion", ZORV_ENGINE_EXE, "Fib.verse", kFib, {"[App] --exec: verse Fib.verse Main -> Main => 6765"}),
        VerseRow("IntLoop", ZORV_ENGINE_EXE, "Loop.verse", kLoop,
                 {"[App] --exec: verse Loop.verse Main -> Main => 14999750000"}),
        VerseRow("MethodsAndLists", ZORV_ENGINE_EXE, "Methods.verse", kMethods,
                 {"[Verse] total 55000 after 1000 rounds", "[App] --exec: verse Methods.verse Main -> Main => 55000"}),
        VerseRow("MethodsAndListsServer", ZORV_SERVER_EXE, "Methods.verse", kMethods,
                 {"[Verse] total 55000 after 1000 rounds", "[App] --exec: verse Methods.verse Main -> Main => 55000"}),
        VerseRow("EnumsMapsAndMatch", ZORV_ENGINE_EXE, "Shapes.verse", kEnumsAndMaps,
                 {"[Verse] red green other keys 4 total 98 dee 2", "[App] --exec: verse Shapes.verse Main -> Main => 98"}),
        VerseRow("WorldEntitiesServer", ZORV_SERVER_EXE, "World.verse", kEntities,
                 {"[Verse] at 1.500000 2.000000 -3.000000 alive true count 1", "[Verse] destroyed alive false count 0",
                  "[App] --exec: verse World.verse Main -> Main => 0"}),
        VerseRow("TypeErrors", ZORV_ENGINE_EXE, "Typed.verse", kTypeErrors,
                 {"[Verse] Verse script 'Typed.verse' failed: cannot initialize 'x' of type int with string; undeclared "
                  "identifier 'Missing'",
                  "[App] --exec: verse Typed.verse Main -> error: cannot initialize 'x' of type int with string; "
                  "undeclared identifier 'Missing'"}),
        VerseRow("RunawayRecursion", ZORV_ENGINE_EXE, "Down.verse", kRunaway,
                 {"[Verse] Verse script 'Down.verse' failed: [down@11] call depth limit exceeded (512)",
                  "[App] --exec: verse Down.verse Main -> error: [down@11] call depth limit exceeded (512)"}),
        VerseRow("EndlessLoopInAMethod", ZORV_ENGINE_EXE, "Spin.verse", kEndless,
                 {"[Verse] Verse script 'Spin.verse' failed: [Spinner.spin@3] execution step budget exceeded",
                  "[App] --exec: verse Spin.verse Main -> error: [Spinner.spin@3] execution step budget exceeded"}),
        // The budget runs out inside a run of Int instructions: it stops at the exact one.
        VerseRow("EndlessIntLoop", ZORV_ENGINE_EXE, "Sum.verse", kEndlessSum,
                 {"[Verse] Verse script 'Sum.verse' failed: [Main@23] execution step budget exceeded",
                  "[App] --exec: verse Sum.verse Main -> error: [Main@23] execution step budget exceeded"}),
    };
}

class CliVerseVM : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliVerseVM, ProgramsGiveTheirResultsAndStopAtTheirBounds) { RunHostileCase(GetParam(), false); }

// The row name becomes the suffix of the test name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Programs, CliVerseVM, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
