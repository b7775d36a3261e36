/*
 * Runs strip and objcopy as child processes, one after the other, and stops at the first that
 * cannot start or exits with a code other than 0.
 */
#include "platform/DebugInfoSplit.h"

#include <memory>
#include <vector>

#include "platform/ChildProcess.h"

namespace zorv::platform {
namespace {

bool RunBinutils(const std::vector<std::string>& arguments) {
    std::unique_ptr<ChildProcess> child = ChildProcess::Create();
    if (!child || !child->Start(arguments)) return false;
    std::string line;
    // The output is dropped but must be drained: a child blocked on a full pipe would never exit,
    // and Wait would hang.
    while (child->ReadLine(line)) {
    }
    const std::uint32_t code = child->Wait();
    ChildProcess::Destroy(std::move(child));
    return code == 0;
}

}  // namespace

bool StripToDebugFile(const std::string& program, const std::string& debugFile) {
    // The link step comes last because objcopy reads `debugFile` to store its checksum.
    return RunBinutils({"strip", "--strip-all", program}) &&
           RunBinutils({"objcopy", "--add-gnu-debuglink=" + debugFile, program});
}

bool StripSymbols(const std::string& library) { return RunBinutils({"strip", "--strip-unneeded", library}); }

bool SplitDebugInformation(const std::string& program, const std::string& debugFile) {
    // The debug sections are copied out before stripping destroys them.
    return RunBinutils({"objcopy", "--only-keep-debug", program, debugFile}) && StripToDebugFile(program, debugFile);
}

}  // namespace zorv::platform
