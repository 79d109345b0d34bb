/*
 * Wraps std::filesystem for the editor's file work, with error codes in place of exceptions.
 * Callers reach it through instance(), which returns the manager created last or, if none is
 * registered, a fallback made on demand. The registered pointer is shared by the whole process and
 * kept up to date by the constructor and destructor.
 */
#include "data/EditorFileManager.h"

#include "platform/FolderListing.h"
#include "utils/Log.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include <atomic>
#include <cstdio>

namespace fs = std::filesystem;

namespace {
std::atomic<EditorFileManager*> g_instance{nullptr};

fs::path complete(const std::string& path, std::error_code& ec)
{
    return fs::absolute(fs::path(path), ec);
}
} // namespace

EditorFileManager::EditorFileManager()
{
    g_instance = this;
}

EditorFileManager::~EditorFileManager()
{
    // compare_exchange_strong needs a variable it can overwrite on a mismatch, hence the copy of
    // this. The pointer is cleared only if it still names this object, so a manager created later
    // stays registered.
    EditorFileManager* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

EditorFileManager& EditorFileManager::instance()
{
    if (EditorFileManager* m = g_instance.load())
        return *m;
    // Built once and never deleted. Its constructor registers it, so later calls normally return
    // at the test above.
    static EditorFileManager* fallback = new EditorFileManager();
    return *fallback;
}

// An empty file gives 0 and a missing one -1, so callers must compare with -1 and not test for
// nonzero.
int EditorFileManager::existsFile(const std::string& path)
{
    logOutput(LOG_DEBUG, "EditorFileManager::existsFile %s\n", path.c_str());
    std::error_code ec;
    const fs::path p = complete(path, ec);
    logOutput(LOG_DEBUG, "EditorFileManager::existsFile %s\n", p.filename().string().c_str());
    if (ec || !fs::exists(p, ec))
        return -1;
    const std::uintmax_t size = fs::file_size(p, ec);
    if (ec) // a folder, or no rights to look
        return -1;
    return static_cast<int>(size);
}

bool EditorFileManager::deleteFile(const std::string& path)
{
    logOutput(LOG_PROGRESS, "deleteFile: %s\n", path.c_str());
    std::error_code ec;
    const fs::path p = complete(path, ec);
    if (ec || !fs::exists(p, ec))
        return false;
    fs::remove(p, ec);
    if (ec) {
        logMessage(LOG_WARNING, "deleteFile: %s could not be removed: %s", path.c_str(), ec.message().c_str());
    }
    return true;
}

// True means that the folder exists, even if no file in it has the extension.
bool EditorFileManager::listFiles(const std::string& folder, const std::string& extension,
                                  std::vector<std::string>& names)
{
    std::error_code ec;
    const fs::path p = complete(folder, ec);
    if (ec || !fs::exists(p, ec))
        return false;
    listFilesWithExtension(p.string(), extension, names);
    return true;
}

bool EditorFileManager::copyFile(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty()) {
        logOutput(LOG_ERROR, "Error File Renam\n");
        return false;
    }
    std::error_code ec;
    if (!fs::exists(from, ec)) {
        logOutput(LOG_PROGRESS, "file does not exists\n");
        return false;
    }
    fs::copy_file(from, to, ec);
    if (fs::exists(to, ec)) {
        logOutput(LOG_PROGRESS, "File copy successfull \n");
        return true;
    }
    return false;
}

void EditorFileManager::renameFile(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (from.empty() || to.empty())
        logOutput(LOG_ERROR, "Error File Renam\n");
    else if (fs::exists(from, ec))
        fs::rename(from, to, ec);
    else
        logOutput(LOG_PROGRESS, "file does not exists\n");
    if (!to.empty() && fs::exists(to, ec))
        logOutput(LOG_PROGRESS, "file has been renamed \n");
}
