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

}  // namespace
}  // namespace zorv::test
