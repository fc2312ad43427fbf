// The grid pictures at one screen scale: grid_text_tests [--scale S] [--platform P] with S 1,
// 1.25 or 1.5 (96, 120 and 144 dpi) and P the platform plugin (offscreen by default; under
// Wine, windows, whose fonts are those a player's Windows draws with).
#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <string>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string scale = "1", platform = "offscreen";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0) scale = argv[i + 1];
        if (std::strcmp(argv[i], "--platform") == 0) platform = argv[i + 1];
    }
    // Set here, not by the caller: Wine passes no QT_ variable on.
    qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(scale));
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
#ifdef _WIN32
    if (platform == "offscreen" && qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
#endif
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
