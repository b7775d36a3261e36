// zorv_verse_run FILE [ENTRY]: prints each printed text as a line, then
// "=> value" or "error: text". Exit status 0 on success, 1 on failure.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "verse/VerseCompileSource.h"
#include "verse/VerseEcsBindings.h"
#include "verse/VerseStandardLibrary.h"
#include "world/World.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: zorv_verse_run FILE [ENTRY]\n";
        // Status 2 is for a missing argument or a file that cannot be opened, when no script has
        // run.
        return 2;
    }
    // Binary mode hands the source over byte for byte, without newline translation.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "zorv_verse_run: cannot open '" << argv[1] << "'\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string entry = argc > 2 ? argv[2] : "Main";

    // Locals are destroyed in reverse order, so the world outlives the registry whose bindings
    // received it.
    zorv::core::World world;
    zorv::verse::NativeRegistry registry;
    zorv::verse::RegisterEcsBindings(registry, world);
    zorv::verse::RegisterStandardLibrary(registry, [](const std::string& line) { std::cout << line << '\n'; });
    const zorv::verse::ExecResult result = zorv::verse::BuildAndRun(text.str(), entry, {}, &registry);
    if (!result.ok) {
        // The error goes to standard output like the script's own lines, so one captured stream
        // holds both in order.
        std::cout << "error: " << result.error << '\n';
        return 1;
    }
    std::cout << "=> " << zorv::verse::DescribeValue(result.value) << '\n';
    return 0;
}
