#include "access/request_origin.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nesk::access {
namespace {

using Kind = RequestOrigin::Kind;

TEST(ClassifyOrigin, OnlyThePackagedAssetOriginIsLocal) {
    struct Case {
        std::string origin;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {"shell://localhost", Kind::Local},
        {"shell://localhost/", Kind::Local},
        {"shell://localhost/index.html?x#y", Kind::Local},
        {"SHELL://LOCALHOST", Kind::Local},
        {"https://app.nesk-messenger.chat", Kind::Remote},
        {"https://app.nesk-messenger.chat/", Kind::Remote},
        {"http://localhost", Kind::Remote},
        {"https://localhost", Kind::Remote},
        {"shell://localhost.evil.example", Kind::Remote},
        {"shell://evil.example", Kind::Remote},
        {"ipc://localhost", Kind::Remote},
        {"null", Kind::Remote},
        {"", Kind::Remote},
        {"localhost", Kind::Remote},
        {"not a url at all", Kind::Remote},
    };
    for (const Case& c : cases) {
        const RequestOrigin origin = classify_origin(c.origin);
        EXPECT_EQ(origin.kind, c.kind) << c.origin;
        EXPECT_EQ(origin.url, c.origin);
    }
}

TEST(ClassifyOrigin, PackagedBaseAndApplicationSchemes) {
    const std::vector<std::string> schemes = {"nesk-app"};
    const std::string_view base = "http://127.0.0.1:8080";
    EXPECT_EQ(classify_origin("http://127.0.0.1:8080", base, schemes).kind, Kind::Local);
    EXPECT_EQ(classify_origin("http://127.0.0.1:8081", base, schemes).kind, Kind::Remote);
    EXPECT_EQ(classify_origin("https://127.0.0.1:8080", base, schemes).kind, Kind::Remote);
    EXPECT_EQ(classify_origin("nesk-app://anything", base, schemes).kind, Kind::Local);
    EXPECT_EQ(classify_origin("nesk-apps://anything", base, schemes).kind, Kind::Remote);
    // The asset scheme's own origin stays local whatever the base.
    EXPECT_EQ(classify_origin("shell://localhost", base, schemes).kind, Kind::Local);
}

}  // namespace
}  // namespace nesk::access
