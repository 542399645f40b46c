// Camera and microphone on an engine that names the requesting origin.
#include "shell/apple/media_capture.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

TEST(MediaCapture, SecurityOriginText) {
    EXPECT_EQ(security_origin_text("https", "app.example", 0), "https://app.example");
    EXPECT_EQ(security_origin_text("http", "127.0.0.1", 47831), "http://127.0.0.1:47831");
}

TEST(MediaCapture, OnlyTheWebClientsOriginInItsOwnPage) {
    const std::string web = "https://app.example/";
    struct Case {
        std::string asker;
        std::string page;
        bool granted;
    } cases[] = {
        {"https://app.example", "https://app.example/chat/1", true},
        {"https://app.example:443", "https://APP.example/", true},
        // An embedded frame of another site inside the web client.
        {"https://ads.example", "https://app.example/", false},
        // The user followed a link away: the page is no longer the web client's.
        {"https://other.example", "https://other.example/", false},
        {"https://app.example", "https://other.example/", false},
        {"http://app.example", "http://app.example/", false},
        {"https://app.example:8443", "https://app.example/", false},
        {"", "https://app.example/", false},
        {"https://app.example", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grant_media_capture(c.asker, c.page, web), c.granted) << c.asker << " in " << c.page;
}

}  // namespace
}  // namespace nesk
