#pragma once
// What handing the launcher's playlist to the game's music needs of the sound side: the
// playlist client's file operations and the jukebox's reload. The live form wraps the audio
// engine's client and jukebox; tests record the calls.

#include <string>

class AudioEngine;

class PlaylistJukebox {
  public:
    virtual ~PlaylistJukebox() = default;
    // Whether the audio engine holds a playlist client / a jukebox.
    virtual bool hasClient() const = 0;
    virtual bool hasEngine() const = 0;
    // The client's playlist file becomes path (its list is read anew from it).
    virtual void setFilelist(const std::string& path) = 0;
    // Empties the client's list (its file stays as it is).
    virtual void clearList() = 0;
    // Appends the music of the playlist, its lines taken relative to folder.
    virtual int importPlaylist(const std::string& playlist, const std::string& folder) = 0;
    // Writes the client's list (the nine built-in tracks when it is empty); false on failure.
    virtual bool writePlaylist() = 0;
    // The jukebox plays from that playlist.
    virtual void loadPlaylist(const std::string& path) = 0;
};

// The audio engine's client and jukebox (the engine outlives the object).
class AudioPlaylistJukebox : public PlaylistJukebox {
  public:
    explicit AudioPlaylistJukebox(AudioEngine& engine) : engine_(engine) {}
    bool hasClient() const override;
    bool hasEngine() const override;
    void setFilelist(const std::string& path) override;
    void clearList() override;
    int importPlaylist(const std::string& playlist, const std::string& folder) override;
    bool writePlaylist() override;
    void loadPlaylist(const std::string& path) override;

  private:
    AudioEngine& engine_;
};
