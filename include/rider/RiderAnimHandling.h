#pragma once
// Chooses once per tick which of the rider model's animations plays and how strongly the ragdoll
// is blended into the animated pose, from the rider's gameplay and control values.

class Cal3DObject;
class RiderAnimPlayer;
class RiderGamePlayParams;

// One tick's choice.
struct RiderAnimRequest {
    // False in the ticks of a hold after its first: the model keeps what it plays.
    bool play = true;
    int animationId = 0;
    float record[10] = {};
    bool blend = false;  // the ragdoll pose is mixed in
    float weight = 0.0f; // with this weight
};

// Hands a choice to the player (which plays it on the model) and sets the model's ragdoll
// blend; a choice that plays nothing lets the player go on with the current animation.
void applyAnimRequest(const RiderAnimRequest& request, RiderAnimPlayer* player, Cal3DObject* model);

class RiderAnimHandling {
  public:
    static constexpr int kPlayLength = 1200;

    // The player may be null (nothing plays); it is owned from here on.
    RiderAnimHandling(RiderGamePlayParams* params, Cal3DObject* model, RiderAnimPlayer* player);
    virtual ~RiderAnimHandling();
    RiderAnimHandling(const RiderAnimHandling&) = delete;
    RiderAnimHandling& operator=(const RiderAnimHandling&) = delete;

    // Landing animation no sooner than this after the last one (ms).
    static constexpr float kLandingGap = 2000.0f;
    static constexpr float kLandingTime = 400.0f;
    static constexpr float kTakeOffTime = 500.0f;

    // The choice of this tick from the gameplay and control values (timers advance by dt).
    RiderAnimRequest choose(int dt);
    // The choice of this tick, handed to the player and the model; returned for the caller.
    RiderAnimRequest update();
    // A fixed animation (the paused poses).
    void playAnim(unsigned id);
    RiderAnimPlayer* getPlayer() const { return player_; }

    int currentAnimation = 0;
    float landingTimer = 0.0f;
    float takeOffTimer = 0.0f;
    // Starts long past, so the first landing of a run plays its animation.
    float sinceLandingAnim = kLandingGap + 1.0f;
    bool holdLatch = false;
    float spare[2] = {0.0f, 0.0f};

  private:
    void chooseInAir(RiderAnimRequest& r, bool crashed);
    bool chooseOnGround(RiderAnimRequest& r, bool crashed);

    RiderGamePlayParams* params_;
    Cal3DObject* model_;
    RiderAnimPlayer* player_;
};
