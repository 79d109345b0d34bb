/*
 * Turns a failed look load into a log line: an error when reading threw part way, a warning when
 * the look was never found.
 */
#include "frostgui/core/LookLoader.h"

#include "utils/Log.h"

namespace Frost {

void reportLookError(const std::string& skinFile, const std::string& lookName, const char* reason)
{
    logMessage(LOG_ERROR, "GUI: look \"%s\" of \"%s\" is broken (%s); the rest keeps its defaults", lookName.c_str(),
               skinFile.c_str(), reason);
}

void reportMissingLook(const Core::XMLInputArchive& archive, const std::string& lookName)
{
    // Both cases arrive after a failed enterTopLevel; the load flag separates them.
    if (!archive.fileLoaded())
        logMessage(LOG_WARNING, "GUI: skin file \"%s\" cannot be read; look \"%s\" keeps its defaults",
                   archive.fileName().c_str(), lookName.c_str());
    else
        logMessage(LOG_WARNING, "GUI: skin file \"%s\" has no look \"%s\"", archive.fileName().c_str(),
                   lookName.c_str());
}

} // namespace Frost
