// The forced game update: a client older than the service fetches the signed update archive,
// checks its signature and hands it to the updater program, then the launcher ends. Nothing
// of an archive whose signature does not check out is run or kept.
#include "net/NetClientHost.h"

#include "net/OnlineNetClient.h"
#include "net/UpdateSignature.h"
#include "platform/Process.h"
#include "utils/Log.h"

#include <cstdio>

bool OnlineNetClient::startUpdater(const std::string& updaterProgram, const std::string& gameProgram)
{
    return startProcess(updaterProgram, {"--nogui=1", std::string("--archive=") + kUpdateArchiveFolder + kUpdateArchive,
                                         "--post_run=" + gameProgram});
}

void OnlineNetClient::runUpdate()
{
    view_->setProgress(NetBox::Update, 10);
    logOutput(LOG_PROGRESS, "New Game Version Available \n");
    logOutput(LOG_PROGRESS, "Forced Game Data Update Invoked \n");
    view_->hide(NetBox::Connection);
    view_->show(NetBox::Update);
    if (!fetchVerifiedUpdate()) {
        if (host_ && !host_->isOpen()) {
            // The launcher closed while the archive came: nothing is shown on its windows.
            bVerified_ = false;
            bOnline_ = false;
            return;
        }
        failUpdate();
        return;
    }
    logOutput(LOG_PROGRESS, "Update Process Created\n");
    std::fflush(stdout);
    // The launcher's own end (its record saved, status 0) lets the updater find the game gone;
    // ending the process from this thread skipped the launcher's shut-down and the other threads.
    if (host_)
        host_->leave();
}

bool OnlineNetClient::fetchVerifiedUpdate()
{
    const std::string archive = std::string(kUpdateArchiveFolder) + kUpdateArchive;
    const std::string signature = std::string(kUpdateArchiveFolder) + kUpdateSignature;
    const OnlineConfig& config = server_.config();

    std::string login, password;
    server_.createFtpUser(login, password, sessionKey_, clientTag_);
    view_->setProgress(NetBox::Update, 20);
    bool fetched = false;
    if (login.empty() || password.empty()) {
        logOutput(LOG_WARNING, "Update refused: the service issued no FTP login\n");
    } else {
        fetched = server_.ftpGetFile(this, login, password, "./", kUpdateArchive, archive, config.maxUpdateArchiveBytes,
                                     clientTag_, sessionKey_) &&
                  server_.ftpGetFile(nullptr, login, password, "./", kUpdateSignature, signature,
                                     updatesig::kSignatureBytes + 1, clientTag_, sessionKey_);
    }
    view_->setProgress(NetBox::Update, 90);
    logOutput(LOG_DEBUG, "FTP RESULT%d\n", fetched ? 1 : 0);
    if (!login.empty())
        server_.deleteFtpUser(login, password, sessionKey_, clientTag_);
    view_->setProgress(NetBox::Update, 100);
    view_->hide(NetBox::Update);

    bool started = false;
    if (fetched) {
        std::string why;
        if (!updatesig::verifyFile(archive, signature, config.updatePublicKey, config.maxUpdateArchiveBytes, why)) {
            logOutput(LOG_WARNING, "Update refused: %s\n", why.c_str());
        } else if (host_ && !host_->isOpen()) {
            // Started now, the updater would wait for a game that goes on running.
            logOutput(LOG_PROGRESS,
                      "Update not started: the launcher closed meanwhile, the update is offered at its next "
                      "start\n");
        } else if (startUpdater(updaterProgram_, gameProgram_)) {
            started = true;
        } else {
            logOutput(LOG_ERROR, "Couldn't create Update Process\n");
            logOutput(LOG_ERROR, "../../QuelbyUpdater/bin/QuelbyUpdater.exe could not be found\n");
        }
    }
    // An archive that is not going to be installed is not left lying around: nothing may run
    // it later by mistake, and the next update fetches afresh.
    if (!started) {
        std::remove(archive.c_str());
        std::remove(signature.c_str());
    }
    return started;
}

void OnlineNetClient::failUpdate()
{
    bVerified_ = false;
    if (host_)
        host_->setConnected(false);
    bOnline_ = false;
    view_->hideButton(NetBox::Connection);
    view_->setMainLine(NetBox::Connection, "Game Data Update Failed");
    view_->setSecondLine(NetBox::Connection, "");
    view_->show(NetBox::Connection);
    sleepFor(2000);
    view_->hide(NetBox::Connection);
    std::fflush(stdout);
}
