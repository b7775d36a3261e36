// The engine's verse module: the host it holds runs scripts whose natives reach
// the engine's world and whose prints reach the log.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/engine/Engine.h"
#include "app/verse/VerseModule.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "verse/VerseNativeRegistry.h"
#include "verse/VerseScriptHost.h"
#include "world/World.h"

namespace {

using zorv::app::Engine;

// Follows a script through its whole life: Start binds the natives to the world, Load runs the top
// level, Call runs a function and Stop takes the host away.
TEST(EngineVerse, ScriptsReachTheEngineWorldAndTheLog) {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"verse"};
    Engine engine;
    engine.SetModeForTesting(true, false, dir.Path().string());
    // The world has to be in place before Start. Without one, Start still succeeds but there is no
    // host, as the last test shows.
    engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    ASSERT_TRUE(engine.Find<zorv::app::VerseModule>()->Start(engine));
    zorv::verse::ScriptHost* host = engine.Find<zorv::app::VerseModule>()->Host();
    ASSERT_NE(host, nullptr);
    // The count is exact, so adding or removing a native means changing this number too.
    EXPECT_EQ(engine.Find<zorv::app::VerseModule>()->Natives()->Count(), 32u);

    const uint32_t before = engine.GetWorld()->GetEntityCount();
    // The first statement is at the top level and runs during Load, so the entity exists before
    // Move is called. Its variable e stays alive between Load and Call, which lets Move use it.
    ASSERT_TRUE(host->Load("e := SpawnEntity()\nMove(): float = {\n    SetPosition(e, 4.0, 0.0, 0.0)\n"
                           "    Print(\"moved\")\n    return GetPositionX(e)\n}\n")
                    .ok);
    EXPECT_EQ(engine.GetWorld()->GetEntityCount(), before + 1);
    // Move writes x and reads it back through a second native, so 4.0 proves that both reach the
    // same entity. The value is exact in binary, so plain equality is fine.
    const zorv::verse::ExecResult moved = host->Call("Move", {});
    ASSERT_TRUE(moved.ok) << moved.error;
    EXPECT_EQ(moved.value.floatValue, 4.0);
    EXPECT_TRUE(log.Contains("moved"));

    // After Stop, Host() gives null, so a host pointer fetched earlier should not be used any
    // more.
    engine.Find<zorv::app::VerseModule>()->Stop(engine);
    EXPECT_EQ(engine.Find<zorv::app::VerseModule>()->Host(), nullptr);
}

// The command loads the file and, if a function is named, calls it. Its reply is one line of text
// for success and failure alike.
TEST(EngineVerse, TheConsoleCommandLoadsAFileAndCallsAFunction) {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"verse_command"};
    Engine engine;
    engine.SetModeForTesting(true, false, dir.Path().string());
    engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    ASSERT_TRUE(engine.Find<zorv::app::VerseModule>()->Start(engine));
    zorv::verse::ScriptHost* host = engine.Find<zorv::app::VerseModule>()->Host();
    const std::string file = (dir.Path() / "answer.verse").string();
    // The unnamed stream closes at the end of this statement, so the text is complete on disk
    // before the command reads it. Bad divides by zero when it is called, not when the file is
    // loaded, so the other calls still work.
    std::ofstream(file) << "Answer(): int = 6 * 7\nWord(): string = \"hi\"\nBad(): int = 1 / 0\n";

    using zorv::app::RunVerseConsoleCommand;
    EXPECT_EQ(RunVerseConsoleCommand(host, {file, "Answer"}), "Answer => 42");
    EXPECT_EQ(RunVerseConsoleCommand(host, {file, "Word"}), "Word => \"hi\"");
    EXPECT_EQ(RunVerseConsoleCommand(host, {file}), "ok");
    const std::string failed = RunVerseConsoleCommand(host, {file, "Bad"});
    // Searching backwards from position 0 tests whether the text starts with this prefix. What
    // follows the @ is left open.
    EXPECT_EQ(failed.rfind("error: [Bad@", 0), 0u) << failed;
    EXPECT_TRUE(log.Contains("Verse script '" + file + "' failed: [Bad@")) << failed;
    EXPECT_EQ(RunVerseConsoleCommand(host, {file, "Missing"}), "error: no such function 'Missing'");
    EXPECT_EQ(RunVerseConsoleCommand(host, {}), "usage: verse <file> [function]");
    EXPECT_EQ(RunVerseConsoleCommand(nullptr, {file}), "verse unavailable");
    engine.Find<zorv::app::VerseModule>()->Stop(engine);
}

TEST(EngineVerse, WithoutAWorldNothingIsBound) {
    zorv::test::CapturedLog log;
    Engine engine;
    // A missing world is not an error: Start reports success.
    EXPECT_TRUE(engine.Find<zorv::app::VerseModule>()->Start(engine));
    EXPECT_EQ(engine.Find<zorv::app::VerseModule>()->Host(), nullptr);
}

}  // namespace
