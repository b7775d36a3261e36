// The offline cloud-save service: slot files, their descriptions and checks.

#include <gtest/gtest.h>

#include "online/LocalStubCloudSaveService.h"
#include "online/LocalStubIdentityService.h"
#include "tests/core/CapturedLog.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online;
using Bytes = std::vector<std::uint8_t>;

// Fixture with nobody signed in. The service holds a pointer to identity and works inside folder,
// so both are declared before it and outlive it.
class CloudSaves : public ::testing::Test {
protected:
    zorv::test::LocalServiceFolder folder;
    LocalStubIdentityService identity{folder.Root()};
    LocalStubCloudSaveService cloud{folder.Root(), &identity};
};

TEST_F(CloudSaves, SignedOutOrUnnamedTouchesNothing) {
    EXPECT_FALSE(cloud.Upload("slot", {1}));
    EXPECT_FALSE(cloud.Download("slot").has_value());
    EXPECT_TRUE(cloud.List().empty());
    EXPECT_FALSE(cloud.GetInfo("slot").has_value());
    EXPECT_FALSE(cloud.Delete("slot"));
    ASSERT_TRUE(identity.SignIn("u", "U"));
    // Being signed in is not enough: an empty slot name is refused before any folder is made.
    EXPECT_FALSE(cloud.Upload("", {1}));
    EXPECT_FALSE(folder.Exists("cloud"));
}

TEST_F(CloudSaves, UploadListDownloadDelete) {
    ASSERT_TRUE(identity.SignIn("u", "U"));
    // The file member is the escaped slot name without its extension; a case with an empty hash
    // skips the hash comparison.
    struct Case {
        std::string slot;
        Bytes data;
        std::string file;
        std::string hash;
    };
    // "my save" and "my_save" would share a file if a space simply became an underscore; escaped,
    // they are my_20save and my_5fsave. The slot without bytes shows that empty data is a valid
    // save.
    const Case cases[] = {
        {"my save", {1, 2, 3}, "my_20save", "039058c6f2c0cb492c533b0a4d14ef77cc0f78abccced5287d84a1a2011cfb81"},
        {"empty", {}, "empty", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"my_save", {9}, "my_5fsave", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(cloud.Upload(c.slot, c.data)) << c.slot;
        EXPECT_EQ(folder.Read("cloud/u/" + c.file + ".bin"), std::string(c.data.begin(), c.data.end())) << c.slot;
        const std::optional<CloudSaveInfo> info = cloud.GetInfo(c.slot);
        ASSERT_TRUE(info.has_value()) << c.slot;
        EXPECT_EQ(info->name, c.slot);
        EXPECT_EQ(info->sizeBytes, c.data.size());
        if (!c.hash.empty()) EXPECT_EQ(info->contentHash, c.hash) << c.slot;
        // Compares an optional with the bytes, so a failed download does not pass for the empty
        // slot: no value differs from an empty vector.
        EXPECT_EQ(cloud.Download(c.slot), c.data) << c.slot;
    }
    const std::vector<CloudSaveInfo> list = cloud.List();
    ASSERT_EQ(list.size(), 3u) << "names that differ keep their own files";
    // Sorted by slot name and not by upload order; a space (0x20) comes before an underscore
    // (0x5f).
    EXPECT_EQ(list[0].name, "empty");
    EXPECT_EQ(list[1].name, "my save");
    EXPECT_EQ(list[2].name, "my_save");

    EXPECT_TRUE(cloud.Delete("my save"));
    // The slot is already gone, so a second delete reports false.
    EXPECT_FALSE(cloud.Delete("my save"));
    EXPECT_FALSE(cloud.Download("my save").has_value());
    EXPECT_EQ(cloud.List().size(), 2u);

    ASSERT_TRUE(identity.SignIn("other", "O"));
    EXPECT_TRUE(cloud.List().empty());
    // The user id is escaped like a slot name, so ".." becomes the folder _2e_2e and does not lead
    // out of the cloud folder.
    ASSERT_TRUE(identity.SignIn("..", "Dots"));
    ASSERT_TRUE(cloud.Upload("s", {7}));
    EXPECT_TRUE(folder.Exists("cloud/_2e_2e/s.bin"));
}

TEST_F(CloudSaves, DownloadChecksTheDescription) {
    zorv::test::CapturedLog log;
    ASSERT_TRUE(identity.SignIn("u", "U"));
    ASSERT_TRUE(cloud.Upload("a", {1, 2, 3}));
    // Three bytes as before, so the size still agrees and only the content hash can reveal the
    // change. The shorter file below differs in size too.
    folder.Put("cloud/u/a.bin", std::string("\x01\x02\x04", 3));  // same size, other bytes
    EXPECT_FALSE(cloud.Download("a").has_value());
    folder.Put("cloud/u/a.bin", std::string("\x01\x02", 2));
    EXPECT_FALSE(cloud.Download("a").has_value());
    EXPECT_EQ(log.Count("LocalStubCloudSaveService::Download: '"), 2u);
    std::filesystem::remove(folder.root / "cloud/u/a.meta.json");
    EXPECT_FALSE(cloud.Download("a").has_value()) << "bytes without a description are not a slot";
}

TEST_F(CloudSaves, HandWrittenDescriptions) {
    zorv::test::CapturedLog log;
    ASSERT_TRUE(identity.SignIn("u", "U"));
    ASSERT_TRUE(cloud.Upload("good", {1}));
    // Valid but without a name: the listing leaves it out, whereas GetInfo finds it by its file
    // name and returns an empty name.
    folder.Put("cloud/u/noname.meta.json", "{\"type\":\"cloudSaveSlot\",\"sizeBytes\":1}");
    folder.Put("cloud/u/broken.meta.json", "{not json");
    // Nothing stands before the extension, so no slot name leads to this file, and it is not
    // listed despite the name inside.
    folder.Put("cloud/u/.meta.json", "{\"type\":\"cloudSaveSlot\",\"name\":\"x\"}");
    const std::vector<CloudSaveInfo> list = cloud.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "good");
    // Only the file that is not JSON is reported as a parse failure; the other two are passed over
    // without that message.
    EXPECT_EQ(log.Count("LocalStubCloudSaveService::List: parse '"), 1u);
    const std::optional<CloudSaveInfo> noname = cloud.GetInfo("noname");
    ASSERT_TRUE(noname.has_value());
    EXPECT_TRUE(noname->name.empty());
}

TEST_F(CloudSaves, AListingReadsABoundedNumberOfDescriptions) {
    zorv::test::CapturedLog log;
    ASSERT_TRUE(identity.SignIn("u", "U"));
    // Six more than the limit of 1024. Only descriptions are written, without any .bin file, so
    // the listing evidently does not ask for the bytes.
    for (int i = 0; i < 1030; ++i)
        folder.Put("cloud/u/s" + std::to_string(i) + ".meta.json",
                   "{\"type\":\"cloudSaveSlot\",\"name\":\"s" + std::to_string(i) + "\"}");
    EXPECT_EQ(cloud.List().size(), 1024u);
    // The cut is reported once for the whole listing, not once for each slot left out.
    EXPECT_EQ(log.Count("holds more than 1024 slot descriptions; the rest are not listed"), 1u);
}

}  // namespace
