/*
 * Stands in for the network client when no service is set up: each operation here logs its name as
 * offline and returns, ignoring its argument and starting nothing.
 */
#include "ui/launcher/OfflineNetClient.h"

#include "utils/Log.h"

namespace {
void offline(const char* operation)
{
    logMessage(&LOG_PROGRESS, "%s: offline", operation);
}
} // namespace

void OfflineNetClient::startCheckCourses()
{
    offline("startCheckCourses");
}

void OfflineNetClient::startDownloadCourse(int)
{
    offline("startDownloadCourse");
}

void OfflineNetClient::startUploadCourse(int)
{
    offline("startUploadCourse");
}

void OfflineNetClient::startUpdateFreeride(int)
{
    offline("startUpdateFreeride");
}

void OfflineNetClient::startSyncHighscore(int)
{
    offline("startSyncHighscore");
}
