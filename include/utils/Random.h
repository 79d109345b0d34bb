#pragma once
// The project's random generator: the classic 15-bit linear congruential generator
// (state = state * 214013 + 2531011, result = bits 16..30), range 0..32767. Every draw
// written as "rand() / 32767" or "0..32767" uses it; the C library's rand() is never used.
// Seed 1 gives 41, 18467, 6334, ...

#include <cstdint>

namespace qb {

class Random {
  public:
    static constexpr int kMax = 32767;

    explicit Random(uint32_t seed = 1) : state_(seed) {}
    void seed(uint32_t s) { state_ = s; }
    int next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }
    // A float in [0, 1]: next() / 32767.
    float nextUnit() { return static_cast<float>(next()) / static_cast<float>(kMax); }
    uint32_t state() const { return state_; }

  private:
    uint32_t state_;
};

// The shared generator of the main thread (what the game's code calls rand/srand).
Random& globalRandom();
inline int rand()
{
    return globalRandom().next();
}
inline void srand(uint32_t seed)
{
    globalRandom().seed(seed);
}

} // namespace qb
