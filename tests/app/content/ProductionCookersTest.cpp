/*
 * Checks the text for a set of cook formats, and that registering the production cookers picks up
 * the formats requested on the command line. The order matters: the options are parsed, then the
 * hooks installed, then the cookers registered, which logs the formats found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/EngineOptions.h"
#include "app/content/ProductionCookers.h"
#include "asset/AssetCommandlets.h"
#include "core/CommandLine.h"
#include "tests/core/CapturedLog.h"

namespace {

using namespace zorv::app;

EngineOptions Read(std::vector<std::string> args) {
    args.insert(args.begin(), "ZorvEngine");
    std::vector<const char*> argv;
    // The pointers hold only while the strings stay put, so the program's name is inserted before
    // this loop.
    for (const std::string& a : args) argv.push_back(a.c_str());
    zorv::core::CommandLine commandLine;
    commandLine.Parse(static_cast<int>(argv.size()), argv.data());
    return ReadEngineOptions(commandLine);
}

TEST(ProductionCookers, RegistrationReadsTheRequestedTextureFormats) {
    EXPECT_EQ(CookFormatListText(0), "verbatim copy only");
    EXPECT_EQ(CookFormatListText(CookTexture_BC7 | CookTexture_ETC2), "BC7 DDS,ETC2 KTX2");
    // 7 sets all three format bits; the names come out in a fixed order.
    EXPECT_EQ(CookFormatListText(7), "BC7 DDS,ASTC KTX2,ETC2 KTX2");

    zorv::test::CapturedLog log;
    ASSERT_TRUE(ParseCookOptions(Read({"--cook-textures=etc2"})));
    InstallProductionCookerHooks();
    zorv::asset::InstallProductionCookers();
    zorv::asset::InstallProductionCookers();
    int registered = 0;
    for (const auto& line : log.Lines()) {
        EXPECT_NE(line.level, 3) << "every format is available: " << line.message;
        if (line.message.starts_with("Production cookers registered")) {
            ++registered;
            EXPECT_EQ(line.message, "Production cookers registered (textures: ETC2 KTX2, models: ZMSH)");
        }
    }
    EXPECT_EQ(registered, 1) << "registration runs once per process";
    EXPECT_EQ(GetAvailableCookFormats(), 7u);
    // Hooks and options are shared by the process, so they are emptied and reset for later tests.
    zorv::asset::SetProductionCookerHooks({});
    GetCookOptions() = CookOptions{};
}

}  // namespace
