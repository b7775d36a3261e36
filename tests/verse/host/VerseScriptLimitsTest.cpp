// Scripts that grow strings, maps and nested values, or whose natives run out
// of memory: each ends with a runtime error at its function and offset (or
// not at all), and the host goes on.

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "verse/VerseCompileSource.h"
#include "verse/VerseScriptHost.h"
#include "verse/VerseStandardLibrary.h"

namespace zorv::verse {
namespace {

class VerseScriptLimits : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardLibrary(natives, {});
        host.registry = &natives;
    }
    // Loads `source` and calls its Main.
    ExecResult RunMain(const std::string& source) {
        const LoadResult loaded = host.Load(source);
        EXPECT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors.front());
        return host.Call("Main", {});
    }
    int64_t Global(const std::string& name) {
        Value v;
        EXPECT_TRUE(host.GetGlobal(name, v)) << name;
        return v.intValue;
    }
    NativeRegistry natives;
    ScriptHost host;
};

struct GrowthCase {
    const char* name;
    const char* start;  // the text s starts with
    const char* grow;   // run `rounds` times; the global `grown` counts the finished rounds
    int rounds;
    int64_t length;  // Len of s at the end; 0 when a round fails
    int64_t grown;   // rounds finished
};

TEST_F(VerseScriptLimits, StringGrowthStopsAtTheLimitWithARuntimeError) {
    const char* toSeventeen =
        "if (grown < 19) { set s = s + s } else { set s = Replace(s, \"a\", \"aaaaaaaaaaaaaaaaa\") }";
    const char* toSixteen = "if (grown < 19) { set s = s + s } else { set s = Replace(s, \"a\", \"aaaaaaaaaaaaaaaa\") }";
    const GrowthCase cases[] = {
        {"Concatenation", "ab", "set s = s + s", 40, 0, 23},
        {"Interpolation", "ab", "set s = \"{s}{s}\"", 40, 0, 23},
        {"UpToTheLimit", "ab", "set s = s + s", 23, int64_t{1} << 24, 23},
        // 2^20 characters, then each one becomes 17 or 16.
        {"ReplacePastTheLimit", "aa", toSeventeen, 20, 0, 19},
        {"ReplaceUpToTheLimit", "aa", toSixteen, 20, int64_t{1} << 24, 20},
        // Millions of matches in one call.
        {"LargeReplace", "aa", "if (grown < 21) { set s = s + s } else { set s = Replace(s, \"a\", \"bc\") }", 22,
         int64_t{1} << 23, 22},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = "var grown: int = 0\n"
                                   "Main(): int = {\n"
                                   "    var s: string = \"" + std::string(c.start) + "\"\n"
                                   "    while (grown < " + std::to_string(c.rounds) + ") {\n"
                                   "        " + c.grow + "\n"
                                   "        set grown = grown + 1\n"
                                   "    }\n"
                                   "    return Len(s)\n"
                                   "}\n"
                                   "Small(): int = 1\n";
        const ExecResult r = RunMain(source);
        if (c.length) {
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.value.intValue, c.length);
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error.rfind("[Main@", 0), 0u) << r.error;
            EXPECT_NE(r.error.find("] string size limit exceeded (16777216 bytes)"), std::string::npos) << r.error;
        }
        EXPECT_EQ(Global("grown"), c.grown);
        const ExecResult after = host.Call("Small", {});
        EXPECT_TRUE(after.ok) << after.error;
    }
}

TEST_F(VerseScriptLimits, ReplacedTextHoldsNoOldMatch) {
    const ExecResult r = RunMain(
        "Main(): string = {\n"
        "    var s: string = \"xab\"\n"
        "    var i: int = 0\n"
        "    while (i < 18) {\n"
        "        set s = s + s\n"
        "        set i = i + 1\n"
        "    }\n"
        "    t := Replace(s, \"ab\", \"b\")\n"
        "    left := IndexOf(t, \"ab\")\n"
        "    head := Substring(t, 0, 6)\n"
        "    return \"{Len(t)} {left} {head}\"\n"
        "}\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.Text(), "524288 -1 xbxbxb");
}

// Each new key searches every key before it: the searches count, so filling a
// map in a loop ends at the budget instead of running for hours.
TEST_F(VerseScriptLimits, MapSearchesCountAgainstTheBudget) {
    const ExecResult r = RunMain(
        "var count: int = 0\n"
        "Main(): int = {\n"
        "    m := map { 0 => 0 }\n"
        "    loop {\n"
        "        set count = count + 1\n"
        "        set m[count] = count\n"
        "    }\n"
        "    return count\n"
        "}\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("] execution step budget exceeded"), std::string::npos) << r.error;
    EXPECT_GT(Global("count"), 1000);
    EXPECT_LT(Global("count"), 100000);
}

// Copies of a long string kept in a map count by their size, so the budget
// bounds the memory a script can hold, not only its instructions.
TEST_F(VerseScriptLimits, StringCopiesCountAgainstTheBudget) {
    const CompileResult compiled = CompileSource(
        "var kept: int = 0\n"
        "Main(): int = {\n"
        "    var s: string = \"abcdefghijklmnop\"\n"
        "    var i: int = 0\n"
        "    while (i < 10) {\n"
        "        set s = s + s\n"
        "        set i = i + 1\n"
        "    }\n"
        "    m := map { 0 => \"\" }\n"
        "    loop {\n"
        "        set m[kept] = s\n"
        "        set kept = kept + 1\n"
        "    }\n"
        "    return kept\n"
        "}\n",
        &natives);
    ASSERT_TRUE(compiled.Ok());
    VM vm(&compiled.program, &natives, 100000);
    ASSERT_TRUE(vm.RunMain().ok);
    const ExecResult r = vm.Call("Main", {});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("] execution step budget exceeded"), std::string::npos) << r.error;
    // A 16 KB copy costs 256 steps: a few hundred fit, not the 10000 that
    // one step each would allow.
    ASSERT_EQ(compiled.program.globalNames, std::vector<std::string>{"kept"});
    EXPECT_GT(vm.globals[0].intValue, 10);
    EXPECT_LT(vm.globals[0].intValue, 1000);
}

// A chain of objects each holding the next, far deeper than the native stack
// could walk by recursion: a reload checks it and a new module lets it go.
TEST_F(VerseScriptLimits, DeeplyNestedValuesReloadAndRelease) {
    const char* source =
        "Node := class {\n"
        "    next: []Node = []\n"
        "}\n"
        "var head: Node = Node {}\n"
        "var depth: int = 0\n"
        "Build(): int = {\n"
        "    while (depth < 100000) {\n"
        "        set head = Node { next := [head] }\n"
        "        set depth = depth + 1\n"
        "    }\n"
        "    return depth\n"
        "}\n";
    ASSERT_TRUE(host.Load(source).ok);
    const ExecResult built = host.Call("Build", {});
    ASSERT_TRUE(built.ok) << built.error;
    ASSERT_TRUE(host.Reload(source).ok);
    EXPECT_EQ(host.reloadCount, 1);
    EXPECT_EQ(Global("depth"), 100000);
    Value head;
    ASSERT_TRUE(host.GetGlobal("head", head));
    EXPECT_EQ(head.kind, ValueKind::Object);
    ASSERT_TRUE(host.Load("Main(): int = 1\n").ok);
    head = Value{};
    EXPECT_EQ(host.Call("Main", {}).value.intValue, 1);
}

TEST_F(VerseScriptLimits, NativeFailuresEndTheCallAtItsPosition) {
    natives.Register("Exhaust", {}, "int", [](const std::vector<Value>&) -> Value { throw std::bad_alloc(); });
    natives.Register("Refuse", {}, "int", [](const std::vector<Value>&) -> Value { throw NativeError("refused"); });
    const char* source =
        "var before: int = 0\n"
        "Oom(): int = {\n"
        "    set before = 1\n"
        "    return Exhaust()\n"
        "}\n"
        "Deep(): int = Oom() + 1\n"
        "No(): int = Refuse()\n"
        "Fine(): int = 7\n";
    ASSERT_TRUE(host.Load(source).ok);
    const ExecResult oom = host.Call("Deep", {});
    EXPECT_FALSE(oom.ok);
    EXPECT_EQ(oom.error.rfind("[Oom@", 0), 0u) << oom.error;
    EXPECT_NE(oom.error.find("] out of memory"), std::string::npos) << oom.error;
    EXPECT_EQ(Global("before"), 1);
    const ExecResult refused = host.Call("No", {});
    EXPECT_EQ(refused.error.rfind("[No@", 0), 0u) << refused.error;
    EXPECT_NE(refused.error.find("] refused"), std::string::npos) << refused.error;
    EXPECT_EQ(host.Call("Fine", {}).value.intValue, 7);
}

}  // namespace
}  // namespace zorv::verse
