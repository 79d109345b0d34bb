#pragma once
// The developer's replay options: "--record-replay <name>" records every ride of the free-ride
// run into userdata/<name>.rpl, "--play-replay <name>" plays that file back on every ride. The
// riding state calls runEntered on each entry (a start or a restart), runTick after each tick and
// runLeft on leaving; without an option these do nothing. With an option the rider's x and z are
// logged once per second of game time ("Replay: rider at <x> <z> after <ms> ms"), so two rides
// of one replay can be laid side by side. Main thread.

#include "game/Replay.h"

#include <functional>
#include <memory>
#include <string>

class RiderControlHandler;
class RiderEntity;

class ReplaySession {
  public:
    // What the session needs of the ridden rider.
    struct Rider {
        std::function<Matrix4()> worldMatrix;
        std::function<void(const Matrix4&)> place;
        std::function<void(bool)> setRecordReplay;
    };
    static Rider riderOf(RiderEntity& rider);

    static ReplaySession& instance();

    // Names already checked by the command line; empty: that option is off. folder holds the files.
    void configure(const std::string& recordName, const std::string& playName, const std::string& folder);
    bool isRecording() const { return recorder_ != nullptr; }
    bool isPlaying() const { return player_ != nullptr; }

    // Attaches a recorder (its start block the rider's world matrix) or a player (the rider placed
    // at its start block) to the handler. True when a player placed the rider. A replay that cannot
    // be read is logged and nothing is attached: the devices steer as usual.
    bool runEntered(const Rider& rider, RiderControlHandler& handler, std::function<int()> interval);
    // Logs the rider's place once a second; detaches a player that reached its end or stopped out
    // of sync. A detached player logs the largest distance between the rider and the recorded
    // places ("Replay <file>: the rider rode at most <m> m from the recorded places (entry <i> of
    // <n>)").
    void runTick(RiderControlHandler& handler);
    // The run has ended while its state is not left (out of speed, under the end-of-run
    // screens, where the player may close the game): a recording is written as it stands, its end
    // block the rider's world matrix, and records on, since the ride may still be continued; the
    // file is written again when the run is left.
    void runEnded(const Rider& rider);
    // Stops a recording (writing the file, its end block the rider's world matrix) or detaches a
    // player.
    void runLeft(const Rider& rider, RiderControlHandler& handler);

  private:
    void detachPlayer(RiderControlHandler& handler);
    void reportPosition();

    std::string recordPath_, playPath_;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::unique_ptr<ReplayPlayer> player_;
    std::function<void(bool)> clearRecordFlag_;
    bool playerStarted_ = false; // the player has moved past its first entry
    // The ridden rider and the tick length while a run with an option lasts (else empty).
    Rider rider_;
    std::function<int()> interval_;
    int elapsedMs_ = 0, nextReportMs_ = 0;
};
