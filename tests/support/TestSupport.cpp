#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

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

bool readProcFile(const std::string& path, std::string& text)
{
    // Not through a stream: libstdc++ throws from a read that fails with ESRCH (a process that
    // ended after the open), and the scans of /proc meet that on a busy machine.
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ok = n == 0;
        break;
    }
    ::close(fd);
    return ok;
}

std::vector<int> processIds()
{
    std::vector<int> ids;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return ids;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string name = entry->d_name;
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(std::atoi(name.c_str()));
    }
    ::closedir(proc);
    return ids;
}

bool processStat(int pid, int& parent, std::string* command)
{
    std::string stat;
    if (!readProcFile("/proc/" + std::to_string(pid) + "/stat", stat))
        return false;
    // The command name may hold spaces and parentheses: the fields are counted after the last ')'.
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2)
        return false;
    if (command)
        *command = stat.substr(open + 1, close - open - 1);
    return true;
}

} // namespace qbtest
