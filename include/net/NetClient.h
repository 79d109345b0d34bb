#pragma once
// What the launcher and the menus call of the network client. The client runs each action on a
// thread of its own and reports back through queued messages and main-thread tasks; none of
// these calls waits for the network.

#include <string>
#include <vector>

class NetClient {
  public:
    virtual ~NetClient() = default;

    // For quitting: asks every worker to stop and waits at most timeoutMs for them. Returns
    // the operations still running then (empty when every worker ended); their results are
    // dropped from then on. A client without workers returns at once.
    virtual std::vector<std::string> stopWorkers(int /*timeoutMs*/) { return {}; }

    // Creates the client's connection and update boxes, placed and hidden; called once by the
    // launcher, right after the client is made.
    virtual void createConnectionWindows() = 0;
    // Creates the boxes of the course actions, placed and hidden; called once by the game.
    virtual void createActionWindows() = 0;
    // Ends the server polling loop after its current pass and hides the network information.
    virtual void stopServerUpdate() = 0;
    // True once the service has accepted this client (its version up to date or newer).
    virtual bool isOnline() const = 0;
    // True once the connection check passed.
    virtual bool isVerified() const { return false; }
    // The player chose to play offline.
    virtual void setOffline() {}
    // Checks the client's version with the service (in the background); a client without a
    // service does nothing.
    virtual void startConnection() {}

    // Compares the server's courses with the local ones.
    virtual void startCheckCourses() = 0;
    // Downloads the server course of that index.
    virtual void startDownloadCourse(int serverIndex) = 0;
    // Uploads the local course of that index.
    virtual void startUploadCourse(int localIndex) = 0;
    // Uploads the changed local course of that index.
    virtual void startUpdateFreeride(int localIndex) = 0;
    // Synchronises the highscores of the course of that index.
    virtual void startSyncHighscore(int courseIndex) = 0;

    // Progress of a running FTP download, on the downloading thread: bytes to download, bytes
    // downloaded, bytes to upload, bytes uploaded.
    virtual void onTransferProgress(double /*downloadTotal*/, double /*downloaded*/, double /*uploadTotal*/,
                                    double /*uploaded*/)
    {
    }
};

// The program's one network client (the launcher's), or null before the launcher made it.
NetClient* g_pNetClient();
