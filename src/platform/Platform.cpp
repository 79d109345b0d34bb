// The operating-system side of the utilities (POSIX and SDL 1.2).
#include "platform/Platform.h"

#include "utils/Assert.h"
#include "utils/Log.h"

#include <SDL/SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// munmap needs the length of each view; callers only keep the pointer.
std::mutex g_viewsMutex;
std::map<const void*, size_t> g_views;

constexpr size_t kMaxAddressLength = 2048;

[[noreturn]] void unmapFailed(int error)
{
    char text[256];
    std::snprintf(text, sizeof(text), "Error %d: %s", error, std::strerror(error));
    showMessageBox("Error", text);
    QB_ASSERT(0);
    std::abort(); // not reached: the assertion ends the program
}

} // namespace

namespace mmap_util {

const void* map(const char* path, size_t size)
{
    if (!path)
        return nullptr;
    // Read-only and never O_CREAT: a missing cache must stay missing, so that it is rebuilt.
    // Without blocking: a FIFO in the file's place is refused below instead of waiting for a writer.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const size_t fileSize = static_cast<size_t>(st.st_size);
    if (fileSize == 0) {
        ::close(fd);
        logOutput(LOG_ERROR, "mmap_util::map(): creating the file mapping failed.\n");
        return nullptr;
    }
    const size_t length = size ? size : fileSize;
    if (length > fileSize) {
        // Pages beyond the end of a file fault when read; refuse instead.
        ::close(fd);
        logOutput(LOG_ERROR, "mmap_util::map(): mapping the view failed.  size = %d\n", static_cast<int>(size));
        logOutput(LOG_PROGRESS, "%s\n", "the size is beyond the end of the file");
        return nullptr;
    }
    void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    const int error = errno;
    ::close(fd); // the mapping keeps the file referenced
    if (view == MAP_FAILED) {
        logOutput(LOG_ERROR, "mmap_util::map(): mapping the view failed.  size = %d\n", static_cast<int>(size));
        logOutput(LOG_ERROR, "%s\n", std::strerror(error));
        return nullptr;
    }
    // Cache readers jump around the file.
    ::madvise(view, length, MADV_RANDOM);
    std::lock_guard<std::mutex> lock(g_viewsMutex);
    g_views[view] = length;
    return view;
}

void unmap(const void* view)
{
    if (!view)
        return;
    size_t length = 0;
    {
        std::lock_guard<std::mutex> lock(g_viewsMutex);
        auto it = g_views.find(view);
        if (it == g_views.end())
            unmapFailed(EINVAL);
        length = it->second;
        g_views.erase(it);
    }
    if (::munmap(const_cast<void*>(view), length) != 0)
        unmapFailed(errno);
}

} // namespace mmap_util

void showMessageBox(const char* caption, const char* text)
{
    // Let the window system deliver what is pending, so the window does not look hung while
    // the message is read.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_PumpEvents();
    logMessage(LOG_PROGRESS | LOG_WARNING | LOG_ERROR | LOG_PATH, "%s: %s", caption ? caption : "", text ? text : "");
}

bool openWithShell(const char* address)
{
    // Only web addresses: anything else (a file, another scheme, an option for the opener)
    // could make the desktop run or open something that was never meant to be opened.
    bool ok = address && std::strncmp(address, "https://", 8) == 0 && std::strlen(address) <= kMaxAddressLength;
    for (const char* p = address; ok && *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f)
            ok = false;
    if (!ok) {
        logMessage(&LOG_WARNING, "openWithShell: refused to open \"%s\": only https:// addresses are opened",
                   address ? address : "");
        return false;
    }
    std::string addressCopy(address);
    char opener[] = "xdg-open";
    char* argv[] = {opener, &addressCopy[0], nullptr};
    pid_t pid = 0;
    int error = ::posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (error != 0) {
        logMessage(&LOG_WARNING, "openWithShell: cannot start xdg-open: %s", std::strerror(error));
        return false;
    }
    // The opener may wait for the browser; collect it in the background so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

int availableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : int(hw);
}

void* allocateLargeBlock(std::size_t size)
{
    if (size == 0)
        return nullptr;
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    // Only a hint: without transparent huge pages the block works the same, with small pages.
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void releaseLargeBlock(void* block, std::size_t size)
{
    if (block)
        ::munmap(block, size);
}
