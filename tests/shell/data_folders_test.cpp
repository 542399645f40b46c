// The web data folders made ready before the engine starts: missing ones are made, and one that
// cannot be used gives one line naming it and what is in the way.
#include "shell/linux/data_folders.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace nesk {
namespace {

namespace fs = std::filesystem;
using Role = DataFolder::Role;

class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nesk-folders-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(root_ / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }
    void put_file(const fs::path& path) { std::ofstream(path) << "not a folder"; }

    fs::path root_;
};

TEST(DataFolders, EachStoreKindNamesItsFoldersAndTheWebContentCache) {
    const fs::path data = "/h/.local/share", cache = "/h/.cache";
    const fs::path web_content = "/h/.cache/app.id/web-content";
    EXPECT_EQ(
        web_data_folders({DataStoreChoice::Kind::Persistent, std::nullopt}, data, cache, "app.id"),
        (std::vector<DataFolder>{
            {Role::Data, "/h/.local/share/app.id"}, {Role::Cache, "/h/.cache/app.id"}, {Role::Cache, web_content}}));
    std::array<std::uint8_t, 16> uuid{};
    uuid[15] = 1;
    EXPECT_EQ(web_data_folders({DataStoreChoice::Kind::Identified, uuid}, data, cache, "app.id"),
              (std::vector<DataFolder>{{Role::Data, "/h/.local/share/app.id/00000000-0000-0000-0000-000000000001"},
                                       {Role::Cache, "/h/.cache/app.id/00000000-0000-0000-0000-000000000001"},
                                       {Role::Cache, web_content}}));
    // A store in memory writes no data, but confined web content still has its cache folder.
    EXPECT_EQ(web_data_folders({DataStoreChoice::Kind::NonPersistent, std::nullopt}, data, cache, "app.id"),
              (std::vector<DataFolder>{{Role::Cache, web_content}}));
    EXPECT_TRUE(web_data_folders({DataStoreChoice::Kind::Persistent, std::nullopt}, data, cache, "..").empty());
}

TEST_F(DataFoldersTest, MissingFoldersAreMadeWithTheirParentsForTheUserAlone) {
    const fs::path data = root_ / "home/.local/share/app.id";
    const fs::path cache = root_ / "cache/app.id/web-content";
    fs::create_directory(root_ / "cache");  // one that exists already stays as it is
    const fs::perms kept = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(root_ / "cache", kept);

    EXPECT_TRUE(prepare_data_folders({{Role::Data, data}, {Role::Cache, cache}}));
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::is_directory(cache));
    for (const fs::path& made : {root_ / "home", root_ / "home/.local", data, root_ / "cache/app.id", cache})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    EXPECT_EQ(fs::status(root_ / "cache").permissions() & fs::perms::all, kept);
    // Ready folders are simply confirmed.
    EXPECT_TRUE(prepare_data_folders({{Role::Data, data}, {Role::Cache, cache}}));
}

TEST_F(DataFoldersTest, AFileInTheWayIsNamedWithTheFolderItBlocks) {
    fs::create_directories(root_ / "home");
    put_file(root_ / "home/.local");
    put_file(root_ / "home/.cache");
    const fs::path data = root_ / "home/.local/share/app.id";
    const fs::path cache = root_ / "home/.cache/app.id";
    EXPECT_EQ(prepare_data_folders({{Role::Data, data}, {Role::Cache, cache}}).error,
              "NESK cannot use its data folder " + data.string() + ": " + (root_ / "home/.local").string() +
                  " is a file, not a folder");
    EXPECT_EQ(prepare_data_folders({{Role::Cache, cache}}).error, "NESK cannot use its cache folder " + cache.string() +
                                                                      ": " + (root_ / "home/.cache").string() +
                                                                      " is a file, not a folder");
    // The folder itself a file.
    fs::create_directories(root_ / "share");
    put_file(root_ / "share/app.id");
    EXPECT_EQ(prepare_data_folders({{Role::Data, root_ / "share/app.id"}}).error,
              "NESK cannot use its data folder " + (root_ / "share/app.id").string() + ": " +
                  (root_ / "share/app.id").string() + " is a file, not a folder");
    EXPECT_TRUE(fs::is_regular_file(root_ / "home/.local")) << "nothing in the way is removed";
}

TEST_F(DataFoldersTest, AFolderThatCannotBeWrittenOrMadeGivesTheSystemsReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    fs::create_directories(root_ / "locked/app.id");
    fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(prepare_data_folders({{Role::Cache, root_ / "locked/app.id"}}))
        << "only the folder itself needs to be writable";
    fs::permissions(root_ / "locked/app.id", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(prepare_data_folders({{Role::Data, root_ / "locked/app.id"}}).error,
              "NESK cannot use its data folder " + (root_ / "locked/app.id").string() +
                  ": cannot write in it: Permission denied");
    EXPECT_EQ(prepare_data_folders({{Role::Data, root_ / "locked/other"}}).error,
              "NESK cannot use its data folder " + (root_ / "locked/other").string() + ": cannot create " +
                  (root_ / "locked/other").string() + ": Permission denied");
    fs::permissions(root_ / "locked/app.id", fs::perms::owner_all);
}

}  // namespace
}  // namespace nesk
