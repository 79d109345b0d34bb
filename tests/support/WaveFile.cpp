/*
 * Turns 16-bit samples into the bytes of a wave file and back, wholly in memory. Numbers are put
 * together byte by byte, low byte first, so the host's byte order does not matter. makeWave writes
 * a fixed 44-byte header before the samples, and readWave steps from chunk to chunk until it meets
 * the sample data, which must come after the format chunk.
 */
#include "WaveFile.h"

#include <cmath>
#include <cstring>

namespace qbtest {

namespace {

void put16(std::string& s, uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& s, uint32_t v)
{
    put16(s, static_cast<uint16_t>(v & 0xFFFF));
    put16(s, static_cast<uint16_t>(v >> 16));
}

uint32_t get32(const std::string& s, size_t at)
{
    // Going through uint8_t keeps bytes from 0x80 up from being sign-extended where char is
    // signed. The caller makes sure that four bytes exist from this place on.
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

uint16_t get16(const std::string& s, size_t at)
{
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

} // namespace

std::string makeWave(const std::vector<int16_t>& samples, int rate, int channels)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format chunk
    // and 8 for the data header make 36, so two samples give 40 in a file of 48 bytes.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, static_cast<uint16_t>(channels));
    put32(s, static_cast<uint32_t>(rate));
    put32(s, static_cast<uint32_t>(rate * channels * 2));
    put16(s, static_cast<uint16_t>(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (int16_t v : samples)
        put16(s, static_cast<uint16_t>(v));
    return s;
}

std::vector<int16_t> sineTone(double seconds, double frequency, int amplitude, int rate, int channels)
{
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> out(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        int16_t v = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * frequency * i / rate));
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = v;
    }
    return out;
}

bool readWave(const std::string& bytes, WaveData& out)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    size_t pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= bytes.size()) {
        std::string id = bytes.substr(pos, 4);
        uint32_t size = get32(bytes, pos + 4);
        pos += 8;
        if (id == "fmt " && pos + 16 <= bytes.size()) {
            out.channels = get16(bytes, pos + 2);
            out.rate = static_cast<int>(get32(bytes, pos + 4));
            out.bitsPerSample = get16(bytes, pos + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || out.bitsPerSample != 16)
                return false;
            // A size of 0 or one past the end takes what is left, and an odd last byte is dropped:
            // 11 bytes left with size 0 give 5 samples.
            size_t n = std::min<size_t>(size == 0 ? bytes.size() - pos : size, bytes.size() - pos) / 2;
            out.samples.resize(n);
            for (size_t i = 0; i < n; ++i)
                out.samples[i] = static_cast<int16_t>(get16(bytes, pos + 2 * i));
            return true;
        }
        // Chunks are padded to an even length, so a body of 5 bytes moves the position on by 6.
        pos += size + (size & 1);
    }
    return false;
}

} // namespace qbtest
