// The sandbox's bounded find, match, gmatch and gsub against LuaJIT's own
// string library on the same expressions, then the bounds: patterns that
// would backtrack for minutes, nest too deep or scan too long a subject.

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "tests/scripting/ScriptTestSupport.h"

namespace zorv::test {
namespace {

// Runs one set of Lua expressions twice, through the scripting state by Eval and through a plain
// LuaJIT state by Reference, and compares the printed results, so LuaJIT itself supplies the
// expected values. A second test loads small scripts whose matching would run far too long, calls
// their OnCreate and looks for the bound's message in the captured log. The fixture's script state
// and log lines are shared by the cases, so that loop clears the lines and unloads each script
// before the next one.
class LuaPatternTest : public ScriptFixture {
public:
    // The expression's results as the console shows them, from a plain LuaJIT state.
    static std::string Reference(const std::string& expression) {
        // A new state for each expression, so nothing one expression changes can reach the next
        // reference result.
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        // The results pass through a vararg function because select('#', ...) also counts nils,
        // which a table's length could lose. The extra parentheses around select keep just the
        // i-th value, and tostring is needed because table.concat refuses nil and booleans.
        // string.find('hello', 'l+') comes out as 3, a tab and 4.
        const std::string code = "return table.concat((function(...) local t = {} for i = 1, select('#', ...) do "
                                 "t[i] = tostring((select(i, ...))) end return t end)(" +
                                 expression + "), '\\t')";
        std::string out;
        // The second call is skipped when compiling fails. Either way exactly one value is on top:
        // the message after a failure, the joined string after success.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            out = std::string("error: ") + lua_tostring(L, -1);
        } else {
            out = lua_tostring(L, -1);
        }
        // Closing the state frees its strings, so the text has to be copied into out before this.
        lua_close(L);
        return out;
    }
};

TEST_F(LuaPatternTest, ResultsMatchLuaJITsOwnStringLibrary) {
    // Expressions that are meant to fail are wrapped in pcall, which turns the error into ordinary
    // results: false and the message. The wording of LuaJIT's errors is thereby compared too, not
    // just the fact that a call failed.
    const char* expressions[] = {
        "string.find('hello world', 'o w')",
        "string.find('hello', 'l+')",
        "string.find('a.b', '.', 1, true)",
        "string.find('a+b', '+', 1, true)",
        "string.find('abc', 'b', -1)",
        "string.find('abc', 'b', -2)",
        "string.find('abc', '', 10)",
        "string.find('abc', '')",
        "string.find('abc', 'x*', 4)",
        "string.find('aaab', 'a-b')",
        "string.find('key=val', '(%w+)=(%w+)')",
        "string.match('key = value', '(%w+)%s*=%s*(%w+)')",
        "string.match('hello', '()ll()')",
        "string.match('  trim me  ', '^%s*(.-)%s*$')",
        "string.match('f(a(b)c)d', '%b()')",
        "string.match('say \"hi\" ok', '([\"\\'])(.-)%1')",
        "string.match('2024-01-31', '^(%d+)-(%d%d)-(%d%d)$')",
        "string.match('x=[a-z]', '%[(.-)%]')",
        "string.match('abc123', '[^%a]+')",
        "string.match('a-b', '[a%-]+')",
        "string.match(']x', '[]]')",
        "string.match('hello', '^(h?)(e?)x?l')",
        "string.match('ABC', '%u+') .. string.match('a b', '%S%s%S')",
        "string.match('abc', '.-$')",
        "string.match('a$b', 'a$b')",
        "string.match('tab\\tend', '%c')",
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('abc', '%w', '%0%0')",
        "string.gsub('abc', '', '-')",
        "string.gsub('hello world', '(%w+)', '<%1>')",
        "string.gsub('hello world', '%w+', {hello = 'HI', world = false})",
        "string.gsub('1 2 3', '%d', function(d) return d * 2 end)",
        "string.gsub('1 2 3', '%d', function(d) if d == '2' then return nil end return 'x' end)",
        "string.gsub('aaa', '^a', 'b')",
        "string.gsub('aaa', 'a', 'b', 2)",
        "string.gsub('THE (quick) fox', '%f[%a]%a+', 'W')",
        "string.gsub('abc', '()', '%1')",
        "string.gsub('a,b,,c', ',', ';')",
        "string.gsub('x', 'x', '%%')",
        "string.gsub('abc', 'b', 5)",
        "(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
        "return table.concat(t, ' ') end)()",
        "(function() local n = 0 for w in string.gmatch('one two  three', '%a*') do n = n + 1 end return n end)()",
        "(function() local t = {} for p in string.gmatch('abc', '()') do t[#t + 1] = p end "
        "return table.concat(t, ',') end)()",
        "('x'):rep(3):gsub('x', 'y')",
        "pcall(string.find, 'a', '[a')",
        "pcall(string.find, 'a', '%')",
        "pcall(string.match, 'a', '%1')",
        "pcall(string.match, 'a', '(()')",
        "pcall(string.match, 'a)', 'a)')",
        "select(2, pcall(string.gsub, 'a', '.', true)):match('%(.*%)')",
        "pcall(string.gsub, 'abc', '%w', '%2')",
        "pcall(string.gsub, 'abc', '%w', function() return {} end)",
        "pcall(string.find, 'a', '%f')",
        "pcall(string.find, 'a', '%b')",
        "string.gsub('])', '().-%1[^a]b', '<%0>')",
        "string.find('abab', '(ab)%1')",
    };
    for (const char* expression : expressions) {
        SCOPED_TRACE(expression);
        const std::string expected = Reference(expression);
        // This wrapper must stay the same as the one in Reference apart from the leading return,
        // or the two sides would format their results differently.
        std::string ours = Eval(std::string("table.concat((function(...) local t = {} for i = 1, select('#', ...) do "
                                            "t[i] = tostring((select(i, ...))) end return t end)(") +
                                expression + "), '\\t')");
        EXPECT_EQ(ours, expected);
    }
}

TEST_F(LuaPatternTest, RunawayPatternsRaiseALuaError) {
    // The code is the body of an OnCreate function, and the error is a part of the one log line it
    // must cause.
    struct Runaway {
        const char* name;
        const char* code;
        const char* error;
    };
    // In the first case 24 stars share up to 24 letters with no b to end on, which is about 32
    // trillion splits from the first position alone. The plain find has no backtracking, but
    // nearly 8 million starts each compare 4000 letters before the b fails, so plain searches must
    // count steps as well. Its subject of 8e6 bytes has to stay under the length limit that 9 MiB
    // exceeds, or the wrong bound would answer.
    const Runaway cases[] = {
        {"exponential backtracking", "string.find(string.rep('a', 24), string.rep('a*', 24) .. 'b')",
         "pattern too complex: matching took more than 10 million steps"},
        {"backtracking in match", "string.match(string.rep('a', 5000), '(.-)(.-)(.-)b')", "pattern too complex"},
        {"backtracking in gsub", "string.gsub(string.rep('a', 5000), '.-.-.-b', '')", "pattern too complex"},
        {"backtracking in gmatch", "for x in string.gmatch(string.rep('a', 5000), '.-.-.-b') do end",
         "pattern too complex"},
        {"a pattern nesting too deep", "string.find(string.rep('a', 500), string.rep('a?', 500))", "it nests more than 200 levels"},
        {"too long a subject", "string.find(string.rep('a', 9 * 1024 * 1024), 'b')",
         "string too long for pattern matching"},
        {"a plain find of a long needle", "string.find(string.rep('a', 8e6), string.rep('a', 4000) .. 'b', 1, true)",
         "pattern too complex"},
        // Each call is caught, but their work counts: the budget stops the loop
        // (on a slow build the wall-clock limit may stop it first).
        {"runaway patterns in a loop",
         "local s = string.rep('a', 3000) while true do pcall(string.find, s, '.-.-.-b') end",
         "script stopped: it ran past its "},
    };
    int n = 0;
    for (const Runaway& c : cases) {
        SCOPED_TRACE(c.name);
        // Count looks at the captured lines, so those of the case before must go first.
        lines.clear();
        // Loading just builds the table with OnCreate in it; the runaway code starts at
        // CallOnCreate, so a valid id is expected even here.
        const uint32_t id = Load("runaway" + std::to_string(n++) + ".lua",
                                 std::string("return { OnCreate = function() ") + c.code + " end }");
        ASSERT_NE(id, scripting::kInvalidScriptId);
        scripts.CallOnCreate(id, kNullEntity);
        EXPECT_EQ(Count(c.error), 1u) << (lines.empty() ? "" : lines.back().message);
        scripts.UnloadScript(id);
    }
    // The lazy a- grows by one letter at a time and meets the b at 100001 on the first start, so
    // the work is about 100,000 steps, well under the 10 million allowed.
    EXPECT_EQ(Eval("string.find(string.rep('a', 100000) .. 'b', 'a-b')"), "1\t100001") << "linear work passes";
}

}  // namespace
}  // namespace zorv::test
