/*
 * Runs the Python online service as a child process and lets a test control it through files.
 * start prepares certificates, optional seed data and the key file, forks the server and reads its
 * ports from the first line on a pipe; stop ends and reaps it. Certificates, store and logs live
 * in one temporary directory owned by the object, so they carry over from one start to the next.
 * Settings and URLs that contain ports are useful only after a successful start.
 */
#include "ReferenceServer.h"

#include "GameProcess.h"
#include "PollUntil.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qbtest {

namespace {

// Debian's interpreter: another python3 earlier on PATH may not see Debian's pyftpdlib.
const char* const kPython = "/usr/bin/python3";
constexpr double kStopGraceSeconds = 5.0;

std::string serverDir()
{
    return sourceDir() + "/tools/onlineserver";
}

// In a forked child: standard output to stdoutFd (or, when it is -1, to logFile), standard error
// to logFile (opened with openMode), then executes args. Never returns.
[[noreturn]] void execWithOutput(const std::vector<std::string>& args, int stdoutFd, const std::string& logFile,
                                 int openMode)
{
    int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | openMode, 0644);
    if (fd >= 0) {
        // Standard output goes to the pipe when one was given, otherwise it shares the log with
        // standard error.
        dup2(stdoutFd >= 0 ? stdoutFd : fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    // Descriptor 1 now refers to the pipe, so the original is closed to avoid leaking it into the
    // new program.
    if (stdoutFd >= 0)
        close(stdoutFd);
    std::vector<char*> argv;
    // The array points into the strings of args, which must stay alive until execv. execv needs
    // the closing null and does not search PATH, so args[0] has to be a path.
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv failed. _exit skips exit handlers and stdio buffers copied from the
    // test process, which would otherwise run or be written twice; runProgram then reports 127.
    _exit(127);
}

// Runs argv to its end with output to logFile; its exit status, or -1.
int runProgram(const std::vector<std::string>& args, const std::string& logFile)
{
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    // Appending lets the two seeding programs share one log, so an error message can show the
    // output of both.
    if (pid == 0)
        execWithOutput(args, -1, logFile, O_APPEND);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The integer after "key": in a one-line JSON object; 0 when absent.
int jsonInt(const std::string& line, const std::string& key)
{
    // The quotes and colon are part of the search, so "port" does not match inside "https_port".
    // For {"https_port": 8443} atoi skips the space and gives 8443.
    const std::string quoted = "\"" + key + "\":";
    size_t at = line.find(quoted);
    if (at == std::string::npos)
        return 0;
    return std::atoi(line.c_str() + at + quoted.size());
}

} // namespace

ReferenceServer::ReferenceServer() : ReferenceServer(Options()) {}

ReferenceServer::ReferenceServer(Options options) : options_(std::move(options)) {}

ReferenceServer::~ReferenceServer()
{
    stop();
}

bool ReferenceServer::makeCertificates()
{
    // An existing CA file is taken as proof that the whole set was made, so a restart keeps the
    // certificates clients already use.
    if (fs::exists(caFile()))
        return true;
    const int rc = runProgram({kPython, "-B", serverDir() + "/make_certs.py", certDir()}, dir_.file("certs.log"));
    if (rc != 0)
        error_ = "make_certs.py failed: " + readFile(dir_.file("certs.log"));
    return rc == 0;
}

const std::vector<std::string>& ReferenceServer::seededCourseNames()
{
    static const std::vector<std::string> names = {"Summit Freeride_1700000200", "Glacier Gates_1700000000",
                                                   "Cornice Tricks_1700000100"};
    return names;
}

bool ReferenceServer::seed()
{
    const std::string log = dir_.file("seed.log");
    const std::string seedDir = dir_.file("seed");
    // The order matters: the first program receives the seed directory that the script then takes
    // as --seed. If the first fails, the script is not run.
    if (runProgram({std::string(QB_BINARY_DIR) + "/bin/qb_onlineserver_seed", seedDir, QB_MEDIA_DIR}, log) != 0 ||
        runProgram({kPython, "-B", serverDir() + "/seed_store.py", "--store", storeDir(), "--seed", seedDir}, log) !=
            0) {
        error_ = "seeding failed: " + readFile(log);
        return false;
    }
    return true;
}

bool ReferenceServer::start(double timeoutSeconds)
{
    if (running())
        return true;
    error_.clear();
    if (!makeCertificates())
        return false;
    // The courses directory marks a store that is already filled, so a restart keeps its contents
    // instead of seeding again.
    if (options_.seedCourses && !fs::exists(storeDir() + "/courses") && !seed())
        return false;
    const std::string keyFile = dir_.file("session.key");
    if (!writeFile(keyFile, options_.sessionKey + "\n")) {
        error_ = "cannot write the session key file";
        return false;
    }
    // The options pick a .pem and .key pair by base name. The mode file path is the one setModes
    // writes, so modes can be changed while the server runs.
    std::vector<std::string> args = {kPython,
                                     "-B",
                                     serverDir() + "/qb_onlineserver.py",
                                     "--store",
                                     storeDir(),
                                     "--cert",
                                     certDir() + "/" + options_.certificate + ".pem",
                                     "--key",
                                     certDir() + "/" + options_.certificate + ".key",
                                     "--session-key-file",
                                     keyFile,
                                     "--mode-file",
                                     dir_.file("modes.json")};
    if (!options_.versionFile.empty()) {
        args.push_back("--version-file");
        args.push_back(options_.versionFile);
    }

    int out[2];
    if (pipe(out) != 0) {
        error_ = "pipe failed";
        return false;
    }
    const std::string errFile = dir_.file("server.err");
    pid_ = fork();
    if (pid_ < 0) {
        close(out[0]);
        close(out[1]);
        error_ = "fork failed";
        return false;
    }
    // On Linux the death signal follows the thread that forked, so start should be called from a
    // thread that lives as long as the server is needed.
    if (pid_ == 0) {
        // A test that dies takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(out[0]);
        execWithOutput(args, out[1], errFile, O_TRUNC);
    }
    // With the parent's write end closed, a server that dies early gives end of file on the pipe,
    // and the loop below stops at once instead of waiting for the deadline.
    close(out[1]);
    outFd_ = out[0];

    // The first line of the server's stdout: {"https_port": N, "ftp_port": M, "pid": P}.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (line.find('\n') == std::string::npos) {
        // One deadline covers all reads: with 10 s allowed and a first fragment after 3 s, the
        // next poll waits at most 7 s.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd pfd{outFd_, POLLIN, 0};
        if (left <= 0 || poll(&pfd, 1, static_cast<int>(left)) <= 0)
            break;
        char buf[256];
        const ssize_t n = read(outFd_, buf, sizeof(buf));
        if (n <= 0)
            break;
        line.append(buf, static_cast<size_t>(n));
    }
    // A time-out, a failed read or an incomplete line also arrives here. Missing ports read as 0
    // and take the error path, where stop reaps the child.
    httpsPort_ = jsonInt(line, "https_port");
    ftpPort_ = jsonInt(line, "ftp_port");
    if (httpsPort_ <= 0 || ftpPort_ <= 0) {
        error_ = "the server printed no ports: " + line + " " + errorOutput();
        stop();
        return false;
    }
    return true;
}

int ReferenceServer::stop()
{
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    pid_t done = 0;
    // waitpid with WNOHANG gives 0 while the server still runs, so any other value ends the wait;
    // done keeps the last result for the check below.
    pollUntil([&] { return (done = waitpid(pid_, &status, WNOHANG)) != 0; }, kStopGraceSeconds, 20);
    if (done == 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    // Once reaped, the number may be reused by another process, so it is forgotten. A second stop,
    // such as the destructor's, then returns -1 without sending a signal.
    pid_ = -1;
    if (outFd_ >= 0) {
        close(outFd_);
        outFd_ = -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

std::string ReferenceServer::servletUrl() const
{
    return "https://" + host() + ":" + std::to_string(httpsPort_) + "/quelby/servlet/RpcServlet";
}

bool ReferenceServer::setModes(const std::string& json)
{
    return writeFile(dir_.file("modes.json"), json);
}

bool ReferenceServer::setClientVersion(int version)
{
    std::error_code ec;
    // The store may not exist before the first start. Creating it here does not prevent seeding,
    // which looks for the courses directory; a failure shows up in writeFile's result.
    fs::create_directories(storeDir(), ec);
    return writeFile(storeDir() + "/config.json", "{\"client_version\": " + std::to_string(version) + "}\n");
}

std::vector<std::string> ReferenceServer::requestLog() const
{
    std::vector<std::string> lines;
    std::istringstream in(requestLogText());
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

std::string ReferenceServer::requestLogText() const
{
    return readFile(storeDir() + "/requests.log");
}

std::string ReferenceServer::errorOutput() const
{
    return readFile(dir_.file("server.err"));
}

// Ports are 0 until start has succeeded and may differ after a restart, so take these lines after
// start.
std::string ReferenceServer::settingsLines() const
{
    std::ostringstream s;
    s << "online_host=\"" << host() << "\"\n"
      << "online_https_port=" << httpsPort_ << "\n"
      << "online_ftp_port=" << ftpPort_ << "\n"
      << "online_ca_file=\"" << caFile() << "\"\n"
      << "online_session_key=\"" << options_.sessionKey << "\"\n"
      << "course_transfer_key=\"" << options_.sessionKey << "\"\n";
    return s.str();
}

::testing::AssertionResult ReferenceServer::waitForRequest(const std::string& text, double seconds, int count) const
{
    constexpr int kRequestPollMs = 200;
    // Counts matches in the whole log, including those from before the call. To wait for one more
    // when two are already there, pass 3.
    return pollFor(
        std::to_string(count) + " \"" + text + "\" in the service's request log",
        [&] { return countOf(requestLogText(), text) >= count; }, seconds, kRequestPollMs);
}

bool ReferenceServer::addToGameSettings(const std::string& binDir, const std::string& extraLines) const
{
    std::ofstream settings(binDir + "/quelbyrider.cfg", std::ios::app);
    settings << settingsLines() << extraLines;
    // Buffered write errors appear only on flushing, so this must come before the stream state is
    // returned. The file is opened for appending, so calling twice adds the lines twice.
    settings.flush();
    return static_cast<bool>(settings);
}

} // namespace qbtest
