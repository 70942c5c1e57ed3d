// The test main of the Qt test programs: isolates the user's environment,
// installs the Qt services as the program does, then creates the Qt
// application so GUI tests can drive real widgets and dialogs offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/qt/services.h"

namespace {

// A home of the test program's own, removed when the program ends: ctest
// runs the program once per test, and left behind these would pile up.
class ThrowAwayHome {
public:
    ThrowAwayHome()
    {
        char pattern[] = "/tmp/zv-test-home-XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~ThrowAwayHome()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ThrowAwayHome(const ThrowAwayHome&) = delete;
    ThrowAwayHome& operator=(const ThrowAwayHome&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void isolateEnvironment(const ThrowAwayHome& home)
{
    // An inherited gtk3 theme makes file dialogs native and exec() hangs.
    setenv("QT_QPA_PLATFORMTHEME", "", 1);
    if (!getenv("QT_QPA_PLATFORM") || !*getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QFileDialog and QColorDialog write QtProject.conf: keep it out of the
    // user's settings, whoever runs the test program.
    const std::string dir = home.path().empty() ? std::string("/tmp") : home.path();
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir + "/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir + "/.local/share").c_str(), 1);
}

}  // namespace

int main(int argc, char** argv)
{
    const ThrowAwayHome home;
    isolateEnvironment(home);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    rt::qt::InstallServices();
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
