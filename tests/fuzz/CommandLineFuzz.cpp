// The command line: the input is the arguments, separated by zero bytes.
#include <string>
#include <vector>

#include "core/CommandLine.h"

// Splits the input at zero bytes into arguments behind a fixed program name, parses them, and
// looks up each flag and option the parser lists.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"ZorvEngine"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    words.push_back(word);
    // These pointers refer into the strings of words, so words must be complete first: a later
    // push_back could move them.
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    zorv::core::CommandLine line;
    line.Parse(static_cast<int>(argv.size()), argv.data());
    for (const std::string& name : line.Flags()) (void)line.Has(name);
    for (const auto& [name, value] : line.Options()) (void)line.Get(name);
    (void)line.Get("frames");
    return 0;
}
