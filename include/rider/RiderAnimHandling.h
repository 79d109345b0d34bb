#pragma once
// Chooses once per tick which of the rider model's animations plays and how strongly the ragdoll
// is blended into the animated pose, from the rider's gameplay and control values.

class Cal3DObject;
class RiderAnimPlayer;
class RiderGamePlayParams;

// One tick's choice.
struct RiderAnimRequest {
    int animationId = 0;
    float record[10] = {};
    bool blend = false;  // the ragdoll pose is mixed in
    float weight = 0.0f; // with this weight
};

class RiderAnimHandling {
  public:
    static constexpr int kPlayLength = 1200;

    // The player may be null (nothing plays); it is owned from here on.
    RiderAnimHandling(RiderGamePlayParams* params, Cal3DObject* model, RiderAnimPlayer* player);
    virtual ~RiderAnimHandling();
    RiderAnimHandling(const RiderAnimHandling&) = delete;
    RiderAnimHandling& operator=(const RiderAnimHandling&) = delete;

    // The choice of this tick, handed to the player and the model.
    void update();
    // A fixed animation (the paused poses).
    void playAnim(unsigned id);
    RiderAnimPlayer* getPlayer() const { return player_; }

    int currentAnimation = 0;
    float landingTimer = 0.0f;
    float takeOffTimer = 0.0f;
    float sinceLandingAnim = 0.0f;
    bool holdLatch = false;
    float spare[2] = {0.0f, 0.0f};

  private:
    RiderGamePlayParams* params_;
    Cal3DObject* model_;
    RiderAnimPlayer* player_;
};
