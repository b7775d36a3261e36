// The verb table every console command reads its first word through: which
// handler a line reaches, the usage line it makes in each style, and the two
// shapes built on it (a value or "off"; a word that turns a thing on, any other off).
#include "core/ConsoleVerbs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zorv::core;

namespace {

using Words = std::vector<std::string>;

// Builds a fresh table for each call, so a test can add a guard or a bare word without affecting
// the others.
ConsoleVerbTable Table(VerbUsageStyle style) {
    ConsoleVerbTable table;
    table.command = "t.cmd";
    table.style = style;
    // Replies with the word that was reached and the remaining words, so "add two words" gives
    // "add:two words". It reads args[0] unchecked, so a bare line that runs the bare word must
    // arrive with that word filled in.
    const auto echo = [](const ConsoleVerbCall& call) { return call.args[0] + ":" + call.Rest(); };
    // "rm" carries two extra false arguments: it still runs, but it is left out of the usage lines
    // and the default help, and shows up only in the words-only help.
    table.verbs = {{"add", "<name>", echo}, {"remove", "<name>", echo}, {"rm", "", echo, false, false}, {"list", "", echo}};
    return table;
}

TEST(ConsoleVerbs, ALineReachesItsWordsHandlerAndAnyOtherTheUsageLine) {
    struct Case {
        const char* what;
        Words line;
        std::string reply;
    };
    const std::string usage = "usage: t.cmd add <name> | remove <name> | list";
    // Words match whole and by exact case, so "ad" is not taken as a short form of "add".
    const Case cases[] = {
        {"a word with the rest of the line", {"add", "two", "words"}, "add:two words"},
        {"a second form no usage line lists", {"rm", "x"}, "rm:x"},
        {"a word alone", {"list"}, "list:"},
        {"a word the table does not know", {"ad", "x"}, usage},
        {"a word's case is its own", {"ADD", "x"}, usage},
        {"a bare line", {}, usage},
    };
    const ConsoleVerbTable table = Table(VerbUsageStyle::Spaced);
    for (const Case& c : cases) EXPECT_EQ(RunConsoleVerbs(table, c.line), c.reply) << c.what;

    ConsoleVerbTable guarded = Table(VerbUsageStyle::Spaced);
    guarded.bareWord = "list";
    EXPECT_EQ(RunConsoleVerbs(guarded, {}), "list:") << "the bare word runs for a bare line";
    // The guard comes before any handler: once it returns text, that text is the reply, both for a
    // known word and for a bare line that would otherwise run "list".
    guarded.guard = [](const ConsoleVerbCall&) { return std::string("nothing to work on"); };
    EXPECT_EQ(RunConsoleVerbs(guarded, {"add", "x"}), "nothing to work on");
    EXPECT_EQ(RunConsoleVerbs(guarded, {}), "nothing to work on");
    // With false as the last argument even the known word "add" does not reach its handler; the
    // table's not-open text is returned, which Table leaves unset.
    EXPECT_EQ(RunConsoleVerbs(Table(VerbUsageStyle::Spaced), {"add"}, false), "") << "the not-open text, empty here";
}

TEST(ConsoleVerbs, TheUsageAndHelpLinesAreMadeFromTheTable) {
    // The styles differ only in brackets and in the spaces around the bar; words, arguments and
    // order come from the verb list.
    EXPECT_EQ(VerbUsage(Table(VerbUsageStyle::Spaced)), "usage: t.cmd add <name> | remove <name> | list");
    EXPECT_EQ(VerbUsage(Table(VerbUsageStyle::Bracketed)), "usage: t.cmd [add <name>|remove <name>|list]");
    EXPECT_EQ(VerbUsage(Table(VerbUsageStyle::Joined)), "usage: t.cmd add <name>|remove <name>|list");
    EXPECT_EQ(VerbHelp("Things", Table(VerbUsageStyle::Spaced)), "Things: t.cmd add <name> | remove <name> | list.");
    EXPECT_EQ(VerbHelp("Things", Table(VerbUsageStyle::Spaced), true), "Things: t.cmd add | remove | rm | list.");
}

TEST(ConsoleVerbs, AValueOrOffAndAnOnWordOrAnyOther) {
    struct Case {
        Words line;
        std::string valueOrOff;
        std::string onOrOff;
    };
    // Only the first word decides, so "off extra" is still off. An empty line is not "off": the
    // value handler runs with no words and must cope with that. "OFF" counts as a value in one
    // shape, but in the other it turns things off like any word outside the list.
    const Case cases[] = {
        {{}, "value 0", "set off"},
        {{"off"}, "off", "set off"},
        {{"off", "extra"}, "off", "set off"},
        {{"0.5"}, "value 1", "set off"},
        {{"on"}, "value 1", "set on"},
        {{"1", "mic name"}, "value 2", "set on"},
        {{"OFF"}, "value 1", "set off"},
    };
    for (const Case& c : cases) {
        const Words& args = c.line;
        // The value handler replies with the number of words, which shows that it ran and what
        // line it had to work with.
        EXPECT_EQ(RunValueOrOff(args, [] { return std::string("off"); },
                                [&args] { return "value " + std::to_string(args.size()); }),
                  c.valueOrOff)
            << JoinWords(args);
        // The words that mean "on" are passed in by the caller, and the handler is called for an
        // empty line too, with false.
        EXPECT_EQ(RunOnOrOff(args, {"on", "1"}, [](bool on) { return std::string(on ? "set on" : "set off"); }), c.onOrOff)
            << JoinWords(args);
    }
}

}  // namespace
