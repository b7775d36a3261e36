// The replies of r.vrs, r.vrs.enable and r.vrs.rate and what they store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rhi/private/renderer/VrsCommands.h"

namespace zorv::test {
namespace {

// Only the support word follows the argument. The sample map and its tile counts stay the same,
// with the 12 in 8/12 being the map's 4 x 3 tiles.
TEST(VrsCommandsTest, ReportNamesTheDeviceAndTheSampleMap) {
    EXPECT_EQ(rhi::VrsReport(false), "r.vrs: device VRS=unsupported, sample map 4x3, coarse tiles=8/12");
    EXPECT_EQ(rhi::VrsReport(true), "r.vrs: device VRS=supported, sample map 4x3, coarse tiles=8/12");
}

// Support matters only for turning the feature on: without it "1" and "yes" are refused and the
// flag stays false, while "0" and a bare query still get the normal reply.
TEST(VrsCommandsTest, EnableRefusesWithoutDeviceSupport) {
    const struct {
        std::vector<std::string> args;
        bool supported, before, after;
        const char* reply;
    } cases[] = {
        {{}, false, false, false, "r.vrs.enable = 0"},
        {{"1"}, false, false, false, "r.vrs.enable: device does not support attachment VRS"},
        {{"yes"}, false, false, false, "r.vrs.enable: device does not support attachment VRS"},
        {{"0"}, false, false, false, "r.vrs.enable = 0"},
        {{"0"}, true, true, false, "r.vrs.enable = 0"},
        {{"1"}, true, false, true, "r.vrs.enable = 1"},
        {{"on"}, true, false, true, "r.vrs.enable = 1"},
        {{}, true, true, true, "r.vrs.enable = 1"},
    };
    for (const auto& c : cases) {
        // A fresh copy per row, since the command writes its result through this argument.
        bool enabled = c.before;
        const std::string arg = c.args.empty() ? "<none>" : c.args[0];
        EXPECT_EQ(rhi::VrsEnableCommand(c.args, c.supported, enabled), c.reply) << arg << " supported=" << c.supported;
        EXPECT_EQ(enabled, c.after) << arg << " supported=" << c.supported;
    }
}

// Indices 0, 1 and 2 store 0, 5 and 10. Anything else ends at index 2, even "-1", which does not
// clamp to 0, and text that is no number or too long for one.
TEST(VrsCommandsTest, RateStoresTheByteOfTheClampedIndex) {
    const struct {
        std::vector<std::string> args;
        uint32_t before, after;
        const char* reply;
    } cases[] = {
        {{}, 10, 10, "r.vrs.rate byte = 10"},
        {{}, 5, 5, "r.vrs.rate byte = 5"},
        {{"0"}, 10, 0, "r.vrs.rate = 0 (rate byte 0)"},
        {{"1"}, 10, 5, "r.vrs.rate = 1 (rate byte 5)"},
        {{"2"}, 0, 10, "r.vrs.rate = 2 (rate byte 10)"},
        {{"7"}, 0, 10, "r.vrs.rate = 2 (rate byte 10)"},
        {{"-1"}, 0, 10, "r.vrs.rate = 2 (rate byte 10)"},
        {{"abc"}, 0, 10, "r.vrs.rate = 2 (rate byte 10)"},
        {{"99999999999999999999999"}, 0, 10, "r.vrs.rate = 2 (rate byte 10)"},
    };
    for (const auto& c : cases) {
        // Rows with an argument start from a byte other than the expected one, so a command that
        // replied without storing would fail.
        uint32_t rateByte = c.before;
        const std::string arg = c.args.empty() ? "<none>" : c.args[0];
        EXPECT_EQ(rhi::VrsRateCommand(c.args, rateByte), c.reply) << arg;
        EXPECT_EQ(rateByte, c.after) << arg;
    }
}

}  // namespace
}  // namespace zorv::test
