// The one test main: isolates the user's environment, then creates the Qt
// application so GUI tests can drive real widgets and dialogs offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void isolateEnvironment()
{
    // An inherited gtk3 theme makes file dialogs native and exec() hangs.
    setenv("QT_QPA_PLATFORMTHEME", "", 1);
    if (!getenv("QT_QPA_PLATFORM") || !*getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QFileDialog and QColorDialog write QtProject.conf: keep it out of the
    // user's settings, whoever runs the test program.
    static std::string home = [] {
        char pattern[] = "/tmp/zv-test-home-XXXXXX";
        const char* dir = mkdtemp(pattern);
        return std::string(dir ? dir : "/tmp");
    }();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
}

}  // namespace

int main(int argc, char** argv)
{
    isolateEnvironment();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
