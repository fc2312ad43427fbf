// The Qt tests need one QApplication for the whole run, made before any test starts.
#include <gtest/gtest.h>

#include <QApplication>

// Qt and fontconfig keep caches for the life of the process; those are not leaks of ours.
// Set here as well because the test discovery runs this program outside ctest.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    // These tests are about the offscreen platform, also where a display exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
    // Offscreen, Qt reads its fonts from a folder: Windows' own (Wine passes no QT_ variable).
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
#endif
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
