// The console commands bound to the renderer's settings structure.

#include <gtest/gtest.h>

#include <string>

#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/RendererSettingsCommands.h"

namespace zorv::rhi {
namespace {

class SettingsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::RegisterSettingsCommands(settings, [this] { ++taaChanges; });
    }
    void TearDown() override { detail::UnregisterSettingsCommands(); }
    std::string Run(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    RendererSettings settings;
    int taaChanges = 0;
};

TEST_F(SettingsCommandsTest, BooleansGoOffOnlyForASingleZero) {
    struct Case {
        const char* line;
        const char* reply;
        bool RendererSettings::*field;
        bool stored;
    };
    const Case cases[] = {
        {"r.taa 0", "r.taa = 0", &RendererSettings::taaEnabled, false},
        {"r.taa", "r.taa = 0", &RendererSettings::taaEnabled, false},  // a query changes nothing
        {"r.taa 00", "r.taa = 1", &RendererSettings::taaEnabled, true},
        {"r.taa 0", "r.taa = 0", &RendererSettings::taaEnabled, false},
        {"r.taa false", "r.taa = 1", &RendererSettings::taaEnabled, true},
        {"r.fxaa 0", "r.fxaa = 0", &RendererSettings::fxaaEnabled, false},
        {"r.fxaa on", "r.fxaa = 1", &RendererSettings::fxaaEnabled, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.reply) << c.line;
        EXPECT_EQ(settings.*c.field, c.stored) << c.line;
    }
    EXPECT_EQ(taaChanges, 4);  // every r.taa with an argument, none for the query
}

TEST_F(SettingsCommandsTest, CascadesAreClampedAndBadNumbersLeaveTheSettingAlone) {
    struct Case {
        const char* line;
        const char* reply;
        uint32_t stored;
    };
    const Case cases[] = {
        {"r.shadow.cascades 2", "r.shadow.cascades = 2", 2},
        {"r.shadow.cascades 0", "r.shadow.cascades = 1", 1},
        {"r.shadow.cascades 9", "r.shadow.cascades = 4", 4},
        {"r.shadow.cascades", "r.shadow.cascades = 4", 4},
        {"r.shadow.cascades 99999999999", "usage: r.shadow.cascades <1..4>", 4},
        {"r.shadow.cascades many", "usage: r.shadow.cascades <1..4>", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.reply) << c.line;
        EXPECT_EQ(settings.cascadeCount, c.stored) << c.line;
    }
}

TEST_F(SettingsCommandsTest, CommandsGoWithTheirRenderer) {
    detail::UnregisterSettingsCommands();
    for (const char* name : {"r.taa", "r.fxaa", "r.shadow.cascades"}) {
        EXPECT_FALSE(core::ConsoleSystem::Instance().HasCommand(name)) << name;
    }
}

}  // namespace
}  // namespace zorv::rhi
