// Every test program gets a temporary folder of its own, made before the first test
// and removed after the last, and named in the variables that testing::TempDir()
// and std::filesystem::temp_directory_path() read. The tests write files of fixed
// names there ("reader.bmp", "written.png"); two test programs running at once
// (the native and sanitizer builds side by side, or two worktrees on one machine)
// would otherwise overwrite each other's files in the middle of a test.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

void setVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
    SetEnvironmentVariableA(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

struct PrivateTempFolder {
    std::filesystem::path folder;

    PrivateTempFolder() {
        std::error_code failed;
        const std::filesystem::path shared = std::filesystem::temp_directory_path(failed);
        if (failed) return;
#ifdef _WIN32
        const long id = long(_getpid());
#else
        const long id = long(getpid());
#endif
        folder = shared / ("trundlewick-tests-" + std::to_string(id));
        std::filesystem::remove_all(folder, failed);  // left by a program that crashed
        if (!std::filesystem::create_directories(folder, failed) || failed) {
            folder.clear();
            return;
        }
        const std::string path = folder.string();
        for (const char* name : {"TEST_TMPDIR", "TMPDIR", "TMP", "TEMP"}) setVariable(name, path);
    }
    ~PrivateTempFolder() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

const PrivateTempFolder privateTempFolder;

}  // namespace
