// What the engine's sandbox leaves in the runtime folder: NESK removes the instance folders made
// for its own processes during its run, and nothing of any other program's.
#include "shell/linux/runtime_leftovers.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>

namespace nesk {
namespace {

namespace fs = std::filesystem;

TEST(RuntimeLeftovers, AnInstanceFolderIsOwnOnlyWhenNamedForTheProcessId) {
    EXPECT_TRUE(engine_instance_folder_of("webkit-4242-0", 4242));
    EXPECT_TRUE(engine_instance_folder_of("webkit-4242-29", 4242));
    for (std::string_view other : {"webkit-42420-1", "webkit-424-21", "webkit-4242-", "webkit-4242-1x", "webkit-4242",
                                   "webkit-4242-1/..", "wpe-4242-1", "app-4242-1", "webkit--4242-1"})
        EXPECT_FALSE(engine_instance_folder_of(other, 4242)) << other;
    EXPECT_FALSE(engine_instance_folder_of("webkit-0-1", 0));
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nesk-runtime-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        runtime_ = pattern;
    }
    void TearDown() override { fs::remove_all(runtime_); }

    // An instance folder as the engine writes it.
    void instance(std::string_view name) {
        fs::create_directories(runtime_ / ".flatpak" / name);
        std::ofstream(runtime_ / ".flatpak" / name / "bwrapinfo.json") << "{\"child-pid\": 7}\n";
    }
    std::vector<std::string> left() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(runtime_))
            found.push_back(fs::relative(entry.path(), runtime_).string());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path runtime_;
};

TEST_F(RuntimeFolderTest, TheRunsOwnInstanceFoldersGoAndTheFolderItMadeWithThem) {
    const RuntimeFolderNote note = note_runtime_folder(runtime_, 4242);
    instance("webkit-4242-4");
    instance("webkit-4242-29");
    remove_engine_leftovers(note);
    EXPECT_EQ(left(), std::vector<std::string>{});
}

TEST_F(RuntimeFolderTest, WhatOthersLeftStays) {
    instance("webkit-1-3");     // another program of the same engine
    instance("webkit-4242-2");  // an earlier program that had the same process id
    fs::create_directories(runtime_ / ".flatpak" / "org.example.App-1");  // a confined application
    const RuntimeFolderNote note = note_runtime_folder(runtime_, 4242);
    instance("webkit-4242-4");
    instance("webkit-42420-4");  // another process id that starts the same
    remove_engine_leftovers(note);
    EXPECT_EQ(left(), (std::vector<std::string>{".flatpak", ".flatpak/org.example.App-1", ".flatpak/webkit-1-3",
                                                ".flatpak/webkit-1-3/bwrapinfo.json", ".flatpak/webkit-4242-2",
                                                ".flatpak/webkit-4242-2/bwrapinfo.json", ".flatpak/webkit-42420-4",
                                                ".flatpak/webkit-42420-4/bwrapinfo.json"}));
}

TEST_F(RuntimeFolderTest, TheSharedFolderStaysWhenItWasThereOrHoldsAnythingElse) {
    fs::create_directories(runtime_ / ".flatpak");
    RuntimeFolderNote note = note_runtime_folder(runtime_, 4242);
    instance("webkit-4242-1");
    remove_engine_leftovers(note);
    EXPECT_EQ(left(), std::vector<std::string>{".flatpak"});

    fs::remove(runtime_ / ".flatpak");
    note = note_runtime_folder(runtime_, 4242);
    instance("webkit-4242-1");
    instance("webkit-9-1");  // another program's, made while NESK ran
    remove_engine_leftovers(note);
    EXPECT_EQ(left(),
              (std::vector<std::string>{".flatpak", ".flatpak/webkit-9-1", ".flatpak/webkit-9-1/bwrapinfo.json"}));
}

TEST_F(RuntimeFolderTest, ALinkIsNotFollowed) {
    // A ".flatpak" that links elsewhere is not the engine's folder: what it leads to is left alone.
    const fs::path elsewhere = runtime_ / "elsewhere";
    fs::create_directories(elsewhere / "webkit-4242-1");
    const RuntimeFolderNote note = note_runtime_folder(runtime_, 4242);
    fs::create_directory_symlink(elsewhere, runtime_ / ".flatpak");
    remove_engine_leftovers(note);
    EXPECT_TRUE(fs::exists(elsewhere / "webkit-4242-1"));
}

}  // namespace
}  // namespace nesk
