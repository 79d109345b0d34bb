#pragma once
// What the launcher and the menus call of the network client. The client runs each action on a
// thread of its own and reports back through queued messages and main-thread tasks; none of
// these calls waits for the network.

class NetClient {
  public:
    virtual ~NetClient() = default;

    // Creates the client's own windows (its message boxes), placed and hidden; called once,
    // right after the client is made.
    virtual void createWindows() = 0;
    // Creates the windows of the course transfers, placed and hidden.
    virtual void createTransferWindows() = 0;
    // Hides the client's status message box.
    virtual void hideStatus() = 0;
    // True once the service has accepted this client (its version up to date or newer).
    virtual bool isOnline() const = 0;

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
