#pragma once
// A script engine over a real world, a temporary folder for script files, the
// logger running with every line recorded, and the process-wide script state
// torn down after each test.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "scripting/ScriptContext.h"
#include "scripting/ScriptEngine.h"
#include "tests/core/TempFolder.h"
#include "world/World.h"

namespace zorv::test {

struct LoggedLine {
    uint8_t level;
    std::string category;
    std::string message;
};

class ScriptFixture : public ::testing::Test {
public:
    void SetUp() override {
        core::Logger::Initialize(folder / "Logs");
        listener = core::Logger::AddListener(
            [](uint8_t level, const char* category, const std::string& message, void* self) {
                static_cast<ScriptFixture*>(self)->lines.push_back({level, category, message});
            },
            this);
        ASSERT_TRUE(scripts.Initialize()) << scripts.GetLastError();
        scripts.SetWorld(&world);
    }
    void TearDown() override {
        scripts.Shutdown();
        core::Logger::RemoveListener(listener);
        core::Logger::Shutdown();
    }

    // Writes a script file and returns its path.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }
    uint32_t Load(const std::string& name, const std::string& text) { return scripts.LoadScript(Write(name, text)); }

    // The console's answer, or "error: " + the message.
    std::string Eval(const std::string& code) {
        std::string out;
        return scripts.EvalConsole(code, out) ? out : "error: " + out;
    }

    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const LoggedLine& line : lines) n += line.message.find(part) != std::string::npos;
        return n;
    }

    TempFolder folder{"scripting"};
    core::World world;
    scripting::ScriptEngine scripts;
    std::vector<LoggedLine> lines;
    uint32_t listener = 0;
};

}  // namespace zorv::test
