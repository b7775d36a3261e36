/*
 * Tests how program arguments turn into named values, flags and positional words. A helper parses
 * each list into a fresh CommandLine, which the tests then query, and the last test parses twice
 * with one object to show that nothing carries over.
 */
#include "core/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using zorv::core::CommandLine;

namespace {

// Puts a program name in front, because Parse takes argv as main gets it and the first entry is no
// option.
CommandLine Parsed(std::vector<const char*> args) {
    args.insert(args.begin(), "ZorvEngine");
    CommandLine cl;
    cl.Parse(static_cast<int>(args.size()), args.data());
    return cl;
}

}  // namespace

TEST(CommandLine, OptionsFlagsAndPositionals) {
    struct Case {
        std::vector<const char*> args;
        const char* name;
        std::optional<std::string> value;
        bool flag;
    };
    const std::vector<Case> cases = {
        {{"--name=value"}, "name", "value", false},
        {{"--name"}, "name", std::nullopt, true},
        {{"--name="}, "name", "", false},
        {{"-v"}, "v", std::nullopt, true},
        {{"--v"}, "v", std::nullopt, true},
        {{"-v=2"}, "v=2", std::nullopt, true},
        {{"-v=2"}, "v", std::nullopt, false},
        {{"--a=b=c"}, "a", "b=c", false},
        {{"--x=1", "--x=2"}, "x", "2", false},
        {{"--=v"}, "", "v", false},
        {{"--"}, "", std::nullopt, true},
        {{"-"}, "", std::nullopt, true},
        {{"--name=1"}, "Name", std::nullopt, false},
    };
    // Every case asks both questions, since an option with a value is not a flag: --name= gives an
    // empty value, --name gives none but sets the flag. Only two dashes split at the equals sign,
    // so -v=2 is a flag called v=2.
    for (const Case& c : cases) {
        CommandLine cl = Parsed(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(cl.Get(c.name), c.value);
        EXPECT_EQ(cl.Has(c.name), c.flag);
    }
}

TEST(CommandLine, ProgramOnlyAndPositionals) {
    CommandLine cl = Parsed({});
    // The program name counts as an argument but is not a positional word.
    EXPECT_EQ(cl.Arguments().size(), 1u);
    EXPECT_FALSE(cl.Get("x"));
    EXPECT_FALSE(cl.Has("x"));

    CommandLine words = Parsed({"scene.json", "", "--f", "other"});
    EXPECT_EQ(words.Positional(), (std::vector<std::string>{"scene.json", "", "other"}));
}

TEST(CommandLine, SecondParseDropsEarlierState) {
    CommandLine cl = Parsed({"--a=1", "--flag"});
    // A value put in by Set is dropped by the next Parse just like a parsed one.
    cl.Set("project", "/abs/p");
    EXPECT_EQ(cl.Get("project"), "/abs/p");
    const char* argv[] = {"prog", "--b=2"};
    cl.Parse(2, argv);
    EXPECT_FALSE(cl.Get("project"));
    EXPECT_FALSE(cl.Get("a"));
    EXPECT_FALSE(cl.Has("flag"));
    EXPECT_EQ(cl.Get("b"), "2");
}
