// zorv_pedgen <file>: writes Pellmoor's pedestrian model; the build runs it.

#include <cstdio>
#include <string>

#include "platform/FileSystem.h"
#include "tools/pedmodel/PedModel.h"

// Exits with 2 on a wrong argument count and 1 on a failed write, so a build step can tell failure
// from success by the code.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorv_pedgen <output .glb>\n");
        return 2;
    }
    const std::string bytes = zorv::tools::BuildPedModelGlb();
    if (!zorv::platform::WriteFileAtomic(argv[1], bytes)) {
        std::fprintf(stderr, "zorv_pedgen: writing the pedestrian model '%s' failed\n", argv[1]);
        return 1;
    }
    return 0;
}
