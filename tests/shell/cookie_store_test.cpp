// A cookie store that cannot be opened is set aside beside itself with the date, with its SQLite
// companions, never over another file and never deleted.
#include "shell/linux/cookie_store.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace nesk {
namespace {

namespace fs = std::filesystem;

class CookieStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nesk-cookies-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        store_ = dir_ / "cookies.sqlite";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    void put(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::set<std::string> names() {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir_)) out.insert(entry.path().filename().string());
        return out;
    }

    fs::path dir_;
    fs::path store_;
};

TEST(CookieStoreName, DatedBesideTheStoreAndNumberedPastEveryTakenName) {
    const fs::path store = "/d/cookies.sqlite";
    auto none = [](const fs::path&) { return false; };
    EXPECT_EQ(set_aside_name(store, "2025-03-04", none), "/d/cookies.sqlite.unreadable-2025-03-04");

    struct Case {
        std::set<std::string> taken;
        const char* expected;
    } cases[] = {
        {{"/d/cookies.sqlite.unreadable-2025-03-04"}, "/d/cookies.sqlite.unreadable-2025-03-04-2"},
        // A companion left under a name makes the name taken: it would pair with the store.
        {{"/d/cookies.sqlite.unreadable-2025-03-04-wal"}, "/d/cookies.sqlite.unreadable-2025-03-04-2"},
        {{"/d/cookies.sqlite.unreadable-2025-03-04", "/d/cookies.sqlite.unreadable-2025-03-04-2-journal"},
         "/d/cookies.sqlite.unreadable-2025-03-04-3"},
    };
    for (const Case& c : cases) {
        auto taken = [&](const fs::path& p) { return c.taken.count(p.string()) > 0; };
        EXPECT_EQ(set_aside_name(store, "2025-03-04", taken), c.expected);
    }
}

TEST_F(CookieStoreTest, TheStoreAndItsCompanionsMoveTogetherAndTheLineSaysWhere) {
    put("cookies.sqlite", "garbage");
    put("cookies.sqlite-journal", "journal");
    put("cookies.sqlite-wal", "wal");
    put("other.sqlite", "left alone");
    const std::string line = set_aside_cookie_store(store_, "file is not a database", "2025-03-04");
    EXPECT_EQ(line, "NESK: the cookie store " + store_.string() +
                        " cannot be opened (file is not a database); it is set aside as " + store_.string() +
                        ".unreadable-2025-03-04 and a new one is made");
    EXPECT_EQ(names(), (std::set<std::string>{"cookies.sqlite.unreadable-2025-03-04",
                                              "cookies.sqlite.unreadable-2025-03-04-journal",
                                              "cookies.sqlite.unreadable-2025-03-04-wal", "other.sqlite"}));
    EXPECT_EQ(read("cookies.sqlite.unreadable-2025-03-04"), "garbage");
    EXPECT_EQ(read("cookies.sqlite.unreadable-2025-03-04-journal"), "journal");

    // Set aside again the same day: the first one is kept.
    put("cookies.sqlite", "garbage again");
    set_aside_cookie_store(store_, "file is not a database", "2025-03-04");
    EXPECT_EQ(read("cookies.sqlite.unreadable-2025-03-04"), "garbage");
    EXPECT_EQ(read("cookies.sqlite.unreadable-2025-03-04-2"), "garbage again");
    EXPECT_FALSE(fs::exists(store_));
}

TEST_F(CookieStoreTest, AStoreThatCannotBeMovedIsLeftAndTheLineSaysWhy) {
    // A store that vanished before it was moved: nothing else is touched.
    const std::string line = set_aside_cookie_store(store_, "file is not a database", "2025-03-04");
    EXPECT_EQ(line, "NESK: the cookie store " + store_.string() +
                        " cannot be opened (file is not a database) and could not be set aside: No such file or "
                        "directory; cookies are not kept");
    EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace nesk
