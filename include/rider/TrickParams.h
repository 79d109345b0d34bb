#pragma once
// The trick detectors of a flight (spins, flips, grabs) and the score counter. The rider's
// gameplay parameters reset the detectors at every take-off, update them every tick and close
// them at every landing; a clean landing credits what they return to the score counter.

#include "utils/Math3D.h"

#include <list>
#include <string>

class SpinParams {
  public:
    static constexpr int kFirstNamedLevel = 2;
    static constexpr int kTopLevel = 9;
    // Rotation quieter than this per update counts as no rotation.
    static constexpr float kQuietDelta = 0.01f;
    // Quiet time that ends a spin.
    static constexpr int kQuietTime = 200;
    static constexpr int kPassTextTime = 8000;
    static constexpr int kRecordTextTime = 5000;

    struct Record {
        int level;
        int spare;
    };
    // "180" .. "1440" for levels 2..9 ("nix", "nix2" for 0 and 1); points 500 per half turn.
    // Another level is a programming error.
    static std::string name(int level);
    static int points(int level);

    // Lists emptied, no spin.
    void reset();
    // One tick: angle is the heading (about axis 10), dt the update interval. A spin starts
    // only with spin input, grows a level every 0.8 pi turned the same way and ends after 200 ms
    // of quiet or at a change of direction.
    void update(bool onAir, float angle, float spinInput, bool show, int dt);
    bool isActive() const { return level > 1; }
    // Ends the flight: bailed scores nothing; otherwise the flight's records move to the whole
    // run and their points are returned.
    int closeFlight(bool bailed);

    bool show = false;
    float lastAngle = -1.0f;
    float delta = 0.0f;
    int quietTimer = 0;
    int direction = 0;
    int level = 0;
    int spare = 0;
    int startDirection = 0;
    float startAngle = 0.0f;
    float accumulatedAngle = 0.0f;
    std::list<Record> wholeRun, onAir;

  private:
    void record();
};

class FlipParams {
  public:
    static constexpr int kFrontFlip = 2;
    static constexpr int kBackFlip = 5;
    static constexpr int kTopLevel = 7;
    static constexpr float kQuietDelta = 0.001f;
    // The countdown a quiet update starts; each quiet update in a row takes its length in
    // milliseconds off it, and at 0 the flip ends (and is recorded when it has a name).
    static constexpr int kQuietUpdates = 330;
    static constexpr int kTextTime = 5000;

    struct Record {
        int level;
        int spare;
    };
    // The pitch the detector follows: the arc sine of the up axis along the rider's horizontal
    // travel direction, taken about the lateral axis whatever the heading. (The plain Euler
    // attitude reads the up axis's world-x part, which stays 0 in a flip with the nose along
    // world z.)
    static float pitchOf(const Matrix4& rotation);
    // "Front Flip", "2X Front Flip", "3X Front Flip", "Back Flip", ... for levels 2..7.
    static std::string name(int level);
    static int points(int level);

    void reset();
    // One tick of dt milliseconds: angle is the pitch (about axis 11). The flip input that arms
    // the detector gives the direction: leaning back (positive) counts backward flips.
    void update(bool onAir, float angle, float flipInput, bool show, int dt);
    bool isActive() const { return level > 1; }
    // Pays the flips recorded in this flight (none when bailed); a flip still in progress
    // earns nothing.
    int closeFlight(bool bailed);

    bool show = false;
    float lastAngle = -1.0f;
    float delta = 0.0f;
    int quietCountdown = -1;
    float spareValue = 0.0f;
    float currentAngle = 0.0f;
    int level = 0;
    int spareInt = 0;
    float copiedSpareValue = 0.0f;
    float offset = 0.0f;
    float total = 0.0f;
    // -1 counting backward flips, 1 forward; set when the detector is armed.
    int direction = 1;
    std::list<Record> wholeRun, onAir;

  private:
    void record();
};

class GrabParams {
  public:
    enum Kind { kNone = 0, kIndyAir = 1, kBacksideAir = 2 };
    static constexpr int kConstant = 600;
    static constexpr int kTextTime = 3000;
    struct Record {
        int kind;
        int duration;
        float angleChange[3];
    };
    static std::string name(int kind);
    // The whole part of duration x 0.1 (Indy Air) or x 0.11 (Backside Air).
    static int points(int kind, int duration);

    void reset();
    void setShow(bool onAir, bool on) { (void)onAir, show = on; }
    // Fed by the ride control every tick in the air with the grab held (0 none) and the rider's
    // three angles; dt the update interval.
    void update(int grabKind, int gameTicks, int ignored, const float (&angles)[3], int dt);
    // A grab is held: landing now is a bail.
    bool isActive() const { return kind > kNone; }
    int closeFlight(bool bailed);
    // The whole run's grabs: duration plus the three angle changes in degrees, per record.
    int getRunScore() const;
    // The held grab's name with its turn (" 180" .. " 1080") and its duration; false without one.
    bool getGrabSummary(std::string& name, int& duration) const;

    int constant = 0;
    bool show = false;
    int kind = kNone;
    int duration = 0;
    float startAngles[3] = {};
    float currentAngles[3] = {};
    std::list<Record> wholeRun, onAir;

  private:
    void record();
};

class ScoreCounter {
  public:
    void reset() { displayed = total = 0; }
    int getDisplayedScore() const { return displayed; }
    int getScore() const { return total; }
    // The larger of the displayed and the total score.
    int getShownMaximum() const { return displayed > total ? displayed : total; }
    void addScore(int points) { total += points; }
    // The display counts up towards the total, 0.5 points per ms.
    void update(int dt);

    int displayed = 0;
    int total = 0;
};
