// File names from ids, and the document read and write the local services share.

#include <gtest/gtest.h>

#include <set>

#include "online/private/LocalServiceStorage.h"
#include "tests/core/CapturedLog.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online::local;

// Letters, digits and '-' stay, and other bytes become '_' plus two hex digits. The underscore is
// escaped as well; otherwise the ids "a b" and "a_20b" would both give "a_20b". A lone "_" is free
// for the empty id, because an escape always has digits after it.
TEST(LocalServiceStorage, FileNamesAreAnInjectiveEscape) {
    // The explicit length keeps the zero byte; built from the literal alone, the string would be
    // empty.
    const std::pair<std::string, std::string> cases[] = {
        {"", "_"},           {"abcXYZ-09", "abcXYZ-09"}, {"a b", "a_20b"},       {"a_b", "a_5fb"},
        {"a/b", "a_2fb"},    {"..", "_2e_2e"},           {"_", "_5f"},           {"\xc3\xa9", "_c3_a9"},
        {"#", "_23"},        {std::string("\0", 1), "_00"},
    };
    std::set<std::string> names;
    for (const auto& [id, name] : cases) {
        EXPECT_EQ(SanitizeFileName(id), name) << id;
        EXPECT_TRUE(names.insert(SanitizeFileName(id)).second) << "two ids share " << name;
    }
}

TEST(LocalServiceStorage, ReadTakesTheFirstValueAndKeepsDamagedFilesAside) {
    zorv::test::CapturedLog log;
    zorv::test::LocalServiceFolder folder;
    const std::string path = folder.Root() + "/doc.json";
    nlohmann::json value;
    EXPECT_EQ(ReadDocument(path, "Op", value), DocumentRead::Missing);
    // Only the first JSON value counts, so text after it does not make the file damaged.
    folder.Put("doc.json", "{\"type\":\"t\"} trailing text");
    ASSERT_EQ(ReadDocument(path, "Op", value), DocumentRead::Read);
    EXPECT_TRUE(IsDocumentOf(value, "t"));
    EXPECT_FALSE(IsDocumentOf(value, "u"));
    // An empty file and an object cut off in the middle. Each round finds doc.json moved away and
    // puts a new one, and the second .corrupt copy replaces the first.
    for (const char* damaged : {"", "{\"type\": \"t\", "}) {
        folder.Put("doc.json", damaged);
        EXPECT_EQ(ReadDocument(path, "Op", value), DocumentRead::Damaged) << damaged;
        EXPECT_FALSE(folder.Exists("doc.json")) << damaged;
        EXPECT_EQ(folder.Read("doc.json.corrupt"), damaged);
    }
    EXPECT_EQ(log.Count("Op: parse '" + path + "' failed: "), 2u);
}

TEST(LocalServiceStorage, ValidJsonOfAnotherKindIsKeptAsideLikeDamage) {
    zorv::test::CapturedLog log;
    zorv::test::LocalServiceFolder folder;
    const std::string path = folder.Root() + "/doc.json";
    nlohmann::json value;
    // All five parse, but none is an object whose "type" is the string "t": an array, a number, an
    // object without a type, one with another type and one whose type is a number.
    for (const char* other : {"[]", "7", "{}", "{\"type\": \"u\"}", "{\"type\": 1}"}) {
        folder.Put("doc.json", other);
        EXPECT_EQ(ReadDocumentOf(path, "Op", "t", value), DocumentRead::Damaged) << other;
        EXPECT_FALSE(folder.Exists("doc.json")) << other;
        EXPECT_EQ(folder.Read("doc.json.corrupt"), other);
    }
    EXPECT_EQ(log.Count("Op: parse '" + path + "' failed: not a 't' document (kept as '" + path + ".corrupt')"), 5u);
    folder.Put("doc.json", "{\"type\": \"t\", \"list\": [1], \"map\": {}, \"bad\": {}}");
    ASSERT_EQ(ReadDocumentOf(path, "Op", "t", value), DocumentRead::Read);
    EXPECT_EQ(ReadDocumentOf(folder.Root() + "/none.json", "Op", "t", value), DocumentRead::Missing);

    // Reads the document again, so the checks below do not depend on what the missing file left in
    // value.
    ASSERT_EQ(ReadDocumentOf(path, "Op", "t", value), DocumentRead::Read);
    // The result points into the document itself rather than to a copy, so it is valid only as
    // long as value is unchanged.
    EXPECT_EQ(MemberOfType(value, "list", nlohmann::json::value_t::array), &value["list"]);
    EXPECT_EQ(MemberOfType(value, "map", nlohmann::json::value_t::object), &value["map"]);
    // An absent member is normal and gives null, whereas a member of the wrong kind throws, as
    // "bad" does below.
    EXPECT_EQ(MemberOfType(value, "absent", nlohmann::json::value_t::array), nullptr);
    try {
        (void)MemberOfType(value, "bad", nlohmann::json::value_t::array);
        ADD_FAILURE() << "an object where an array belongs was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "\"bad\" is not an array");
    }
}

TEST(LocalServiceStorage, WriteIsWholeAndReportsFailure) {
    zorv::test::CapturedLog log;
    zorv::test::LocalServiceFolder folder;
    const std::string path = folder.Root() + "/a/b/doc.json";
    // The folders a/b do not exist yet, so the write has to create them. The lone byte 0xff is not
    // valid UTF-8 and comes out as the replacement character EF BF BD instead of failing the
    // write; keys come out sorted.
    ASSERT_TRUE(WriteDocument(path, {{"b", 1}, {"a", "\xc3\xa9"}, {"bad", std::string("\xff", 1)}}, "X::SaveToDisk"));
    EXPECT_EQ(folder.Read("a/b/doc.json"), "{\n  \"a\": \"\xc3\xa9\",\n  \"b\": 1,\n  \"bad\": \"\xef\xbf\xbd\"\n}");
    // A regular file stands where a folder is needed, so creating the parent folder fails whatever
    // rights the test runs with.
    folder.Put("blocker", "x");
    EXPECT_FALSE(WriteDocument(folder.Root() + "/blocker/doc.json", {{"a", 1}}, "X::SaveToDisk"));
    EXPECT_TRUE(log.Has("X::SaveToDisk: mkdir failed for '" + folder.Root() + "/blocker/doc.json': "));
}

}  // namespace
