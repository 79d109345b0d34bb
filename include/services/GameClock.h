#pragma once
// The game clock: game time in ticks of 8 ms and the length of each engine update.
//
// Every reading of the clock adds the wall time since the previous reading to the time the world
// is behind; a single reading adds at most kMaxFrameLength ms, so a stall (a world loading, the
// window held by the system) is dropped rather than caught up in a burst. While the world is at
// least one update behind, the main loop runs updates, each wrapped around its own physics step,
// before it draws the next frame: a slow frame is covered by several updates, a fast machine
// updates every 8 ms. An update lasts 16 ms while the world is that far behind and 8 ms
// otherwise; the physics step takes the update's length, and the board and the ragdoll were tuned
// for steps of 8 to 16 ms. Over any stretch of play the updates add up to the wall time; the
// remainder below 8 ms waits for the next frame. Once the updates since the last frame cover
// kMaxFrameLength ms, the next pass draws a frame whatever is still behind (updates that cost more
// than they cover would otherwise never let a frame through); what is then behind beyond
// kMaxFrameLength is dropped.
//
// While a replay plays, every update lasts exactly the recorded tick length of the entry it will
// play, so a recording made at any frame rate replays the same ride. Updates go on during a pause
// (the pause menu needs them) at the wall clock's pace, so nothing is caught up after it.
// resetGameTickLength restarts from now with nothing behind: entering a state never begins with a
// catch-up.
//
// Only the low 32 bits of the counter are used; unsigned differences handle the wrap.

#include <cstdint>
#include <functional>

class GameClock {
  public:
    // Reads the counter: low 32 bits of a monotonic counter and its frequency (counts per second).
    using CounterSource = std::function<uint32_t()>;
    // Asked for each of the two rider control handlers (normal, replay): the recorded tick length
    // in ms while that handler plays a replay back, 0 otherwise.
    using ReplayTickSource = std::function<uint32_t(int handler)>;

    // The unit of game time, and the shortest update.
    static constexpr uint32_t kTickLength = 8;
    // The longest update (and physics step) the clock chooses by itself.
    static constexpr uint32_t kLongestUpdate = 16;
    // The most wall time, in ms, one reading counts; also the most game time given between two
    // frames, and the longest tick length a replay may ask for.
    static constexpr uint32_t kMaxFrameLength = 100;
    static constexpr int kReplayHandlers = 2;

    // Monotonic microseconds (frequency 1 000 000).
    static uint32_t systemCounter();
    static constexpr double kSystemFrequency = 1000000.0;

    GameClock();
    explicit GameClock(CounterSource counter, double frequency = kSystemFrequency);

    void setReplayTickSource(ReplayTickSource source) { replayTicks_ = std::move(source); }

    // Reads the clock. When the world is at least one update behind (and the updates since the
    // last frame have not yet covered kMaxFrameLength), an update is due: the interval becomes its
    // length and the game time advances by it. Otherwise the pass draws a frame.
    void advanceClock();
    // Restarts from now with nothing behind; the interval is 8 ms (a playing replay's recorded
    // length). Called at the end of start-up and by game states when they are entered.
    void resetGameTickLength();
    // The clock start of the hub: the counter is read, the game time is 0.
    void start();

    // Only marks the pause: updates and the clock go on (the hub leaves out the paused work).
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }

    // Game time in whole ticks of 8 ms since start().
    int getGameTicks() const { return static_cast<int>(gameTimeMs_ / kTickLength); }
    // Game time in ms since start(): the sum of the updates' lengths.
    uint64_t gameTimeMs() const { return gameTimeMs_; }
    // The length in ms of the current update (of the last one while a frame is drawn).
    uint32_t interval() const { return iCurrentTargetGameTickLength_; }
    // Whole wall milliseconds the last reading measured since the one before (before the cap).
    uint32_t elapsedMs() const { return elapsedMs_; }
    // Wall time in ms the cap has dropped since start(): what single readings measured beyond
    // kMaxFrameLength, and what was still behind beyond it when a frame had to be drawn. Game time
    // plus this is the wall time; it stays 0 while every frame takes less than the cap.
    double droppedMs() const { return droppedMs_; }
    // Logs droppedMs() ("GameClock: N ms of wall time dropped so far"), so that the wall time of a
    // stretch of play can be set against its game time.
    void logDropped() const;
    // Whether the last reading found an update due.
    bool updateDue() const { return updateDue_; }
    bool paused() const { return paused_; }

    // Counter seconds (the counter divided by its frequency).
    float timeInSeconds() const;

  private:
    uint32_t read() const { return counter_(); }
    // The length of the next update: a playing replay's recorded length, else 16 or 8 ms.
    uint32_t nextUpdateLength() const;

    CounterSource counter_;
    ReplayTickSource replayTicks_;
    double frequency_;

    uint32_t iCurrentTargetGameTickLength_ = kTickLength;
    uint32_t lastReading_ = 0;
    uint32_t elapsedMs_ = 0;
    // Wall time in ms not yet covered by updates (fractions kept, so nothing drifts).
    double behindMs_ = 0.0;
    // Game time given by the updates since the last frame.
    uint32_t sinceFrameMs_ = 0;
    uint64_t gameTimeMs_ = 0;
    double droppedMs_ = 0.0;
    bool paused_ = false;
    bool updateDue_ = false;
};

// The work of one pass of the main loop, as the loop drives it.
class MainLoopWork {
  public:
    virtual ~MainLoopWork() = default;
    virtual bool physicsRunning() = 0;
    // Finishes the running physics step and hands out its reports.
    virtual void fetchPhysics() = 0;
    // One engine update.
    virtual void update() = 0;
    // Starts a physics step of the current update's length.
    virtual void simulatePhysics() = 0;
    // Shows the previous frame and draws the next one.
    virtual void frame() = 0;
};

// One pass of the main loop: reads the clock; when an update is due, runs it wrapped around its
// physics step (the running step fetched, the update, a new step unless paused); otherwise draws
// one frame. Returns whether the pass ran an update.
bool runMainLoopPass(GameClock& clock, MainLoopWork& work);
