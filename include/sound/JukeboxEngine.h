#pragma once
// The music player: plays the files of a playlist one after another as library streams, in a
// circle, skipping a range of positions that are still locked (bonus songs not yet unlocked),
// and shows "now playing: <title> by <artist>" from the files' tags. Main thread only, except
// onStreamEnd, which the library calls on its stream thread: it only stores an atomic mark, and
// the audio engine's update moves on to the next file (handleTrackEnd).

#include "sound/layer/SoundLibrary.h"

#include <atomic>
#include <string>
#include <vector>

class JukeboxEngine {
  public:
    static constexpr int kMaxFiles = 100;
    static constexpr unsigned kStreamMode = 0x20130;

    // loadPlaylist(playlist); no locked range.
    explicit JukeboxEngine(const std::string& playlist);
    // Closes the stream.
    virtual ~JukeboxEngine();
    JukeboxEngine(const JukeboxEngine&) = delete;
    JukeboxEngine& operator=(const JukeboxEngine&) = delete;

    // One file name per line (CR LF accepted; an empty line is an entry that cannot be played; a
    // last line without a line break counts). At most 100 entries: a longer list keeps its first
    // 100 and logs "JukeboxEngine: there are too much files in the filelist !". A file that
    // cannot be opened logs "Invalid playlist file <path>", returns false and keeps the old list.
    bool loadPlaylist(const std::string& path);
    // Resumes a paused stream, or starts the file at the current position (skipping locked
    // positions and files that cannot be opened, at most count attempts).
    void play();
    void next();
    // One back; over a locked range it goes to the last unlocked position before it.
    void previous();
    // Stops, clears playing and goes back to position 0; the stream stays open.
    void stop();
    void selectTrack(int position);
    // Inclusive locked range; stop < start means none (both 0). start == stop locks nothing.
    void setPlayRange(int start, int stop);
    // Applies the music volume to the playing stream.
    void setMusicVolume();
    // Absolute volume 0..255 (clamped) of the playing stream.
    void setVolume(int value);
    // From the playing file's tags: "no name" while sound is disabled, "no title" / "no artist"
    // when nothing plays or the file has no such tag.
    std::string getTitle();
    std::string getArtist();

    // The library's end-of-stream callback (user data: the jukebox). Records the stream and
    // returns true for the end (a null buffer); false otherwise.
    static bool onStreamEnd(sndlib::Stream stream, void* buffer, int length, void* userData);
    // Main thread: when the recorded stream is the current one, moves on to the next file.
    void handleTrackEnd();

    int getPosition() const { return position_; }
    int getCount() const { return count_; }
    bool isPlaying() const { return playing_; }
    int getVolume() const { return volume_; }
    int getRangeStart() const { return rangeStart_; }
    int getRangeStop() const { return rangeStop_; }
    sndlib::Stream getStream() const { return stream_; }
    sndlib::Channel getChannel() const { return channel_; }
    const std::string& getPlaylistPath() const { return playlistPath_; }
    const std::vector<std::string>& getFiles() const { return files_; }

  private:
    bool locked(int position) const;
    void closeStream();
    std::string tagText(const char* id3v2, const char* id3v1, const char* other1, const char* other2, const char* none);

    sndlib::Stream stream_ = 0;
    int volume_ = 150;
    sndlib::Channel channel_ = sndlib::kNoChannel;
    std::string playlistPath_;
    std::vector<std::string> files_;
    int position_ = 0;
    int count_ = 0;
    bool playing_ = false;
    int rangeStart_ = 0;
    int rangeStop_ = 0;
    std::atomic<sndlib::Stream> trackEnded_{0};
};
