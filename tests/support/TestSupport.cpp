#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace qbtest {

TempDir::TempDir()
{
    std::string templ = (fs::temp_directory_path() / "qbtest-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    path_ = made ? made : templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const
{
    return path_ + "/" + name;
}

std::string mediaDir()
{
    return QB_MEDIA_DIR;
}
std::string gameWorkingDir()
{
    // Test programs run side by side: in one shared folder, the course files one program's game
    // saved were loaded by another's camp, and a rider file written for one was read by another.
    // Each process has a folder of its own ("bin/" beside a "Media" link), gone when it ends.
    struct Folder {
        TempDir root;
        std::string bin = root.path() + "/bin";
        Folder()
        {
            std::error_code ec;
            fs::create_directories(bin + "/userdata", ec);
            fs::create_directory_symlink(std::string(QB_BINARY_DIR) + "/Media", root.path() + "/Media", ec);
        }
    };
    static const Folder folder;
    return folder.bin;
}
std::string sourceDir()
{
    return QB_SOURCE_DIR;
}
std::string gameExecutable()
{
    return QB_GAME_EXECUTABLE;
}

namespace {
bool g_outputPerCase = false;
}

void setOutputFolderPerCase(bool perCase)
{
    g_outputPerCase = perCase;
}

std::string outputDir()
{
    const char* env = std::getenv("QB_TEST_OUTPUT");
    std::string dir = env && *env ? env : std::string(QB_BINARY_DIR) + "/test-output";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (g_outputPerCase && test) {
        // Parameterised names hold slashes.
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir += "/" + name;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir + "/";
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace qbtest
