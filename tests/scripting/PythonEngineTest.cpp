// The embedded interpreter: quarnel imports and reaches the bound world, output
// is captured, errors come back as results, and the engine's signal handling
// and search path stay as they were. One interpreter serves the whole suite.

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "scripting/python/PythonEngine.h"
#include "tests/core/CapturedLog.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::test {
namespace {

namespace fs = std::filesystem;
using scripting::PythonEngine;
using scripting::PythonExecResult;

// Runs Python code through the embedded engine and checks the returned output, error text and
// effects on a C++ world. The fixture's tests share one engine, so names defined by one run are
// still there in later runs, while the bound world is cleared after each test. The later tests
// without the fixture create engines of their own and move the start or the end to another thread.
// They need the suite's interpreter to have ended first, and each joins its worker before it
// touches the engine again.
class PythonEngineTest : public ::testing::Test {
protected:
    // Called once before the first test of the fixture, so a failed start is reported here and not
    // by each test.
    static void SetUpTestSuite() {
        s_engine = new PythonEngine();
        ASSERT_TRUE(s_engine->Initialize());
    }
    static void TearDownTestSuite() {
        // The interpreter is ended explicitly before the engine is deleted; the tests further down
        // start their own in the same process.
        s_engine->Shutdown();
        delete s_engine;
        s_engine = nullptr;
    }
    // The binding is static and tests bind a world on their own stack. A failed ASSERT returns
    // before the test's own unbinding, and this keeps the pointer from outliving that world.
    void TearDown() override { PythonEngine::SetWorld(nullptr); }

    static PythonExecResult Run(const std::string& code) { return s_engine->ExecString(code); }

    // Static because the suite's set-up runs before any fixture object exists.
    static PythonEngine* s_engine;
};

PythonEngine* PythonEngineTest::s_engine = nullptr;

TEST_F(PythonEngineTest, QuarnelReachesTheBoundWorld) {
    core::World world;
    // An entity made from C++ comes first, so the script's entity is the second: the script must
    // count 2, and GetEntity(1) below is the one it made.
    const EntityID existing = world.CreateEntity();
    (void)existing;
    PythonEngine::SetWorld(&world);
    // get_transform hands out a copy: setting y to 99 on it must not show in the next
    // get_transform, which still prints (2, 0, 0). has_transform is printed before add_transform,
    // hence the False.
    const PythonExecResult result = Run(R"(
import quarnel
w = quarnel.world()
e = w.create_entity()
print(w.is_alive(e), w.has_transform(e), w.entity_count())
t = quarnel.Transform()
t.position.x = 2
w.add_transform(e, t)
copy = w.get_transform(e)
copy.position.y = 99
print(repr(w.get_transform(e)), e.is_valid())
)");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.out, "True False 2\nTransform(pos=(2, 0, 0), scale=(1, 1, 1)) True\n");
    ASSERT_EQ(world.GetEntityCount(), 2u);
    // Reads the component from the C++ side, which shows that the script wrote to this very world.
    EXPECT_EQ(world.GetComponent<Transform>(world.GetEntity(1)).position.x, 2.0f);

    // w and e are still defined from the run before. Destroying e twice must lower the count from
    // 2 to 1 once, with no error from the second call.
    const PythonExecResult destroyed = Run("w.destroy_entity(e)\nw.destroy_entity(e)\nprint(w.is_alive(e), w.entity_count())");
    ASSERT_TRUE(destroyed.ok) << destroyed.error;
    EXPECT_EQ(destroyed.out, "False 1\n");
    const PythonExecResult dead = Run("w.get_transform(e)");
    EXPECT_FALSE(dead.ok);
    EXPECT_NE(dead.error.find("not alive"), std::string::npos) << dead.error;

    // quarnel.world() has to notice the unbinding at the next call, although the module was
    // imported while a world was bound.
    PythonEngine::SetWorld(nullptr);
    const PythonExecResult unbound = Run("quarnel.world()");
    EXPECT_FALSE(unbound.ok);
    EXPECT_NE(unbound.error.find("quarnel.world(): no World bound"), std::string::npos) << unbound.error;
}

TEST_F(PythonEngineTest, ValueClasses) {
    struct Case {
        const char* expression;
        const char* printed;
    };
    // A default Quat is all zeros, while a default Transform has a rotation with w of 1.
    // Components print with six significant digits, so 1234567 becomes 1.23457e+06; rotation.w
    // alone is a Python float and prints as 1.0.
    const Case cases[] = {
        {"quarnel.Vec3(1, 2.5, -3)", "Vec3(1, 2.5, -3)"},
        {"quarnel.Quat()", "Quat(w=0, x=0, y=0, z=0)"},
        {"quarnel.Quat(1, 0, 0, 0)", "Quat(w=1, x=0, y=0, z=0)"},
        {"quarnel.Transform().rotation.w", "1.0"},
        {"quarnel.EntityID(3, 1)", "EntityID(index=3, generation=1)"},
        {"quarnel.EntityID().is_valid()", "False"},
        {"(quarnel.EntityID(3, 1) == quarnel.EntityID(3, 1), quarnel.EntityID(3, 1) != quarnel.EntityID(3, 2))",
         "(True, True)"},
        {"quarnel.Vec3(0.00001, 1234567, 0)", "Vec3(1e-05, 1.23457e+06, 0)"},
    };
    for (const Case& c : cases) {
        const PythonExecResult result = Run(std::string("import quarnel\nprint(repr(") + c.expression + "))");
        ASSERT_TRUE(result.ok) << c.expression << ": " << result.error;
        EXPECT_EQ(result.out, std::string(c.printed) + "\n") << c.expression;
    }
    // A set literal hashes its elements, so building one is enough to meet the missing hash.
    EXPECT_FALSE(Run("import quarnel\n{quarnel.EntityID()}").ok) << "EntityID has no hash";
    EXPECT_FALSE(Run("import quarnel\nquarnel.World()").ok) << "World has no constructor";
}

TEST_F(PythonEngineTest, RunsKeepTheirNamesAndReportErrors) {
    ASSERT_TRUE(Run("answer = 5").ok);
    EXPECT_EQ(Run("print(answer)").out, "5\n");
    EXPECT_EQ(Run("1 + 1").out, "") << "expression values are not echoed";

    // Output written before the exception must still be returned. The error is compared from its
    // start only, because more text may follow the type and message.
    const PythonExecResult failed = Run("print('partial')\nraise ValueError('bad')");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.out, "partial\n");
    EXPECT_EQ(failed.error.rfind("ValueError: bad", 0), 0u) << failed.error;
    EXPECT_EQ(Run("print('next')").out, "next\n") << "the streams were given back and captured again";

    // Text on stderr comes back in its own field and does not make the run a failure.
    const PythonExecResult err = Run("import sys\nsys.stderr.write('warned')");
    EXPECT_TRUE(err.ok);
    EXPECT_EQ(err.err, "warned");
    EXPECT_FALSE(Run("raise SystemExit(3)").ok) << "exit is an ordinary error here";
    // The bytes 0xff and 0xfe are not valid UTF-8, so the source cannot even be decoded; that too
    // must come back as a failed result.
    EXPECT_FALSE(Run("\xff\xfe = 1").ok);
}

// A run that would never end is stopped by its time bound, even when it
// catches what stops it; reading standard input meets an end of file. The
// interpreter is usable afterwards and captures again.
TEST_F(PythonEngineTest, RunawayRunsStopAndInputMeetsAnEndOfFile) {
    struct Case {
        const char* code;
        const char* out;
        const char* errorStart;
    };
    // The second case swallows BaseException inside an endless loop, so raising the timeout once
    // would not end it. The third spins inside a function, where the stop has to leave a nested
    // frame as well.
    const Case cases[] = {
        {"print('looping')\nwhile True: pass", "looping\n", "TimeoutError: script stopped: it ran past its time budget"},
        {"while True:\n    try:\n        while True: pass\n    except BaseException:\n        pass", "",
         "TimeoutError: script stopped"},
        {"def spin():\n    while True: spin_count = 1\nspin()", "", "TimeoutError: script stopped"},
        {"input()", "", "EOFError"},
        {"exit(0)", "", "SystemExit"},
    };
    for (const Case& c : cases) {
        const PythonExecResult result = Run(c.code);
        EXPECT_FALSE(result.ok) << c.code;
        EXPECT_EQ(result.out, c.out) << c.code;
        EXPECT_EQ(result.error.rfind(c.errorStart, 0), 0u) << c.code << " -> " << result.error;
        EXPECT_EQ(Run("print('next')").out, "next\n") << c.code << ": the streams were given back";
    }
    EXPECT_TRUE(Run("total = sum(range(100000))").ok) << "a short run is not stopped";
}

TEST_F(PythonEngineTest, LeavesSignalsAndTheWorkingDirectoryAlone) {
    struct sigaction current {};
    // With a null new action sigaction only reads the current handler and changes nothing.
    ASSERT_EQ(sigaction(SIGINT, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL) << "Python installed its own SIGINT handler";
    const std::string cwd = std::filesystem::current_path().string();
    // An empty entry in sys.path stands for the working directory, so both spellings are checked:
    // either would let a file lying there be imported by name.
    const PythonExecResult path = Run("import sys, os\nprint('' in sys.path or os.getcwd() in sys.path)");
    ASSERT_TRUE(path.ok) << path.error;
    EXPECT_EQ(path.out, "False\n") << cwd;
    // The refusal must leave the running interpreter untouched, as the next line checks.
    EXPECT_FALSE(s_engine->Initialize()) << "a second start is refused";
    EXPECT_TRUE(s_engine->IsInitialized());
}

// The engine program starts the interpreter on a worker and then uses it from
// the main thread; each case runs after the suite above has ended its own.
TEST(PythonEngineEarlyStartTest, AnotherThreadStartsTheInterpreterTheCallerUses) {
    // The first pass takes the interpreter over and ends it with Shutdown; the second leaves that
    // to the destructor. Both ends have to leave the process able to start another one.
    for (const bool initialize : {true, false}) {
        SCOPED_TRACE(initialize ? "taken over by Initialize" : "ended unused");
        PythonEngine engine;
        engine.BeginEarlyStart();
        std::thread starter([&engine] { engine.RunEarlyStart(); });
        // Joined before Initialize, so the early start is complete when this thread takes over.
        starter.join();
        if (!initialize) continue;  // the destructor ends an interpreter nobody took over
        ASSERT_TRUE(engine.Initialize());
        ASSERT_TRUE(engine.IsInitialized());
        // The new thread can append 2 + 3 only if this one lets go of the interpreter lock while
        // it waits in join. The True says that Python takes the calling thread for its main
        // thread, although a worker did the starting.
        const PythonExecResult run = engine.ExecString(
            "import threading\nseen = []\nt = threading.Thread(target=lambda: seen.append(2 + 3))\n"
            "t.start()\nt.join()\nprint(seen[0], threading.current_thread() is threading.main_thread())");
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.out, "5 True\n") << "a Python thread ran and gave the lock back";
        EXPECT_FALSE(engine.Initialize()) << "a second start is refused";
        engine.Shutdown();
        EXPECT_FALSE(engine.IsInitialized());
    }
    PythonEngine again;
    ASSERT_TRUE(again.Initialize()) << "an interpreter ended from this thread can start again";
    EXPECT_EQ(again.ExecString("print('again')").out, "again\n");
}

// The engine program ends the interpreter on a worker: the hand-over unbinds
// the world at once and gives up the lock, and the worker's end still runs
// what Python runs at exit. Without the hand-over the worker would wait for
// the lock for ever.
TEST(PythonEngineEarlyStartTest, AnotherThreadEndsTheInterpreterAfterTheHandOver) {
    // The process id keeps test programs running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("zorv_python_end_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The exit handler runs while the interpreter is ending, when no run is left to return its
    // output, so it leaves its answer in a file.
    const fs::path marker = dir / "at_exit.txt";
    core::World world;
    {
        PythonEngine engine;
        ASSERT_TRUE(engine.Initialize());
        PythonEngine::SetWorld(&world);
        // bye asks for the world again at exit: the call raises if none is bound, so the word in
        // the file tells which came first, the unbinding or the handler. The print shows that the
        // world was bound during the run.
        const PythonExecResult run = engine.ExecString(
            "import atexit, quarnel\n"
            "def bye():\n"
            "    try:\n"
            "        quarnel.world().entity_count()\n"
            "        seen = 'bound'\n"
            "    except Exception:\n"
            "        seen = 'unbound'\n"
            "    with open(r'" + marker.string() + "', 'w') as f:\n"
            "        f.write(seen)\n"
            "atexit.register(bye)\n"
            "print(quarnel.world().entity_count())");
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.out, "0\n");
        // Has to be called on this thread, and before the worker's Shutdown.
        engine.HandOverShutdown();
        EXPECT_FALSE(engine.IsInitialized()) << "the interpreter is the other thread's from here";
        // A run after the hand-over must come back as an error result without entering Python.
        EXPECT_EQ(engine.ExecString("print(1)").error, "PythonEngine not initialised.");
        std::thread ender([&engine] { engine.Shutdown(); });
        ender.join();
        EXPECT_FALSE(engine.IsInitialized());
        // This new interpreter registers no exit handler, so ending it leaves the marker as the
        // first one wrote it.
        ASSERT_TRUE(engine.Initialize()) << "the same engine starts a new interpreter after another thread ended the last";
        EXPECT_EQ(engine.ExecString("print('mine again')").out, "mine again\n");
        engine.Shutdown();
    }
    // If the handler never ran there is no file, seen stays empty and the comparison fails.
    std::ifstream in(marker);
    std::string seen;
    std::getline(in, seen);
    EXPECT_EQ(seen, "unbound") << "the exit handler ran, after the world was let go";
    PythonEngine again;
    ASSERT_TRUE(again.Initialize()) << "an interpreter ended on another thread can start again here";
    EXPECT_EQ(again.ExecString("print('again')").out, "again\n");
    again.Shutdown();
    // The error_code overload does not throw on a file system error, so a failed clean-up cannot
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Whatever a run left behind, the end on another thread returns: threading
// counts this thread, which imported it, among the threads its end joins;
// a thread still running gets a bounded wait, an exit handler a bounded run.
TEST(PythonEngineEarlyStartTest, TheEndOnAnotherThreadReturnsWhateverARunLeft) {
    // A null logged means that the end must write no shutdown line at all.
    struct Case {
        const char* name;
        const char* code;
        const char* logged;  // the end's one line, if any
    };
    // The sleeping threads are not daemons, so Python's normal exit would wait for them, here for
    // 1e9 seconds. The spawner's run waits for its event so that at least one child has been
    // started when the run ends; how many there are by the shutdown varies, so its expected text
    // stops before the number.
    const Case cases[] = {
        {"threading imported here", "import threading", nullptr},
        {"logging used here", "import logging\nlogging.getLogger('game').warning('logged')", nullptr},
        {"a thread left running",
         "import threading, time\nthreading.Thread(target=lambda: time.sleep(1e9), name='sleeper').start()",
         "Python shutdown: not waiting for 1 thread still running after 2000 ms: 'sleeper'"},
        {"a thread that keeps starting threads",
         "import threading, time\n"
         "first = threading.Event()\n"
         "def spawn():\n"
         "    while True:\n"
         "        threading.Thread(target=time.sleep, args=(1e9,), name='child').start()\n"
         "        first.set()\n"
         "threading.Thread(target=spawn, name='spawner').start()\n"
         "first.wait()",
         "Python shutdown: not waiting for "},
        {"an exit handler that never returns", "import atexit\natexit.register(lambda: exec('while True: pass'))",
         "Python shutdown: exit handlers stopped: they ran past their time budget of 2000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so the shutdown lines counted below belong to this engine
        // alone.
        CapturedLog log;
        PythonEngine engine;
        ASSERT_TRUE(engine.Initialize());
        const PythonExecResult run = engine.ExecString(c.code);
        ASSERT_TRUE(run.ok) << run.error;
        engine.HandOverShutdown();
        std::thread ender([&engine] { engine.Shutdown(); });
        ender.join();
        EXPECT_FALSE(engine.IsInitialized());
        std::vector<std::string> ends;
        for (const CapturedLine& line : log.Lines())
            if (line.message.starts_with("Python shutdown:")) ends.push_back(line.message);
        if (!c.logged) {
            // The streamed text is evaluated only when the check fails, and then ends has an
            // element for front to return.
            EXPECT_TRUE(ends.empty()) << ends.front();
            continue;
        }
        // One line is expected even with many threads left over, so the end must sum them up and
        // not log one line for each.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].rfind(c.logged, 0), 0u) << ends[0];
    }
}

}  // namespace
}  // namespace zorv::test
