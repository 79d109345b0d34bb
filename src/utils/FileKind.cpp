#include "utils/FileKind.h"

#include "utils/Log.h"

#include <filesystem>
#include <system_error>

FileKind fileKind(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return FileKind::Missing;
    return std::filesystem::is_regular_file(status) ? FileKind::Regular : FileKind::Other;
}

bool isReadableFileKind(const std::string& path, const char* what)
{
    const FileKind kind = fileKind(path);
    if (kind == FileKind::Other)
        logMessage(LOG_WARNING, "%s %s is not a regular file; it is ignored", what, path.c_str());
    return kind == FileKind::Regular;
}
