#pragma once
// Small synthesis kit and encoders for the generated sounds and music. Everything is
// deterministic: noise comes from the project generator with fixed seeds, and encoded Ogg files
// get a fixed stream serial number (the encoder would pick a random one).

#include "utils/Random.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {

using Signal = std::vector<float>; // mono, -1..1

constexpr double kTwoPi = 6.283185307179586;

// White noise in -1..1 from a seeded generator.
class Noise {
  public:
    explicit Noise(uint32_t seed) : rng_(seed) {}
    float next() { return rng_.nextUnit() * 2.0f - 1.0f; }

  private:
    qb::Random rng_;
};

// Chamberlin state-variable filter: low, band and high outputs of one input sample.
class SvFilter {
  public:
    void set(double cutoffHz, double rate, double damping)
    {
        f_ = static_cast<float>(2.0 * std::sin(M_PI * std::min(cutoffHz, rate / 6.0) / rate));
        q_ = static_cast<float>(damping);
    }
    void process(float in)
    {
        low += f_ * band;
        high = in - low - q_ * band;
        band += f_ * high;
    }
    float low = 0, band = 0, high = 0;

  private:
    float f_ = 0.1f, q_ = 1.0f;
};

// Makes a loop of `loopLength` samples from a signal at least loopLength + fade long: the part
// past the loop end is cross-faded into its start, so the end runs seamlessly into the start.
Signal makeLoop(const Signal& s, size_t loopLength, size_t fade);
// Scales so that the peak is `peak`, then fades the first and last `edge` samples (one-shots).
void normalize(Signal& s, float peak);
void fadeEdges(Signal& s, size_t edgeIn, size_t edgeOut);
// Adds src into dst at offset, scaled.
void mixInto(Signal& dst, const Signal& src, size_t offset, float gain);
// A decaying sine tone (bell-like with a few partials when bright is true).
Signal tone(double frequency, double seconds, int rate, double decay, bool bright);
// Equal-tempered frequency of a MIDI note number.
inline double noteHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Encoders: the finished file's bytes, empty on failure.
std::string encodeWav(const Signal& s, int rate);
std::string encodeOgg(const Signal& s, int rate, double quality);
std::string encodeMp3(const Signal& s, int rate);

// An ID3v2.3 tag with ISO-8859-1 text frames (id, text) to put before MP3 data.
std::string id3v2Tag(const std::vector<std::pair<std::string, std::string>>& frames);

} // namespace mediagen
