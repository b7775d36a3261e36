// Runs whole verse programs from fixture files through the zorv_verse_run
// driver and compares what it prints, result or error text included.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Fixture {
    const char* name;
    int exitCode;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(VerseFixturePrograms, PrintExactlyWhatIsExpected) {
    const Fixture fixtures[] = {
        {"numbers", 0},       // interpolation, display texts, division, wrap-around
        {"recursion", 0},     // recursion, 64-bit wrap, forward references
        {"classes", 0},       // inheritance, overrides, methods updating fields
        {"loops", 0},         // while, loop, for over arrays and maps, match on enums
        {"defaults", 0},      // zero values of bindings and fields without initializers
        {"ecs", 0},           // entities created, moved and destroyed in a world
        {"runtime_error", 1}, // "[chunk@pc]" runtime error after earlier output
        {"budget", 1},        // an endless loop stopped by the step budget
        {"syntax_errors", 1}, // lexer then parser diagnostics with positions
        {"type_errors", 1},   // type diagnostics in order
    };
    for (const Fixture& f : fixtures) {
        const std::string base = std::string(ZORV_TEST_FIXTURES) + "/verse/run/" + f.name;
        const std::string command = std::string(ZORV_VERSE_RUN) + " '" + base + ".verse'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr) << command;
        std::string out;
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_EQ(out, ReadFile(base + ".expected")) << f.name;
        ASSERT_TRUE(WIFEXITED(status)) << f.name;
        EXPECT_EQ(WEXITSTATUS(status), f.exitCode) << f.name;
    }
}

}  // namespace
