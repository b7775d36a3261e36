// Every document the programs read goes through the one bounded parse in
// core/JsonRead.cpp: no other source of the engine, the games or the editor
// hands text to the JSON library's own parsers, which build whatever nesting
// and size a file brings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(OneDocumentParse, NoProductSourceParsesJsonOutsideTheBoundedReader) {
    const fs::path root = fs::path(ZORV_TEST_FIXTURES).parent_path().parent_path();
    const fs::path reader = root / "engine" / "core" / "JsonRead.cpp";
    // json::parse, Json::parse, basic_json<...>::parse and the other readers of text or binary JSON.
    const std::regex call(R"(\b(json|Json|ordered_json|basic_json\s*<[^>]*>)\s*::\s*(parse|sax_parse|accept|from_cbor|from_msgpack|from_bson|from_ubjson|from_bjdata)\s*\()");
    size_t scanned = 0;
    bool readerCalls = false;
    std::string offenders;
    for (const char* folder : {"engine", "game", "editor"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".hpp")) continue;
            ++scanned;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (!std::regex_search(line, call)) continue;
                if (entry.path() == reader) readerCalls = true;
                else offenders += entry.path().lexically_relative(root).string() + ":" + std::to_string(number) + ": " + line + "\n";
            }
        }
    }
    EXPECT_GT(scanned, 1000u) << "the sources were not found under " << root;
    EXPECT_TRUE(readerCalls) << "the pattern no longer finds the reader's own parse";
    EXPECT_TRUE(offenders.empty()) << "parse through core::ParseJsonDocument (core/JsonRead.h) instead:\n" << offenders;
}

}  // namespace
