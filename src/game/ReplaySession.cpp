/*
 * Records a ride to a file and plays a recorded one back through the rider's control handler. The
 * rider is reached through a few functions built by riderOf, so the session works on a Rider and
 * not on the entity itself. A run calls runEntered first, runTick on its ticks, runEnded when the
 * ride is over and runLeft on the way out; a player that finishes earlier is detached by runTick.
 */
#include "game/ReplaySession.h"

#include "input/RiderControlHandler.h"
#include "rider/RiderEntity.h"
#include "utils/Log.h"

#include <cstring>

namespace {

constexpr int kReportEveryMs = 1000;

void toWords(const Matrix4& m, float words[ReplayRecord::kBlockWords])
{
    std::memcpy(words, m.m, sizeof(float) * ReplayRecord::kBlockWords);
}

} // namespace

// The three functions hold a reference to the entity, so they must not be called after it is gone.
// runLeft therefore empties the stored copies.
ReplaySession::Rider ReplaySession::riderOf(RiderEntity& rider)
{
    Rider r;
    r.worldMatrix = [&rider] { return rider.getWorldMatrix(); };
    // The matrix is split because setTransform takes the place on its own: elements 12 to 14
    // become the point and are zeroed in the rotation.
    r.place = [&rider](const Matrix4& m) {
        Matrix4 rotation = m;
        rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
        rider.setTransform(Point3D(m.m[12], m.m[13], m.m[14]), rotation);
    };
    r.setRecordReplay = [&rider](bool on) { rider.setRecordReplay(on); };
    return r;
}

ReplaySession& ReplaySession::instance()
{
    static ReplaySession session;
    return session;
}

// An empty name leaves its path empty, which turns that half off. Folder "replays" with name
// "ride" gives "replays/ride.rpl"; an empty folder adds no slash.
void ReplaySession::configure(const std::string& recordName, const std::string& playName, const std::string& folder)
{
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    recordPath_ = recordName.empty() ? std::string() : dir + recordName + ".rpl";
    playPath_ = playName.empty() ? std::string() : dir + playName + ".rpl";
}

// Returns true only when a playback has begun; a run that is merely recorded returns false. The
// recorder is set up first, so its start matrix is the rider's place before the playback moves
// him.
bool ReplaySession::runEntered(const Rider& rider, RiderControlHandler& handler, std::function<int()> interval)
{
    if (!recordPath_.empty() || !playPath_.empty()) {
        rider_ = rider;
        interval_ = interval;
        elapsedMs_ = 0;
        nextReportMs_ = kReportEveryMs;
    }
    float words[ReplayRecord::kBlockWords];
    if (!recordPath_.empty() && !recorder_) {
        recorder_ = std::make_unique<ReplayRecorder>(&handler, recordPath_, interval);
        toWords(rider.worldMatrix(), words);
        recorder_->start(words);
        handler.setRecorder(recorder_.get());
        rider.setRecordReplay(true);
        // Kept so that runLeft clears the flag on the same rider that got it here.
        clearRecordFlag_ = rider.setRecordReplay;
    }
    if (playPath_.empty() || player_)
        return false;
    auto player = std::make_unique<ReplayPlayer>(&handler, playPath_, interval);
    if (!player->isLoaded())
        return false; // logged by the player; the devices steer
    player_ = std::move(player);
    player_->start(words);
    Matrix4 start;
    std::memcpy(start.m, words, sizeof words);
    rider.place(start);
    handler.setPlayer(player_.get());
    handler.setReplaying(true);
    playerStarted_ = false;
    logMessage(LOG_PROGRESS, "Replay %s plays %d entries", playPath_.c_str(), player_->getEntryCount());
    return true;
}

// Needs a player. The handler holds a plain pointer to it, so that pointer is cleared before the
// player is destroyed.
void ReplaySession::detachPlayer(RiderControlHandler& handler)
{
    if (player_->largestDistanceEntry() >= 0)
        logMessage(LOG_PROGRESS, "Replay %s: the rider rode at most %.3f m from the recorded places (entry %d of %d)",
                   playPath_.c_str(), player_->largestDistance(), player_->largestDistanceEntry(),
                   player_->getEntryCount());
    handler.setReplaying(false);
    handler.setPlayer(nullptr);
    player_.reset();
}

void ReplaySession::reportPosition()
{
    if (!rider_.worldMatrix || !interval_)
        return;
    elapsedMs_ += interval_();
    if (elapsedMs_ < nextReportMs_)
        return;
    // The mark moves by a whole second, not from the current time, so reports don't drift: with 16
    // ms ticks the first comes at 1008 ms and the next is due at 2000.
    nextReportMs_ += kReportEveryMs;
    const Matrix4 m = rider_.worldMatrix();
    logMessage(LOG_PROGRESS, "Replay: rider at %.2f %.2f after %d ms", m.m[12], m.m[14], elapsedMs_);
}

void ReplaySession::runTick(RiderControlHandler& handler)
{
    reportPosition();
    if (!player_)
        return;
    // The player goes back to its first entry when it ends; replaying it from there would steer
    // the ride with the recorded axes a second time.
    if (player_->getIndex() > 0) {
        playerStarted_ = true;
        return;
    }
    // Index 0 may also mean that nothing has been played yet, so playerStarted_ tells the two
    // apart: indices 0, 1, 2, 0 detach at the fourth tick.
    if (player_->isForcedStop() || playerStarted_) {
        logMessage(LOG_PROGRESS, "Replay %s ended; the devices steer again", playPath_.c_str());
        detachPlayer(handler);
    }
}

// Saves but keeps the recorder attached; runLeft stops and destroys it.
void ReplaySession::runEnded(const Rider& rider)
{
    if (!recorder_)
        return;
    float words[ReplayRecord::kBlockWords];
    toWords(rider.worldMatrix(), words);
    recorder_->save(words);
}

void ReplaySession::runLeft(const Rider& rider, RiderControlHandler& handler)
{
    rider_ = Rider();
    interval_ = nullptr;
    if (recorder_) {
        float words[ReplayRecord::kBlockWords];
        toWords(rider.worldMatrix(), words);
        // Detached before it is stopped and destroyed, so that the handler never holds a dead
        // recorder.
        handler.setRecorder(nullptr);
        recorder_->stop(words);
        recorder_.reset();
        if (clearRecordFlag_)
            clearRecordFlag_(false);
        clearRecordFlag_ = nullptr;
    }
    if (player_)
        detachPlayer(handler);
}
