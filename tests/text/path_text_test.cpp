// Paths as UTF-8 text: every name there is goes both ways, and one that is not Unicode on
// Windows still gives a text instead of an exception.
#include "text/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kova {
namespace {

TEST(PathTextTest, NamesGoToUtf8AndBack) {
    for (const std::string utf8 : {"save.lde", "セーブ_Ä 1/ミナ①.lde", "名前 😀.chr", "", "a/b/c.lde"}) {
        const std::filesystem::path path = PathFromUtf8(utf8);
        EXPECT_EQ(PathToUtf8(path), utf8);
    }
    EXPECT_EQ(PathFromUtf8("セーブ_Ä 1") / PathFromUtf8("demo.lde"), PathFromUtf8("セーブ_Ä 1/demo.lde"));
}

TEST(PathTextTest, OnlyWhatShiftJisHoldsHasACp932Form) {
    EXPECT_EQ(PathToCp932(PathFromUtf8("セーブ①.lde")),
              std::optional<std::string>("\x83\x5A\x81\x5B\x83\x75\x87\x40.lde"));
    EXPECT_EQ(PathToCp932(PathFromUtf8("Ä.lde")), std::nullopt);
}

#ifdef _WIN32
TEST(PathTextTest, ANameWithALoneSurrogateShowsTheReplacementMark) {
    const std::filesystem::path path(std::wstring(L"a\xD800"
                                                  L"b.lde"));
    EXPECT_EQ(PathToUtf8(path), "a\xEF\xBF\xBD"
                                "b.lde");
}
#endif

}  // namespace
}  // namespace kova
