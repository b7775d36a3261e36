/*
 * Drives ScriptHost through loading, calling and reloading modules made from source text. Load
 * starts from the initial values, while Reload swaps the code and carries over globals that still
 * fit by name and kind. A failed attempt has to leave the running module, its globals and the
 * reload count untouched. The tests see state through GetGlobal, through the results of Call and
 * through the text that scripts print.
 */
#include "verse/VerseScriptHost.h"

#include <gtest/gtest.h>

#include "verse/VerseStandardLibrary.h"

namespace zorv::verse {
namespace {

// The common starting module. The second global begins at 9, a value that other sources here don't
// use for it, so a kept value can be told from a new initial one.
const char* kCounter =
    "var counter: int = 0\n"
    "var removed: int = 9\n"
    "bump(): int = {\n"
    "    set counter = counter + 1\n"
    "    return counter\n"
    "}\n";

// Uses EXPECT because gtest's ASSERT macros need a function returning void. On failure the test
// goes on with the value of a default Value.
int64_t GlobalInt(const ScriptHost& host, const std::string& name) {
    Value v;
    EXPECT_TRUE(host.GetGlobal(name, v)) << name;
    EXPECT_EQ(v.kind, ValueKind::Int) << name;
    return v.intValue;
}

class VerseScriptHost : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardLibrary(natives, [this](const std::string& s) { printed.push_back(s); });
        // The host keeps only the address of the registry, which is declared before it and so is
        // destroyed after it.
        host.registry = &natives;
    }
    void Bump(int times) {
        // ASSERT leaves only this helper, not the calling test, which goes on after a failed bump.
        for (int i = 0; i < times; ++i) ASSERT_TRUE(host.Call("bump", {}).ok);
    }
    NativeRegistry natives;
    std::vector<std::string> printed;
    ScriptHost host;
};

TEST_F(VerseScriptHost, CallsNeedALoadedModule) {
    ExecResult r = host.Call("bump", {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "no module loaded");
    EXPECT_EQ(r.value.kind, ValueKind::Void);
    // Starts with a value of its own to show that a failed lookup doesn't write to the output
    // argument.
    Value untouched = Value::MakeInt(4);
    EXPECT_FALSE(host.GetGlobal("counter", untouched));
    EXPECT_EQ(untouched.intValue, 4);
}

TEST_F(VerseScriptHost, ReloadKeepsGlobalsByName) {
    LoadResult first = host.Reload(kCounter);  // nothing loaded: a plain load
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(host.reloadCount, 0);
    Bump(5);

    // Covers the three cases at once: counter keeps its 5 over the initial 0, added is new and
    // starts at 7, and removed disappears. The new bump then works on the kept value: 5 + 10 = 15.
    LoadResult second = host.Reload(
        "var counter: int = 0\n"
        "var added: int = 7\n"
        "bump(): int = {\n    set counter = counter + 10\n    return counter\n}\n");
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(host.reloadCount, 1);
    EXPECT_EQ(GlobalInt(host, "counter"), 5);
    EXPECT_EQ(GlobalInt(host, "added"), 7);
    Value gone;
    EXPECT_FALSE(host.GetGlobal("removed", gone));
    EXPECT_EQ(host.Call("bump", {}).value.intValue, 15);

    // Load starts afresh and is no reload.
    ASSERT_TRUE(host.Load(kCounter).ok);
    EXPECT_EQ(GlobalInt(host, "counter"), 0);
    EXPECT_EQ(host.reloadCount, 1);
}

// A global redeclared with another type takes its new initial value: the kept
// value of the old kind would break the new code's types.
TEST_F(VerseScriptHost, ReloadRestoresOnlyGlobalsOfTheSameKind) {
    ASSERT_TRUE(host.Load(kCounter).ok);
    Bump(3);
    ASSERT_TRUE(host.Reload("var counter: string = \"fresh\"\nvar removed: int = 1\n").ok);
    Value v;
    ASSERT_TRUE(host.GetGlobal("counter", v));
    EXPECT_EQ(v.kind, ValueKind::String);
    EXPECT_EQ(v.Text(), "fresh");
    EXPECT_EQ(GlobalInt(host, "removed"), 9);

    // Objects keep only when their class is laid out the same.
    ASSERT_TRUE(host.Load("P := class { x: int = 1 }\nvar p: P = P { x := 4 }\n").ok);
    // P gains a field and is no longer the first class in the source. Two items in p show that the
    // new object was taken, as the old one held only x.
    ASSERT_TRUE(host.Reload("Q := class { y: string }\nP := class { x: int = 1\n z: int = 2 }\nvar p: P = P {}\n").ok);
    ASSERT_TRUE(host.GetGlobal("p", v));
    ASSERT_EQ(v.kind, ValueKind::Object);
    EXPECT_EQ(host.program->classes[v.classIndex].name, "P");
    EXPECT_EQ(v.items->size(), 2u);
}

TEST_F(VerseScriptHost, FailedLoadsLeaveTheModuleAsItWas) {
    ASSERT_TRUE(host.Load(kCounter).ok);
    Bump(2);

    LoadResult parse = host.Reload("var counter: int = (\n");
    EXPECT_FALSE(parse.ok);
    EXPECT_EQ(parse.errors, std::vector<std::string>{"[2:1] expected an expression, got '<eof>'"});

    LoadResult types = host.Reload("var counter: int = \"text\"\n");
    EXPECT_FALSE(types.ok);
    ASSERT_EQ(types.errors.size(), 1u);
    EXPECT_NE(types.errors[0][0], '[');  // type messages carry no position

    // This source compiles and fails only while its top level runs, after Print has already done
    // its work.
    LoadResult run = host.Reload("var counter: int = 0\nPrint(\"top\")\nz := 1 / 0\n");
    EXPECT_FALSE(run.ok);
    ASSERT_EQ(run.errors.size(), 1u);
    // The message is 18 characters long, so a match at size - 18 means that the error ends with
    // it.
    EXPECT_EQ(run.errors[0].find("] division by zero"), run.errors[0].size() - 18);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(run.errors[0].rfind("[<main>@", 0), 0u);
    EXPECT_EQ(printed, std::vector<std::string>{"top"});  // effects already had stay

    // A program past an operand's width is never loaded.
    std::string big = "var counter: int = 0\nf(): int = {\n";
    // Declares 65537 distinct locals, x0 to x65536, in a single function.
    for (int i = 0; i < 65537; ++i) big += "    x" + std::to_string(i) + " := 0\n";
    big += "    return 0\n}\n";
    LoadResult wide = host.Reload(big);
    EXPECT_FALSE(wide.ok);
    EXPECT_FALSE(wide.errors.empty());

    EXPECT_EQ(host.reloadCount, 0);
    // After all the failed reloads the counter still holds the 2 from before, and the next bump
    // gives 3, so old code and old state are both in use.
    EXPECT_EQ(GlobalInt(host, "counter"), 2);
    EXPECT_EQ(host.Call("bump", {}).value.intValue, 3);
}

TEST_F(VerseScriptHost, CallFailuresAndTheStepBudget) {
    ASSERT_TRUE(host.Load(std::string(kCounter) + "spin(): void = { loop { } }\nadd(a: int, b: int): int = a + b\n").ok);
    EXPECT_EQ(host.Call("nothing", {}).error, "no such function 'nothing'");
    EXPECT_FALSE(host.Call("add", {Value::MakeInt(1)}).ok);
    EXPECT_EQ(host.Call("add", {Value::MakeInt(2), Value::MakeInt(3)}).value.intValue, 5);

    ExecResult spin = host.Call("spin", {});
    EXPECT_FALSE(spin.ok);
    EXPECT_EQ(spin.error, "[spin@0] execution step budget exceeded");
    // The budget belongs to the loaded module, not to one call: once spin has used it up, even a
    // short function fails at its first step, until a new Load gives a full budget again.
    EXPECT_EQ(host.Call("bump", {}).error, "[bump@0] execution step budget exceeded");
    ASSERT_TRUE(host.Load(kCounter).ok);
    EXPECT_TRUE(host.Call("bump", {}).ok);
}

}  // namespace
}  // namespace zorv::verse
