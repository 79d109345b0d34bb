#pragma once
// Plays the rider's animations on its model: the seam through which the rider's animation
// choice reaches the model's animation manager (joined with it when the manager lands).

class RiderAnimPlayer {
  public:
    static constexpr int kRecordSize = 10;
    static constexpr int kPlayLength = 1200;

    virtual ~RiderAnimPlayer() = default;
    // Starts or blends to the animation id with its ten-value record and play length.
    virtual void request(int animationId, int playLength, const float (&record)[kRecordSize]) = 0;
    // The per-tick update that plays the current animation on the model.
    virtual void tick() = 0;
};
