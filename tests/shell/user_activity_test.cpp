// Continued activities: web browsing with a readable address becomes an opened URL.
#include "shell/apple/user_activity.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

TEST(UserActivity, UrlToOpen) {
    EXPECT_EQ(activity_url_to_open(true, std::string("https://app.example/chat/7")),
              std::optional<std::string>("https://app.example/chat/7"));
    EXPECT_FALSE(activity_url_to_open(false, std::string("https://app.example/")));
    EXPECT_FALSE(activity_url_to_open(true, std::nullopt));
    EXPECT_FALSE(activity_url_to_open(true, std::string("not a url")));
    EXPECT_FALSE(activity_url_to_open(true, std::string("")));
}

}  // namespace
}  // namespace nesk
