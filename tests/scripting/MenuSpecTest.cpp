// Menu tables as scripts write them, turned into menu specs.

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "scripting/MenuSpec.h"
#include "tests/scripting/ScriptTestSupport.h"

namespace zorv::test {
namespace {

class MenuSpecTest : public ScriptFixture {
protected:
    // Parses the table the Lua expression yields.
    scripting::MenuSpec Parse(const std::string& expression) {
        lua_State* L = scripts.GetState();
        const int top = lua_gettop(L);
        scripting::MenuSpec spec;
        EXPECT_EQ(luaL_loadstring(L, ("return " + expression).c_str()), 0);
        EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
        scripting::ParseMenuSpec(L, lua_gettop(L), "test", spec);
        EXPECT_EQ(lua_gettop(L), top + 1) << "the parser leaves the stack as it found it";
        lua_settop(L, top);
        return spec;
    }
};

TEST_F(MenuSpecTest, Fields) {
    const scripting::MenuSpec empty = Parse("{}");
    EXPECT_EQ(empty.title, "");
    EXPECT_FLOAT_EQ(empty.backdrop, 0.6f);
    EXPECT_FALSE(empty.status || empty.back || empty.moveSound || empty.selectSound);
    EXPECT_TRUE(empty.items.empty() && empty.info.empty());

    EXPECT_FLOAT_EQ(Parse("{ backdrop = '0.9' }").backdrop, 0.9f);
    EXPECT_FLOAT_EQ(Parse("{ backdrop = true }").backdrop, 0.6f);
    EXPECT_FALSE(Parse("{ status = 5 }").status);
    EXPECT_EQ(Parse("{ status = 'Ready' }").status(), "Ready");
    EXPECT_EQ(Parse("{ title = 7 }").title, "7");

    const scripting::MenuSpec sounds = Parse("{ sounds = { move = 'm.wav', select = '' } }");
    EXPECT_TRUE(sounds.moveSound);
    EXPECT_FALSE(sounds.selectSound);
}

TEST_F(MenuSpecTest, Items) {
    const scripting::MenuSpec spec = Parse(R"({ items = {
        { 'A', function() end },
        { 'B', label = 'A2' },
        { 'C', function() end, action = 'not a function' },
        { 'D', value = 'Easy' },
        { 'E', value = 5 },
        { 'F', value = '5' },
    } })");
    ASSERT_EQ(spec.items.size(), 6u);
    EXPECT_EQ(spec.items[0].label, "A");
    EXPECT_TRUE(spec.items[0].action);
    EXPECT_EQ(spec.items[1].label, "A2");
    EXPECT_TRUE(spec.items[2].action) << "a non-function action keeps the one at position 2";
    EXPECT_EQ(spec.items[3].value(), "Easy");
    EXPECT_FALSE(spec.items[4].value);
    EXPECT_FALSE(spec.items[5].value);
}

TEST_F(MenuSpecTest, FailingCallbacksAreLoggedAndTheMenuGoesOn) {
    const scripting::MenuSpec spec = Parse("{ items = { { 'Boom', function() error('kaput') end } } }");
    spec.items[0].action();
    spec.items[0].action();
    EXPECT_EQ(Count("[Lua] menu callback: "), 2u);
    EXPECT_EQ(Count("kaput"), 2u);
}

// A menu asks its callbacks every frame: one that runs past its bounds, now and
// then or each time, is not asked again after its third overrun.
TEST_F(MenuSpecTest, ACallbackThatKeepsOverrunningIsStopped) {
    const scripting::MenuSpec spec = Parse(R"({ items = { { 'Spin', value = function()
        calls = (calls or 0) + 1
        if calls % 2 == 0 then while true do end end
        return 'fine' end } } })");
    for (int i = 0; i < 10; ++i) (void)spec.items[0].value();
    EXPECT_EQ(Count("ran past its budget of 50 million instructions"), 3u);
    EXPECT_EQ(Count("[Lua] menu callback stopped: 3 of its calls ran past their bounds"), 1u);
    lua_State* L = scripts.GetState();
    lua_getglobal(L, "calls");
    EXPECT_EQ(lua_tonumber(L, -1), 6.0) << "not called after its third overrun";
    lua_pop(L, 1);
}


// A script may hand any table: rows, info lines and texts stay within their
// bounds (a cut never splits a UTF-8 sequence) and one warning says so.
TEST_F(MenuSpecTest, OversizedMenusAreBoundedAndReported) {
    const scripting::MenuSpec spec = Parse(R"({
        title = string.rep('T', 100000),
        status = string.rep('S', 5000),
        info = (function() local t = {} for i = 1, 1000 do t[i] = 'line' .. i end return t end)(),
        items = (function() local t = {} for i = 1, 5000 do t[i] = { 'row' .. i, function() end } end return t end)(),
    })");
    EXPECT_EQ(spec.title.size(), scripting::kMaxMenuTextBytes);
    EXPECT_EQ(spec.status().size(), scripting::kMaxMenuTextBytes);
    ASSERT_EQ(spec.items.size(), static_cast<size_t>(scripting::kMaxMenuRows));
    EXPECT_EQ(spec.items.back().label, "row64");
    ASSERT_EQ(spec.info.size(), static_cast<size_t>(scripting::kMaxMenuInfoLines));
    EXPECT_EQ(spec.info.back(), "line32");
    EXPECT_EQ(Count("test: 5000 items, only the first 64 are kept"), 1u);
    EXPECT_EQ(Count("test: 1000 info lines, only the first 32 are kept"), 1u);
    EXPECT_EQ(Count("test: texts longer than 256 bytes are cut"), 1u);

    // 255 ASCII bytes then a two-byte letter: the letter would straddle the bound, so it goes.
    const scripting::MenuSpec utf8 = Parse("{ items = { { string.rep('a', 255) .. '\\195\\169' .. 'tail' } } }");
    ASSERT_EQ(utf8.items.size(), 1u);
    EXPECT_EQ(utf8.items[0].label, std::string(255, 'a'));

    // A text callback's answer is cut the same way, each time it is asked.
    const scripting::MenuSpec answer = Parse("{ items = { { 'x', value = function() return string.rep('v', 9999) end } } }");
    EXPECT_EQ(answer.items[0].value().size(), scripting::kMaxMenuTextBytes);

    const size_t reported = Count("are cut");
    const scripting::MenuSpec small = Parse("{ title = 'Pause', items = { { 'Resume', function() end } } }");
    EXPECT_EQ(small.title, "Pause");
    EXPECT_EQ(Count("are cut"), reported) << "a menu within its bounds is not reported";
}

}  // namespace
}  // namespace zorv::test
