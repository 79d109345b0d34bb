// QuelbyUpdater: see Updater.h.
#include "Updater.h"

#include "platform/Process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

int refuse(const std::string& why)
{
    std::fprintf(stderr, "QuelbyUpdater: update refused: %s\n", why.c_str());
    return 1;
}

std::string besideThisProgram(const std::string& name)
{
    if (!name.empty() && name.front() == '/')
        return name;
    const std::string self = executablePath();
    const std::size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string("./") : self.substr(0, slash + 1)) + name;
}

// The parent when it runs the game's program (gameProgram, the game's own executable), else 0.
// The game starts this program and ends right after, and may be gone before this program runs:
// its orphan then already belongs to init or a subreaper, a parent that never changes and must
// not be waited for.
pid_t gameParent(const std::string& gameProgram)
{
    const pid_t parent = ::getppid();
    std::string running = executablePathOf(parent);
    // Unreadable: the parent has ended meanwhile, or it is not ours to look at (init).
    if (running.empty())
        return 0;
    // A game whose file was replaced while it runs is still running.
    const std::string replaced = " (deleted)";
    if (running.size() > replaced.size() &&
        running.compare(running.size() - replaced.size(), replaced.size(), replaced) == 0)
        running.resize(running.size() - replaced.size());
    std::error_code ec;
    const std::filesystem::path game = std::filesystem::weakly_canonical(gameProgram, ec);
    return !ec && running == game.string() ? parent : 0;
}

// The game is gone when this process has been handed to another parent (nothing to wait for
// when the parent was not the game, game 0).
bool waitForGameEnd(pid_t game)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(updater::kGameEndWaitMs);
    while (game != 0 && ::getppid() == game) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    updater::Options options;
    std::string why;
    if (!updater::parseArguments(std::vector<std::string>(argv + 1, argv + argc), options, why))
        return refuse(why);
    const pid_t game = gameParent(options.postRun);
    if (game == 0) {
        std::printf("QuelbyUpdater: the game has already ended\n");
        std::fflush(stdout);
    }
    // Files of a running game are not replaced under it.
    if (!waitForGameEnd(game))
        return refuse("the game did not end within 10 s");

    const char* const settingsFile = "quelbyrider.cfg";
    std::string key = updater::settingValue(settingsFile, "update_public_key");
    key = besideThisProgram(key.empty() ? "update_key.pem" : key);
    std::uint64_t maxArchive = updater::kDefaultMaxArchiveBytes;
    const std::string maxText = updater::settingValue(settingsFile, "update_max_archive");
    if (!maxText.empty() && std::strtoull(maxText.c_str(), nullptr, 10) > 0)
        maxArchive = std::strtoull(maxText.c_str(), nullptr, 10);

    if (!updater::install(options.archive, key, maxArchive, why))
        return refuse(why);
    std::printf("QuelbyUpdater: update installed from %s\n", options.archive.c_str());
    std::fflush(stdout);
    if (!startProcess(options.postRun, {}))
        return refuse("the game " + options.postRun + " could not be started");
    return 0;
}
