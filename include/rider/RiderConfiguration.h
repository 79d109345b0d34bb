#pragma once
// The part of the player's rider configuration (the outfit and progress record of the character
// models) that the rider's rules read and write. The configuration record implements it (joined
// when it lands); tests use their own.

class RiderConfiguration {
  public:
    // Unlock categories read here.
    static constexpr int kCategoryBoard = 1;

    virtual ~RiderConfiguration() = default;

    // The unlocked value of a category (the board type for kCategoryBoard).
    virtual int getUnlocked(int category) const = 0;
    // Adds a clean landing's points to the accumulated free-style score.
    virtual void addFreestyleScore(int points) = 0;

    // ---- progress totals and unlock ranges ----
    virtual int getTotalHeightMeters() const = 0;
    // Bonus symbols collected.
    virtual int getGlobalBonus() const = 0;
    virtual int getHelibaseRange() const = 0;
    virtual void setHelibaseRange(int range) = 0;
    virtual int getSongRange() const = 0;
    virtual void setSongRange(int range) = 0;
    virtual int getBoardRange() const = 0;
    // Accepted only below the number of boards available.
    virtual void setBoardRange(int range) = 0;
};
