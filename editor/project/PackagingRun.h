#pragma once
// A project packaging run: the engine program started again with "--package"
// as a child process on a worker thread, its output lines handed to the main
// thread under a mutex, and a finished flag set last.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ChildProcess.h"

namespace zorv::editor {

class BuildProgress;

struct PackagerJob {
    std::thread worker;
    std::mutex mutex;
    std::vector<std::string> lines;  // guarded by mutex; oldest first
    std::atomic<bool> finished{false};
    int32_t exitCode = -1;  // written before finished is set
    std::unique_ptr<platform::ChildProcess> process = platform::ChildProcess::Create();

    ~PackagerJob();
};

// Ends the job's process group and waits for its worker.
void StopPackager(PackagerJob& job);
// Runs the child with `arguments` and collects its output; the worker's body.
void RunPackagerJob(PackagerJob& job, std::vector<std::string> arguments);
// A child line to the progress model's errors, warnings or log; "[debug]" lines are dropped.
void RoutePackagerLine(BuildProgress& progress, const std::string& line);

}  // namespace zorv::editor
