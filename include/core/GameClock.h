#pragma once
// The game clock: game time in ticks of 8 ms and the adaptive update interval of the main loop.
// The interval grows by 8 ms after each update and shrinks by 8 ms (never below 8) after each
// pass without one, so slow frames get fewer, longer updates and fast machines update every 8 ms.
// Only the low 32 bits of the counter are used; unsigned differences handle the wrap.

#include <cstdint>
#include <functional>

class GameClock {
  public:
    // Reads the counter: low 32 bits of a monotonic counter and its frequency (counts per second).
    using CounterSource = std::function<uint32_t()>;
    // Asked once per advance for each of the two rider control handlers (normal, replay): the
    // recorded tick length in ms while that handler plays a replay back, 0 otherwise.
    using ReplayTickSource = std::function<uint32_t(int handler)>;

    static constexpr uint32_t kTickLength = 8;
    static constexpr uint32_t kMaxFrameLength = 100;
    static constexpr int kReplayHandlers = 2;

    // Monotonic microseconds (frequency 1 000 000).
    static uint32_t systemCounter();
    static constexpr double kSystemFrequency = 1000000.0;

    GameClock();
    explicit GameClock(CounterSource counter, double frequency = kSystemFrequency);

    void setReplayTickSource(ReplayTickSource source) { replayTicks_ = std::move(source); }

    // Reads the clock, advances the ticks and adapts the interval.
    void advanceClock();
    // Restarts the interval from now (start-up end, entering a game state).
    void resetGameTickLength();
    // The clock start of the hub: the counter becomes the last update count, ticks are 0.
    void start();

    void pause();
    void resume();

    int getGameTicks() const { return gameTicks_; }
    uint32_t interval() const { return iCurrentTargetGameTickLength_; }
    uint32_t elapsedMs() const { return elapsedMs_; }
    bool updateDue() const { return updateDue_; }
    bool paused() const { return paused_; }

    // Counter seconds (the counter divided by its frequency).
    float timeInSeconds() const;

  private:
    uint32_t read() const { return counter_(); }

    CounterSource counter_;
    ReplayTickSource replayTicks_;
    double frequency_;

    uint32_t iCurrentTargetGameTickLength_ = kTickLength;
    const uint32_t iGameTickLength_ = kTickLength;
    uint32_t lastUpdateCount_ = 0;
    uint32_t elapsedMs_ = 0;
    int gameTicks_ = 0;
    uint32_t pausedCount_ = 0;
    uint32_t pauseStartCount_ = 0;
    bool paused_ = false;
    bool updateDue_ = false;
};
