// The connection check, the server polling loop and the alive check.
#include "net/NetClientHost.h"
#include "net/OnlineNetClient.h"

#include <cstdio>

void OnlineNetClient::connectionThread()
{
    view_->setMainLine(NetBox::Connection, "Connecting ...");
    view_->show(NetBox::Connection);

    int users = 0;
    int courses = 0;
    server_.getRegisteredUserCount(users, sessionKey_, clientTag_);
    server_.getAvailableCourseCount(courses, sessionKey_, clientTag_);

    std::printf("Start Version Number Update\n");
    std::string versionText;
    const int versionResult = server_.getClientVersion(versionText, sessionKey_, clientTag_);
    const int serverVersion = parseVersion(versionText);
    const int localVersion = host_ ? host_->localVersion() : 0;
    if (host_)
        host_->setServerInfo(users, courses, serverVersion, localVersion);
    std::printf("Version Number Updated version_result: %d server client_version: %d SetupData %d\n", versionResult,
                serverVersion, localVersion);

    if (versionResult == 0) {
        // An unanswered call says nothing about the version: reading it as 0 would take any
        // client online with a service that never answered.
        std::printf("Version Number Update Failed\n");
        bVerified_ = false;
        bOnline_ = false;
        view_->hide(NetBox::Connection);
        if (host_)
            host_->setConnected(false);
        return;
    }
    if (serverVersion > localVersion) {
        if (host_ && !host_->isOpen()) {
            // The game runs already: the updater would wait for it in vain. The check finds the
            // update again when the launcher next starts, and offers it then.
            std::printf("New Game Version Available: the launcher is closed, the update is offered at its next "
                        "start\n");
            std::fflush(stdout);
            bVerified_ = false;
            bOnline_ = false;
            return;
        }
        runUpdate();
        return;
    }
    if (serverVersion == localVersion)
        std::printf("Client Is Up To Date\n");
    else
        std::printf("WHO ARE YOU? YOU HAVE A NEWER VERSION THAN WE HAVE\n");
    view_->hide(NetBox::Connection);
    bVerified_ = true;
    if (host_)
        host_->setConnected(true);
    bOnline_ = true;
    std::fflush(stdout);
}

// ---- server polling

void OnlineNetClient::startServerUpdate()
{
    std::printf("SERVER UPDATE STARTET 1 \n");
    view_->showInfo(true);
    std::printf("SERVER UPDATE STARTET 2\n");
    view_->setInfoText("Server update started");
    bServerUpdateRunning_ = true;
    if (!launch(kServerUpdateSlot, "startServerUpdate", [this] { serverUpdateThread(); }))
        return;
}

void OnlineNetClient::stopServerUpdate()
{
    view_->showInfo(false);
    bServerUpdateRunning_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
}

void OnlineNetClient::setServerUpdateLocked(bool locked)
{
    bServerUpdateLocked_ = locked;
    view_->showInfo(!locked);
}

void OnlineNetClient::serverUpdateThread()
{
    const bool alive = server_.isAlive(sessionKey_, clientTag_);
    std::printf("%d FIRST ALIVE \n", alive ? 1 : 0);
    while (bServerUpdateRunning_) {
        std::printf("SERVER UPDATE WHILE LOOP ENTERED\n");
        if (bServerUpdateLocked_) {
            std::printf(" locked: no server update\n");
            // Looking again at once kept a core busy for as long as the lock was held.
            if (!sleepFor(500, &bServerUpdateRunning_))
                break;
            continue;
        }
        std::printf(" unlocked: update server \n");
        if (server_.isAlive(sessionKey_, clientTag_)) {
            std::printf(" server is alive \n");
            view_->setInfoText("Still Connected to Server!");
        } else {
            std::printf(" server is not alive \n");
            view_->setInfoText("Server is not reachable!");
        }
        if (!sleepFor(10000, &bServerUpdateRunning_))
            break;
    }
    std::printf(" serverupdate thread terminated \n");
}

void OnlineNetClient::startAliveCheck()
{
    bAliveCheckRunning_ = true;
    launch(kAliveCheckSlot, "startAliveCheck", [this] { aliveCheckThread(); });
}

void OnlineNetClient::clearAliveCheck()
{
    view_->showInfo(false);
    bAliveCheckRunning_ = false;
}

void OnlineNetClient::aliveCheckThread()
{
    const bool alive = server_.isAlive(sessionKey_, clientTag_);
    std::printf("%d LIVE \n", alive ? 1 : 0);
    std::printf(" get available courses thread terminated \n");
}
