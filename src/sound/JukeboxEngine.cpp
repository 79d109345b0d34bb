#include "sound/JukeboxEngine.h"

#include "sound/AudioEngine.h"
#include "sound/GlobalSoundParameters.h"
#include "sound/JukeboxClient.h"
#include "sound/SoundServices.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

int wrap(int value, int count)
{
    return ((value % count) + count) % count;
}

} // namespace

JukeboxEngine::JukeboxEngine(const std::string& playlist)
{
    loadPlaylist(playlist);
}

JukeboxEngine::~JukeboxEngine()
{
    closeStream();
}

bool JukeboxEngine::loadPlaylist(const std::string& path)
{
    // A FIFO or device would block the open, and a huge file (one endless line) would be held in
    // memory whole: both are treated as a missing list.
    std::string bytes;
    if (!readRegularFile(path, JukeboxClient::kMaxPlaylistBytes, bytes, "Playlist")) {
        logMessage(LOG_WARNING, "Invalid playlist file %s", path.c_str());
        return false;
    }
    std::istringstream in(std::move(bytes));
    std::vector<std::string> files;
    std::string line;
    bool tooMany = false;
    // getline also yields a last line that has no line break.
    while (std::getline(in, line)) {
        if (files.size() == kMaxFiles) {
            tooMany = true;
            break;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        files.push_back(line);
    }
    // A longer list keeps its first 100 entries, so count, list and path always agree.
    if (tooMany)
        logMessage(LOG_WARNING, "JukeboxEngine: there are too much files in the filelist !");
    files_ = std::move(files);
    count_ = static_cast<int>(files_.size());
    playlistPath_ = path;
    return true;
}

bool JukeboxEngine::locked(int position) const
{
    return rangeStart_ != rangeStop_ && rangeStart_ <= position && position <= rangeStop_;
}

void JukeboxEngine::closeStream()
{
    if (stream_) {
        sndlib::SoundLibrary& lib = sndlib::library();
        lib.stopStream(stream_);
        lib.closeStream(stream_);
    }
    stream_ = 0;
    channel_ = sndlib::kNoChannel;
}

void JukeboxEngine::play()
{
    if (!snd::soundEnabled())
        return;
    sndlib::SoundLibrary& lib = sndlib::library();
    if (playing_) {
        if (lib.getPaused(channel_))
            lib.setPaused(channel_, false);
        return;
    }
    if (count_ == 0) {
        logOutput(LOG_PROGRESS, "JukeboxEngine: No files are selected !\n");
        return;
    }
    for (int attempt = 0; attempt < count_; ++attempt) {
        position_ = wrap(position_, count_);
        logOutput(LOG_DEBUG, "current file: %d max alllowed: %d\n", position_, rangeStop_);
        if (locked(position_)) {
            position_ = rangeStop_ + 1 < count_ ? rangeStop_ + 1 : 0;
            // The wrap to the start can land in the range too: then nothing is unlocked.
            if (locked(position_)) {
                logOutput(LOG_PROGRESS, "JukeboxEngine: every file is locked !\n");
                return;
            }
        }
        logOutput(LOG_DEBUG, "current file: %d start range: %d stop_range_: %d\n", position_, rangeStart_, rangeStop_);

        closeStream();
        const std::string& file = files_[position_];
        stream_ = lib.openStream(file, kStreamMode);
        if (stream_) {
            lib.setStreamEndCallback(stream_, &JukeboxEngine::onStreamEnd, this);
            channel_ = lib.playStream(sndlib::kFreeChannel, stream_, true);
        }
        if (!stream_ || channel_ == sndlib::kNoChannel) {
            logOutput(LOG_ERROR, "JukeboxEngine: %s: %i\n", file.c_str(), lib.getError());
            logMessage(LOG_WARNING, "JukeboxEngine: music track %s cannot be played (%s); it is skipped", file.c_str(),
                       sndlib::errorString(lib.getError()));
            closeStream();
            ++position_;
            continue;
        }
        lib.setVolume(channel_, GlobalSoundParameters::instance()->getMusicVolume());
        lib.setPaused(channel_, false);
        playing_ = true;

        const std::string text = "now playing: " + getTitle() + " by " + getArtist();
        logMessage(LOG_PROGRESS, "JukeboxEngine: %s", text.c_str());
        // Untagged files all read "no title": the log also names the file.
        logMessage(LOG_PROGRESS, "JukeboxEngine: track %d of %d: %s", position_ + 1, count_, file.c_str());
        if (snd::services().areCinemaBarsHidden())
            snd::services().showMusicWindow(text);
        return;
    }
}

void JukeboxEngine::next()
{
    if (!snd::soundEnabled())
        return;
    closeStream();
    ++position_;
    playing_ = false;
    play();
}

void JukeboxEngine::previous()
{
    if (!snd::soundEnabled())
        return;
    closeStream();
    if (count_ > 0) {
        position_ = wrap(position_ - 1, count_);
        // Going back into a locked range would only be skipped forward again, to where we
        // came from: step over it instead.
        if (locked(position_)) {
            const int before = rangeStart_ > 0 ? rangeStart_ - 1 : count_ - 1;
            if (!locked(before))
                position_ = before;
        }
    }
    playing_ = false;
    play();
}

void JukeboxEngine::stop()
{
    if (!snd::soundEnabled())
        return;
    if (stream_)
        sndlib::library().stopStream(stream_);
    playing_ = false;
    position_ = 0;
    logMessage(LOG_PROGRESS, "JukeboxEngine: stopped");
}

void JukeboxEngine::selectTrack(int position)
{
    if (!snd::soundEnabled())
        return;
    closeStream();
    playing_ = false;
    position_ = position;
    play();
    if (AudioEngine* engine = snd::audioEngine())
        engine->showTrackInfo();
}

void JukeboxEngine::setPlayRange(int start, int stop)
{
    if (stop < start)
        start = stop = 0;
    rangeStart_ = start;
    rangeStop_ = stop;
}

void JukeboxEngine::setMusicVolume()
{
    logOutput(LOG_DEBUG, "JukeboxEngine::setMusicVolume()\n");
    if (!snd::soundEnabled())
        return;
    sndlib::library().setVolume(channel_, GlobalSoundParameters::instance()->getMusicVolume());
}

void JukeboxEngine::setVolume(int value)
{
    volume_ = std::clamp(value, 0, 255);
    if (snd::soundEnabled() && channel_ != sndlib::kNoChannel)
        sndlib::library().setVolumeAbsolute(channel_, volume_);
}

std::string JukeboxEngine::tagText(const char* id3v2, const char* id3v1, const char* other1, const char* other2,
                                   const char* none)
{
    if (!snd::soundEnabled())
        return "no name";
    if (!playing_)
        return none;
    sndlib::SoundLibrary& lib = sndlib::library();
    if (lib.getNumTagFields(stream_) <= 0)
        return none;
    sndlib::TagField first, field;
    if (!lib.getTagField(stream_, 0, first))
        return none;
    if (first.type == sndlib::kTagId3v1 || first.type == sndlib::kTagId3v2) {
        // ID3v2 text starts with its encoding byte.
        if (lib.findTagField(stream_, sndlib::kTagId3v2, id3v2, field))
            return field.value.empty() ? "" : field.value.substr(1);
        if (lib.findTagField(stream_, sndlib::kTagId3v1, id3v1, field))
            return field.value;
        return none;
    }
    if (lib.findTagField(stream_, first.type, other1, field))
        return field.value;
    if (other2 && lib.findTagField(stream_, first.type, other2, field))
        return field.value;
    return none;
}

std::string JukeboxEngine::getTitle()
{
    return tagText("TIT2", "TITLE", "TITLE", nullptr, "no title");
}

std::string JukeboxEngine::getArtist()
{
    return tagText("TPE1", "ARTIST", "ARTIST", "AUTHOR", "no artist");
}

bool JukeboxEngine::onStreamEnd(sndlib::Stream stream, void* buffer, int /*length*/, void* userData)
{
    if (buffer)
        return false;
    static_cast<JukeboxEngine*>(userData)->trackEnded_.store(stream);
    return true;
}

void JukeboxEngine::handleTrackEnd()
{
    const sndlib::Stream ended = trackEnded_.exchange(0);
    // A mark for a stream that was already closed is stale: stream ids are never reused.
    if (!ended || ended != stream_)
        return;
    // Said apart from a key's or a state's change of track: the next track that starts now started
    // by itself, after the music's own time.
    logMessage(LOG_PROGRESS, "JukeboxEngine: track %d played to its end", position_ + 1);
    closeStream();
    ++position_;
    playing_ = false;
    play();
}
