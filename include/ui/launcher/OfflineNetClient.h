#pragma once
// The network client of a game without an online service: never online, with no windows;
// each action it is asked for logs "<operation>: offline" and does nothing else.

#include "net/NetClient.h"

class OfflineNetClient : public NetClient {
  public:
    void createConnectionWindows() override {}
    void createActionWindows() override {}
    void stopServerUpdate() override {}
    bool isOnline() const override { return false; }

    void startCheckCourses() override;
    void startDownloadCourse(int serverIndex) override;
    void startUploadCourse(int localIndex) override;
    void startUpdateFreeride(int localIndex) override;
    void startSyncHighscore(int courseIndex) override;
};
