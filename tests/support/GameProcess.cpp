#include "GameProcess.h"

#include "PollUntil.h"

#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qbtest {

namespace {
// The game writes into its media folder (its playlist, terrain caches). Its Media/ is a tree of
// real folders holding one link per file of the generated media: what the game writes (through
// a temporary file and a rename) replaces the link, never the file it points at.
void linkMediaTree(const fs::path& media, const fs::path& target)
{
    std::error_code ec;
    fs::create_directories(target, ec);
    for (auto it = fs::recursive_directory_iterator(media, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path to = target / fs::relative(it->path(), media, ec);
        if (it->is_directory(ec))
            fs::create_directories(to, ec);
        else
            fs::create_symlink(fs::absolute(it->path(), ec), to, ec);
    }
}
} // namespace

GameProcess::GameProcess()
{
    std::error_code ec;
    fs::create_directories(binDir() + "/userdata", ec);
    std::string media = mediaDir();
    if (!media.empty() && media.back() == '/')
        media.pop_back();
    linkMediaTree(media, root_.path() + "/Media");
}

GameProcess::~GameProcess()
{
    kill();
}

bool GameProcess::start(const std::vector<std::string>& extraEnv, const std::vector<std::string>& arguments)
{
    // The record's default is full screen, which would take over the whole test display: the
    // game starts windowed unless the test brought a record of its own.
    const std::string record = binDir() + "/userdata/setupdatab";
    std::error_code ec;
    if (!fs::exists(record, ec)) {
        setupdata windowed;
        windowed.fullscreen = false;
        if (!writeArchiveFile(record, windowed))
            return false;
    }
    const std::string exe = gameExecutable();
    const std::string out = root_.path() + "/output.txt";
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A second start in the same tree (after the first game ended) waits for the new process,
    // and for its log: the first game's lines must not answer a wait on the second's.
    fs::remove(binDir() + "/quelbyrider.log", ec);
    ended_ = false;
    keptFiles_ = false;
    status_ = -1;
    pid_ = fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        if (chdir(binDir().c_str()) != 0)
            _exit(127);
        // No console: what the game would read from one ends at once.
        int none = open("/dev/null", O_RDONLY);
        if (none >= 0) {
            dup2(none, 0);
            close(none);
        }
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        // The cases wait on the actions the game takes ("Action: App.Accept"), which it writes
        // only with its trace on.
        setenv("QB_LOG_TRACE", "1", 1);
        for (const auto& kv : extraEnv)
            putenv(const_cast<char*>(kv.c_str()));
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    // From here the case's waits are measured in this game's time (support/PollUntil.h).
    waitClockProcess() = pid_;
    return true;
}

int GameProcess::wait(double timeoutSeconds)
{
    if (ended_)
        return status_;
    if (pid_ <= 0)
        return -1;
    // Looked at least once, so that wait(0) tells whether the game has ended.
    int st = 0;
    const WaitTime waited;
    if (!pollUntil([&] { return waitpid(pid_, &st, WNOHANG) == pid_; }, timeoutSeconds, 20)) {
        // A game that should have ended and did not (its caller kills it next): what each of its
        // threads was doing is the only trace of a hang in its shut-down.
        if (timeoutSeconds > 0)
            std::printf("the game did not end within %.0f s of its time (%.0f s of wall time, its main thread ran "
                        "%.1f s); its threads:\n%s",
                        timeoutSeconds, waited.wall(), waited.gameRan(), stalledGameReport(pid_).c_str());
        return -1;
    }
    ended_ = true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -2;
    if (waitClockProcess() == pid_)
        waitClockProcess() = 0;
    return status_;
}

::testing::AssertionResult GameProcess::waitForLog(const std::string& text, double timeoutSeconds)
{
    bool found = false;
    // A game that has ended writes no more: its log is looked at once after the end.
    const ::testing::AssertionResult waited = pollFor(
        "the log text \"" + text + "\"",
        [&] { return (found = log().find(text) != std::string::npos) || wait(0) != -1; }, timeoutSeconds, 50);
    if (found || log().find(text) != std::string::npos)
        return ::testing::AssertionSuccess();
    if (waited)
        return ::testing::AssertionFailure()
               << "the game ended (status " << status_ << ") without logging \"" << text << "\"";
    return waited;
}

namespace {
// The file's bytes from offset on ("" when it is shorter or missing).
std::string readFrom(const std::string& path, std::size_t offset)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.seekg(static_cast<std::streamoff>(offset)))
        return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text's last count lines.
std::string lastLines(const std::string& text, int count)
{
    std::size_t end = text.size();
    if (end > 0 && text[end - 1] == '\n')
        --end;
    std::size_t start = end;
    for (int n = 0; n < count; ++n) {
        const std::size_t newline = start == 0 ? std::string::npos : text.rfind('\n', start - 1);
        if (newline == std::string::npos)
            return text.substr(0, end);
        start = newline;
    }
    return text.substr(start + 1, end - start - 1);
}
} // namespace

::testing::AssertionResult GameProcess::waitForLine(const std::string& pattern, double timeoutSeconds, Lines lines,
                                                    std::size_t from, std::string* matched)
{
    std::regex re;
    try {
        re = std::regex(pattern);
    } catch (const std::regex_error& e) {
        return ::testing::AssertionFailure() << "not a regular expression: /" << pattern << "/ (" << e.what() << ")";
    }
    const std::string path = lines == Lines::Log ? binDir() + "/quelbyrider.log" : root_.path() + "/output.txt";
    // Lines are taken whole: scanned marks the start of the first line not yet complete.
    std::size_t scanned = from;
    const auto scan = [&](bool last) {
        const std::string text = readFrom(path, scanned);
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) {
                if (!last)
                    break;
                end = text.size();
            }
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            if (std::regex_search(line, re)) {
                if (matched)
                    *matched = line;
                return true;
            }
        }
        scanned += std::min(at, text.size());
        return false;
    };
    const WaitTime waited;
    bool ended = false, found = false;
    pollUntil(
        [&] {
            // A game that has ended writes no more: its last, unfinished line counts too.
            ended = wait(0) != -1;
            found = scan(ended);
            return found || ended;
        },
        timeoutSeconds, 50);
    if (found)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "no " << (lines == Lines::Log ? "log" : "output") << " line matched /" << pattern << "/ ";
    if (ended)
        failure << "before the game ended (status " << status_ << ") after " << waited.wall() << " s";
    else
        failure << "within " << timeoutSeconds << " s of the game's time (" << waited.wall() << " s of wall time)";
    failure << "; its last lines:\n" << lastLines(readFrom(path, from), 15);
    if (!ended)
        addStallReport(failure, waited, timeoutSeconds);
    return failure;
}

void GameProcess::kill()
{
    if (pid_ <= 0 || keptFiles_)
        return;
    if (!ended_) {
        ::kill(pid_, SIGTERM);
        if (wait(3.0) == -1) {
            ::kill(pid_, SIGKILL);
            wait(3.0);
        }
    }
    // The game's log and output outlive its runtime folder, beside the case's pictures: a case that
    // passed slowly or failed once is read from them afterwards.
    keptFiles_ = true;
    static int games = 0;
    const std::string name = outputDir() + "game" + std::to_string(++games);
    std::error_code ec;
    fs::copy_file(binDir() + "/quelbyrider.log", name + ".log", fs::copy_options::overwrite_existing, ec);
    fs::copy_file(root_.path() + "/output.txt", name + "_output.txt", fs::copy_options::overwrite_existing, ec);
}

std::string GameProcess::log() const
{
    return readFile(binDir() + "/quelbyrider.log");
}
std::string GameProcess::output() const
{
    return readFile(root_.path() + "/output.txt");
}

std::string GameProcess::output(std::size_t from) const
{
    return readFrom(root_.path() + "/output.txt", from);
}

std::size_t GameProcess::outputSize() const
{
    std::error_code ec;
    const auto size = fs::file_size(root_.path() + "/output.txt", ec);
    return ec ? 0 : static_cast<std::size_t>(size);
}

namespace {

// The command's standard output into out; its exit status (-1 when it could not run).
int runCapturing(const std::string& command, std::string& out)
{
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return -1;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    const int status = pclose(p);
    return status == -1 ? -1 : (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

} // namespace

std::string runCommand(const std::string& command)
{
    std::string out;
    runCapturing(command, out);
    return out;
}

int runCommandStatus(const std::string& command)
{
    std::string out;
    return runCapturing(command, out);
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

std::string profilerReport(const GameProcess& game, const std::string& zone)
{
    const std::string report = game.binDir() + "/test_report.txt";
    std::remove(report.c_str());
    std::string text;
    // F12 toggles the panel, and the panel writes the report once when it is first shown: one
    // press, typed through the focused window's keyboard (see e2e::onWindow).
    if (std::system("xdotool search --name 'Quelby Rider' windowfocus %1 key --window %1 F12 >/dev/null 2>&1") != 0) {
    }
    pollUntil([&] { return (text = readFile(report)).find(zone) != std::string::npos; }, 40.0, 250);
    return text.find(zone) == std::string::npos ? std::string() : text;
}

bool profilerZoneCount(const std::string& report, const std::string& zone, double& count)
{
    const size_t at = report.find(zone + " ");
    if (at == std::string::npos)
        return false;
    const size_t end = report.find('\n', at);
    double self = 0, hier = 0;
    return std::sscanf(report.substr(at + zone.size(), end - at - zone.size()).c_str(), "%lf %lf %lf", &self, &hier,
                       &count) == 3;
}

} // namespace qbtest
