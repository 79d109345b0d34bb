// The connection check, the server polling loop and the alive check.
#include "net/NetClientHost.h"

#include "net/OnlineNetClient.h"
#include "utils/Log.h"

#include <cstdio>

// Asks the service for its figures and version, then takes one of three ways: no version answer
// leaves the client offline, a higher service version leads to the update, and anything else goes
// online. With local version 104, a service at 105 starts the update, while 104 or 103 connects.
void OnlineNetClient::connectionThread()
{
    view_->setMainLine(NetBox::Connection, "Connecting ...");
    view_->show(NetBox::Connection);

    // Start at 0 so that the host is given defined numbers even if a call leaves them unset.
    int users = 0;
    int courses = 0;
    server_.getRegisteredUserCount(users, sessionKey_, clientTag_);
    server_.getAvailableCourseCount(courses, sessionKey_, clientTag_);

    logOutput(LOG_PROGRESS, "Start Version Number Update\n");
    std::string versionText;
    const int versionResult = server_.getClientVersion(versionText, sessionKey_, clientTag_);
    const int serverVersion = parseVersion(versionText);
    // Without a host the local version counts as 0.
    const int localVersion = host_ ? host_->localVersion() : 0;
    // Comes before the version checks, so the host receives the figures even when the client then
    // stays offline.
    if (host_)
        host_->setServerInfo(users, courses, serverVersion, localVersion);
    logOutput(LOG_PROGRESS, "Version Number Updated version_result: %d server client_version: %d SetupData %d\n",
              versionResult, serverVersion, localVersion);

    if (versionResult == 0) {
        // An unanswered call says nothing about the version: reading it as 0 would take any
        // client online with a service that never answered.
        logOutput(LOG_ERROR, "Version Number Update Failed\n");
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
            logOutput(LOG_PROGRESS,
                      "New Game Version Available: the launcher is closed, the update is offered at its next "
                      "start\n");
            std::fflush(stdout);
            bVerified_ = false;
            bOnline_ = false;
            return;
        }
        // Nothing is marked online here: a failed update clears the flags itself, and a successful
        // one asks the host to leave.
        runUpdate();
        return;
    }
    if (serverVersion == localVersion)
        logOutput(LOG_PROGRESS, "Client Is Up To Date\n");
    else
        logOutput(LOG_PROGRESS, "WHO ARE YOU? YOU HAVE A NEWER VERSION THAN WE HAVE\n");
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
    logOutput(LOG_DEBUG, "SERVER UPDATE STARTET 1 \n");
    view_->showInfo(true);
    logOutput(LOG_DEBUG, "SERVER UPDATE STARTET 2\n");
    view_->setInfoText("Server update started");
    // Must be true before the thread starts, because its loop tests the flag first and would
    // otherwise end at once.
    bServerUpdateRunning_ = true;
    if (!launch(kServerUpdateSlot, "startServerUpdate", [this] { serverUpdateThread(); }))
        return;
}

// Asks the polling thread to end but does not wait for it, so the thread may still be inside a
// network call when this returns.
void OnlineNetClient::stopServerUpdate()
{
    view_->showInfo(false);
    bServerUpdateRunning_ = false;
    // The flag is cleared before the notification, so a woken waiter sees it false. Taking the
    // mutex closes the gap in which a waiter has tested the flag under that mutex but is not yet
    // waiting, and would miss the wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
}

// Pauses the polling without ending its thread. The loop reads the flag once per pass, so a lock
// set during the long wait takes effect after it.
void OnlineNetClient::setServerUpdateLocked(bool locked)
{
    bServerUpdateLocked_ = locked;
    view_->showInfo(!locked);
}

void OnlineNetClient::serverUpdateThread()
{
    // This first answer is only logged; the loop starts whatever it says.
    const bool alive = server_.isAlive(sessionKey_, clientTag_);
    logOutput(LOG_DEBUG, "%d FIRST ALIVE \n", alive ? 1 : 0);
    while (bServerUpdateRunning_) {
        logOutput(LOG_DEBUG, "SERVER UPDATE WHILE LOOP ENTERED\n");
        if (bServerUpdateLocked_) {
            logOutput(LOG_TRACE, " locked: no server update\n");
            // Looking again at once kept a core busy for as long as the lock was held.
            if (!sleepFor(500, &bServerUpdateRunning_))
                break;
            // Skips the alive request, so no network call is made while locked.
            continue;
        }
        logOutput(LOG_TRACE, " unlocked: update server \n");
        // An unreachable server changes only the text shown. Polling goes on, so a later pass can
        // report the connection again.
        if (server_.isAlive(sessionKey_, clientTag_)) {
            logOutput(LOG_TRACE, " server is alive \n");
            view_->setInfoText("Still Connected to Server!");
        } else {
            logOutput(LOG_TRACE, " server is not alive \n");
            view_->setInfoText("Server is not reachable!");
        }
        // The running flag is handed to the wait so that stopServerUpdate() can cut it short; a
        // false return ends the loop.
        if (!sleepFor(10000, &bServerUpdateRunning_))
            break;
    }
    logOutput(LOG_PROGRESS, " serverupdate thread terminated \n");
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

// Asks once, logs the answer and ends, without a loop to stop.
void OnlineNetClient::aliveCheckThread()
{
    const bool alive = server_.isAlive(sessionKey_, clientTag_);
    logOutput(LOG_DEBUG, "%d LIVE \n", alive ? 1 : 0);
    logOutput(LOG_PROGRESS, " get available courses thread terminated \n");
}
