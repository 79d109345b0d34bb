#pragma once
// 16-bit PCM wave files written and read by hand, for sound tests that need small audio files
// without going through the game's sound layer.

#include <cstdint>
#include <string>
#include <vector>

namespace qbtest {

// Interleaved 16-bit samples as a complete RIFF/WAVE file.
std::string makeWave(const std::vector<int16_t>& samples, int rate, int channels);
// A sine tone (frequency in Hz, amplitude 0..32767) of the given length, all channels alike.
std::vector<int16_t> sineTone(double seconds, double frequency, int amplitude, int rate, int channels = 1);

struct WaveData {
    int rate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::vector<int16_t> samples; // 16-bit files only
};
// Reads a 16-bit PCM wave file (tolerates a data size left at 0 or too large, as a writer that
// was cut off leaves it). False when it is not such a file.
bool readWave(const std::string& bytes, WaveData& out);

} // namespace qbtest
