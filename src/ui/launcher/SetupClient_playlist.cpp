// The launcher's playlist handed to the game's music, and the course service the launcher's
// course window calls.

#include "sound/AudioEngine.h"

#include "sound/JukeboxClient.h"
#include "sound/JukeboxEngine.h"
#include "ui/launcher/OfflineCourseService.h"
#include "ui/launcher/PlaylistJukebox.h"
#include "ui/launcher/SetupClient.h"
#include "utils/Log.h"

#include <cstdio>

const char* const SetupClient::kPlaylistFolder = "userdata/";
const char* const SetupClient::kNewFilelist = "new_filelist.m3u";

bool AudioPlaylistJukebox::hasClient() const
{
    return engine_.getJukeboxClient() != nullptr;
}

bool AudioPlaylistJukebox::hasEngine() const
{
    return engine_.getJukebox() != nullptr;
}

void AudioPlaylistJukebox::setFilelist(const std::string& path)
{
    engine_.getJukeboxClient()->setFilelist(path);
}

void AudioPlaylistJukebox::clearList()
{
    engine_.getJukeboxClient()->clearList();
}

int AudioPlaylistJukebox::importPlaylist(const std::string& playlist, const std::string& folder)
{
    return engine_.getJukeboxClient()->importPlaylist(playlist, folder);
}

bool AudioPlaylistJukebox::writePlaylist()
{
    return engine_.getJukeboxClient()->writePlaylist();
}

void AudioPlaylistJukebox::loadPlaylist(const std::string& path)
{
    engine_.getJukebox()->loadPlaylist(path);
}

void SetupClient::applyPlaylist()
{
    AudioEngine* engine = snd::audioEngine();
    if (!engine)
        return;
    AudioPlaylistJukebox jukebox(*engine);
    applyPlaylist(&jukebox, getSetupData());
}

void SetupClient::applyPlaylist(PlaylistJukebox* jukebox, const setupdata& record, const std::string& playlistFolder)
{
    if (!jukebox)
        return;
    logOutput(LOG_PROGRESS, "AUDIO ENGINE: set file m3u %s\n", record.playlistFile.c_str());
    logOutput(LOG_PROGRESS, "AUDIO ENGINE: set dir m3u %s\n", record.playlistDir.c_str());
    // The list holds the player's own paths: it lives with the player's data, never in the media
    // folder, and it is written only when its text changes.
    const std::string newList = playlistFolder + kNewFilelist;
    if (!jukebox->hasClient()) {
        logOutput(LOG_ERROR, "ERROR: No JukeBox Client\n");
        std::fflush(stdout);
        return;
    }
    jukebox->setFilelist(newList);
    // The list of an earlier game is not kept: the client starts from an empty list.
    jukebox->clearList();
    const std::string path = record.playlistDir + record.playlistFile;
    logOutput(LOG_PROGRESS, "AUDIO ENGINE: whats next %s\n", path.c_str());
    std::fflush(stdout);
    jukebox->importPlaylist(path, record.playlistDir);
    if (jukebox->writePlaylist()) {
        logOutput(LOG_PROGRESS, "new filelist created\n");
        std::fflush(stdout);
        if (jukebox->hasEngine())
            jukebox->loadPlaylist(newList);
    } else {
        logOutput(LOG_ERROR, "failed creating filelist\n");
        std::fflush(stdout);
    }
}

void SetupClient::setCourseService(std::shared_ptr<CourseService> service)
{
    courseService_ = service ? std::move(service) : std::make_shared<OfflineCourseService>();
}
