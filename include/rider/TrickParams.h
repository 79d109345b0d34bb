#pragma once
// The trick detectors of a flight (spins, flips, grabs) and the score counter. The rider's
// gameplay parameters reset the detectors at every take-off, update them every tick and close
// them at every landing; a clean landing credits what they return to the score counter.

#include <list>

class SpinParams {
  public:
    struct Record {
        int level;
        int spare;
    };
    // Lists emptied, no spin.
    void reset();
    void update(bool onAir, float angle, float spinInput, bool show);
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
};

class FlipParams {
  public:
    struct Record {
        int level;
        int spare;
    };
    void reset();
    void update(bool onAir, float angle, float flipInput, bool show);
    bool isActive() const { return level > 1; }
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
    std::list<Record> wholeRun, onAir;
};

class GrabParams {
  public:
    enum Kind { kNone = 0, kIndyAir = 1, kBacksideAir = 2 };
    struct Record {
        int kind;
        int duration;
        float angleChange[3];
    };
    void reset();
    void setShow(bool onAir, bool on) { (void)onAir, show = on; }
    // Fed by the ride control every tick in the air with the grab held (0 none).
    void update(int grabKind, int gameTicks, int ignored, const float (&angles)[3]);
    // A grab is held: landing now is a bail.
    bool isActive() const { return kind > kNone; }
    int closeFlight(bool bailed);

    int constant = 0;
    bool show = false;
    int kind = kNone;
    int duration = 0;
    float startAngles[3] = {};
    float currentAngles[3] = {};
    std::list<Record> wholeRun, onAir;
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
