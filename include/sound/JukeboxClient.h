#pragma once
// The player's own music list, read from and written to an m3u playlist. Entries are full paths
// (made absolute against the current directory). The jukebox plays what the client last wrote.
//
// m3u as read: one name per line (relative to the current directory or absolute; CR LF line
// ends are accepted); empty lines and lines starting with '#' are skipped; a last line without a
// line break counts. As written: one full path per line, nothing else, except the game's own
// tracks, which keep their names relative to the working folder ("../Media/music/..."); a
// playlist whose text would not change is not written again.

#include <cstddef>
#include <string>
#include <vector>

class JukeboxClient {
  public:
    static constexpr int kMaxPlaylistLines = 10000;
    static constexpr std::size_t kMaxPlaylistBytes = 1u << 20;

    // setFilelist(playlist), then removeBuiltInTracks(): the playlist's files without the game's
    // own tracks.
    explicit JukeboxClient(const std::string& playlist);
    // Writes the playlist as the list stands.
    virtual ~JukeboxClient();
    JukeboxClient(const JukeboxClient&) = delete;
    JukeboxClient& operator=(const JukeboxClient&) = delete;

    // Points the client at a playlist file (its full path), empties the list and reads the file.
    void setFilelist(const std::string& name);
    // Appends the playlist's music files; returns how many (0 when it cannot be opened or is
    // not a regular file, or is larger than kMaxPlaylistBytes: refused whole, logged). Reading
    // stops (logged) after kMaxPlaylistLines lines: far more than the jukebox's 100 entries.
    int readPlaylist(const std::string& path);
    // As readPlaylist, with every relative file line taken relative to the folder (an absolute
    // line names its file itself).
    int readPlaylistRelative(const std::string& path, const std::string& folder);
    // Checks that the playlist is a file and the folder a folder, then reads relative to it.
    int importPlaylist(const std::string& playlistName, const std::string& folderName);
    // Appends an existing file (not a folder) with an accepted music extension; exact case
    // forms only: .mp3 .MP3 .mp2 .MP2 .ogg .OGG .wav .WAV .raw .RAW .aiff .AIFF .aif .AIF .snd .SND
    bool addFile(const std::string& fullPath);
    bool addFileByName(const std::string& name);
    // Removes every entry equal to the path; whether any was removed.
    bool removeFile(const std::string& fullPath);
    // Removes the nine built-in tracks; true only if all nine were found.
    bool removeBuiltInTracks();
    // Writes the playlist (the nine built-in tracks when the list is empty) unless it already
    // holds that text; false when the file cannot be written (it then stays as it was).
    bool writePlaylist();
    void clearList() { files_.clear(); }

    const std::string& getPlaylistPath() const { return playlistPath_; }
    const std::vector<std::string>& getFiles() const { return files_; }

    // The full path of a name: absolute against the current directory, '/' separators.
    static std::string fullPath(const std::string& name);

  private:
    int readLines(const std::string& path, const std::string* folder);

    std::string playlistPath_;
    std::vector<std::string> files_;
};
