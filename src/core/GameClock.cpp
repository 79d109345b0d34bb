#include "core/GameClock.h"

#include <chrono>
#include <cstdio>

uint32_t GameClock::systemCounter()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

GameClock::GameClock() : GameClock(&GameClock::systemCounter, kSystemFrequency) {}

GameClock::GameClock(CounterSource counter, double frequency) : counter_(std::move(counter)), frequency_(frequency) {}

void GameClock::start()
{
    lastUpdateCount_ = read();
    gameTicks_ = 0;
}

void GameClock::advanceClock()
{
    const uint32_t now = read() - pausedCount_;
    elapsedMs_ = static_cast<uint32_t>(static_cast<double>(now - lastUpdateCount_) * 1000.0 / frequency_);
    updateDue_ = elapsedMs_ > iCurrentTargetGameTickLength_;

    uint32_t replayLength[kReplayHandlers] = {0, 0};
    bool replaying = false;
    if (replayTicks_) {
        for (int h = 0; h < kReplayHandlers; ++h) {
            replayLength[h] = replayTicks_(h);
            replaying = replaying || replayLength[h] != 0;
        }
    }

    if (elapsedMs_ < iCurrentTargetGameTickLength_) {
        if (!replaying) {
            if (iCurrentTargetGameTickLength_ > kTickLength)
                iCurrentTargetGameTickLength_ -= kTickLength;
        } else {
            for (uint32_t len : replayLength) {
                if (len != 0 && iCurrentTargetGameTickLength_ > len && iCurrentTargetGameTickLength_ > kTickLength)
                    iCurrentTargetGameTickLength_ -= kTickLength;
            }
        }
        return;
    }

    // Whole ticks only: the remainder is dropped, not carried.
    gameTicks_ += static_cast<int>(elapsedMs_ / kTickLength);
    lastUpdateCount_ = now;
    // While a replay plays, the next tick is given exactly the recorded length: the player stops
    // the replay when the tick it sees differs from the one recorded.
    if (replaying) {
        for (uint32_t len : replayLength)
            if (len != 0)
                iCurrentTargetGameTickLength_ = len;
        return;
    }
    iCurrentTargetGameTickLength_ += kTickLength;
}

void GameClock::resetGameTickLength()
{
    lastUpdateCount_ = read();
    iCurrentTargetGameTickLength_ = iGameTickLength_;
    std::printf("resetting iCurrentTargetGameTickLength_ to: %u\n", iGameTickLength_);
    if (replayTicks_) {
        for (int h = 0; h < kReplayHandlers; ++h) {
            uint32_t len = replayTicks_(h);
            if (len != 0) {
                iCurrentTargetGameTickLength_ = len;
                std::printf("Replayplayback...initialized frametime: %u\n", len);
            }
        }
    }
    std::fflush(stdout);
    pausedCount_ = 0;
}

void GameClock::pause()
{
    if (paused_)
        return;
    paused_ = true;
    pauseStartCount_ = read();
}

void GameClock::resume()
{
    if (!paused_)
        return;
    paused_ = false;
    // Readings are taken less the span of the latest pause, while the last update count was taken
    // during the pause with the previous span subtracted. Shifting the last update count by the
    // change of span keeps both in the same frame of reference, so ticks go on without a jump
    // (updates continue during a pause; only the difference between readings matters).
    const uint32_t span = read() - pauseStartCount_;
    lastUpdateCount_ -= span - pausedCount_;
    pausedCount_ = span;
}

float GameClock::timeInSeconds() const
{
    return static_cast<float>(static_cast<double>(read()) / frequency_);
}
