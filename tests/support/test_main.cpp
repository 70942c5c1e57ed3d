// The one test main: isolates the user's environment, then creates the Qt
// application so GUI tests can drive real widgets and dialogs offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Returns the home it made for this run, empty when it could make none.
std::string isolateEnvironment()
{
    // An inherited gtk3 theme makes file dialogs native and exec() hangs.
    setenv("QT_QPA_PLATFORMTHEME", "", 1);
    if (!getenv("QT_QPA_PLATFORM") || !*getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QFileDialog and QColorDialog write QtProject.conf: keep it out of the
    // user's settings, whoever runs the test program.
    char pattern[] = "/tmp/zv-test-home-XXXXXX";
    const char* dir = mkdtemp(pattern);
    const std::string home = dir ? dir : "/tmp";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    return dir ? home : std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string home = isolateEnvironment();
    int status = 0;
    {
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    // Every test program runs once per test: a home left behind each time
    // would pile up in /tmp.
    if (!home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return status;
}
