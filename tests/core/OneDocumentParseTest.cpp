// Every document the programs read goes through the one bounded parse in
// core/JsonRead.cpp: no other source of the engine, the games or the editor
// hands text to the JSON library's own parsers, which build whatever nesting
// and size a file brings, and no reader parses with a bound lifted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& SourceRoot() {
    static const fs::path root = fs::path(ZORV_TEST_FIXTURES).parent_path().parent_path();
    return root;
}

// Each line of every product source, with its file and line number; the count of files scanned.
size_t ForEachProductLine(const std::function<void(const fs::path&, int, const std::string&)>& visit) {
    size_t scanned = 0;
    for (const char* folder : {"engine", "game", "editor"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SourceRoot() / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".hpp")) continue;
            ++scanned;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) visit(entry.path(), number, line);
        }
    }
    return scanned;
}

std::string Where(const fs::path& file, int number, const std::string& line) {
    return file.lexically_relative(SourceRoot()).string() + ":" + std::to_string(number) + ": " + line + "\n";
}

TEST(OneDocumentParse, NoProductSourceParsesJsonOutsideTheBoundedReader) {
    const fs::path reader = SourceRoot() / "engine" / "core" / "JsonRead.cpp";
    // json::parse, Json::parse, basic_json<...>::parse and the other readers of text or binary JSON.
    const std::regex call(R"(\b(json|Json|ordered_json|basic_json\s*<[^>]*>)\s*::\s*(parse|sax_parse|accept|from_cbor|from_msgpack|from_bson|from_ubjson|from_bjdata)\s*\()");
    bool readerCalls = false;
    std::string offenders;
    const size_t scanned = ForEachProductLine([&](const fs::path& file, int number, const std::string& line) {
        if (!std::regex_search(line, call)) return;
        if (file == reader) readerCalls = true;
        else offenders += Where(file, number, line);
    });
    EXPECT_GT(scanned, 1000u) << "the sources were not found under " << SourceRoot();
    EXPECT_TRUE(readerCalls) << "the pattern no longer finds the reader's own parse";
    EXPECT_TRUE(offenders.empty()) << "parse through core::ParseJsonDocument (core/JsonRead.h) instead:\n" << offenders;
}

// The reader's own calls into the library all sit in the one function that
// checks every bound first, and no caller names bounds without a limit: a
// parse bounded by nesting alone, which once let a few megabytes of tiny
// values grow into gigabytes of document, cannot come back under another name.
TEST(OneDocumentParse, EveryParseChecksSizeNestingAndValuesTogether) {
    const fs::path reader = SourceRoot() / "engine" / "core" / "JsonRead.cpp";
    const std::regex call(R"(\b(json|Json)\s*::\s*(parse|sax_parse)\s*\(|\bin\s*>>\s*\w+\s*;)");
    std::ifstream in(reader);
    std::string line;
    bool inBoundedParse = false;
    int calls = 0;
    std::string outside;
    for (int number = 1; std::getline(in, line); ++number) {
        // Templated on the document type: the sorted one and the one that keeps the text's key order.
        if (line.starts_with("std::optional<Json> ParseBounded(")) inBoundedParse = true;
        else if (line == "}") inBoundedParse = false;
        if (!std::regex_search(line, call)) continue;
        ++calls;
        if (!inBoundedParse) outside += Where(reader, number, line);
    }
    EXPECT_GE(calls, 3) << "the pattern no longer finds the probe, the whole parse and the first-value parse";
    EXPECT_TRUE(outside.empty()) << "parse only inside ParseBounded, after its bounds are checked:\n" << outside;

    const std::regex lifted(R"((\.|->)\s*(maxBytes|maxDepth|maxValues)\s*=\s*(std::\s*)?numeric_limits)");
    const std::regex removed(R"(\bParseJsonWithin(Depth|Bounds)\b)");
    std::string offenders;
    ForEachProductLine([&](const fs::path& file, int number, const std::string& text) {
        if (std::regex_search(text, lifted) || std::regex_search(text, removed)) offenders += Where(file, number, text);
    });
    EXPECT_TRUE(offenders.empty()) << "give the document's kind a size, a nesting and a value bound:\n" << offenders;
}

}  // namespace
