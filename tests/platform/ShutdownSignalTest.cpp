/*
 * Raises real signals in the test process to check the shutdown flag, the remembered first signal
 * and the completion mark, then checks setting and reading environment variables. The shutdown
 * state belongs to the process, so the order of the checks matters.
 */
#include "platform/ShutdownSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/Environment.h"

namespace {

using namespace zorv::platform;

TEST(ShutdownSignal, EachTerminationSignalSetsTheFlagInsteadOfEndingTheProcess) {
    InstallShutdownSignalHandlers();
    InstallShutdownSignalHandlers();  // a second install changes nothing
    EXPECT_EQ(ShutdownSignalNumber(), 0);
    // SIGINT comes first, which is why the number checked after the loop is SIGINT although
    // SIGTERM and SIGHUP were raised later.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        ClearShutdownSignal();
        ASSERT_FALSE(IsShutdownSignalled());
        std::raise(sig);
        EXPECT_TRUE(IsShutdownSignalled()) << sig;
        std::raise(sig);  // twice is still just "set"
        EXPECT_TRUE(IsShutdownSignalled()) << sig;
    }
    ClearShutdownSignal();
    // The first signal is what the shutdown answers; clearing the flag keeps it.
    EXPECT_EQ(ShutdownSignalNumber(), SIGINT);

    EXPECT_FALSE(IsShutdownComplete());
    SetShutdownComplete();
    EXPECT_TRUE(IsShutdownComplete());
}

TEST(Environment, SetReadAndRefuseBadNames) {
    const std::string name = "ZORV_ENV_TEST_VALUE";
    EXPECT_FALSE(GetEnvironmentVariable(name).has_value());
    ASSERT_TRUE(SetEnvironmentVariable(name, "a=b c"));
    EXPECT_EQ(GetEnvironmentVariable(name), "a=b c");
    ASSERT_TRUE(SetEnvironmentVariable(name, ""));
    // A variable set to empty text still exists: the result holds "" and differs from the nullopt
    // of an unset name.
    EXPECT_EQ(GetEnvironmentVariable(name), "");
    EXPECT_FALSE(SetEnvironmentVariable("", "x"));
    EXPECT_FALSE(SetEnvironmentVariable("BAD=NAME", "x"));
    // Shows that the refused name was not split at its '=' into a variable BAD.
    EXPECT_FALSE(GetEnvironmentVariable("BAD").has_value());
}

}  // namespace
