#pragma once
// What the online client needs of the program that holds it (the launcher): its own version,
// the place to show the service's figures and the connection state, and the way out. Every
// operation may be called from any thread; the holder hands window changes to its main thread.

#include <cstdint>

class NetClientHost {
  public:
    virtual ~NetClientHost() = default;

    // The game's version number as read from the version file.
    virtual std::int32_t localVersion() const = 0;
    virtual void setServerInfo(std::int32_t users, std::int32_t courses, std::int32_t serverVersion,
                               std::int32_t localVersion) = 0;
    virtual void setConnected(bool connected) = 0;
    virtual void setButtonsEnabled(bool enabled) = 0;
    // Ends the launcher the way Escape does (the record is saved, the program leaves with
    // status 0 instead of starting the game).
    virtual void leave() = 0;
    // False once the launcher has closed (the game or the editor runs, or the program is
    // leaving): an update found then cannot be installed by ending the launcher.
    virtual bool isOpen() const { return true; }
};
