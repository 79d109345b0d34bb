/*
 * Shapes mono float signals and turns them into complete audio files held in memory. The signal
 * functions either edit their argument in place or return a new buffer. The encoders share one
 * path that converts to 16-bit samples and lets libsndfile write into a byte string through
 * callbacks. Ogg output then takes a second pass that rewrites each page's serial number and
 * checksum. Any failure on the way comes back as an empty string.
 */
#include "AudioSynth.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mediagen {

// Needs at least loopLength samples, since the copy takes that many unchecked. With loopLength
// 1000, out[0] becomes s[1000], the sample that followed s[999] in the source, so the wrap from
// the last sample to the first is continuous.
Signal makeLoop(const Signal& s, size_t loopLength, size_t fade)
{
    Signal out(s.begin(), s.begin() + static_cast<long>(loopLength));
    // A fade longer than the loop would write past the end of out.
    fade = std::min(fade, loopLength);
    for (size_t i = 0; i < fade && loopLength + i < s.size(); ++i) {
        // Equal-power cross-fade: noise keeps its loudness through the seam.
        const double t = static_cast<double>(i) / fade;
        // The squares of a and b add up to 1: halfway both are 0.707, not the 0.5 of a linear
        // fade.
        const float a = static_cast<float>(std::sin(t * M_PI / 2));
        const float b = static_cast<float>(std::cos(t * M_PI / 2));
        out[i] = s[i] * a + s[loopLength + i] * b;
    }
    return out;
}

void normalize(Signal& s, float peak)
{
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    // An empty or silent signal has no peak to scale from, and dividing by it would fill the
    // buffer with invalid values.
    if (m <= 0)
        return;
    const float k = peak / m;
    for (float& v : s)
        v *= k;
}

// Linear ramps down to exactly 0 at the outermost sample: an edge of 4 gives gains 0, 0.25, 0.5,
// 0.75. An edge of 0 leaves that end alone. On a signal shorter than both edges together the ramps
// overlap and multiply.
void fadeEdges(Signal& s, size_t edgeIn, size_t edgeOut)
{
    const size_t n = s.size();
    for (size_t i = 0; i < edgeIn && i < n; ++i)
        s[i] *= static_cast<float>(i) / edgeIn;
    for (size_t i = 0; i < edgeOut && i < n; ++i)
        s[n - 1 - i] *= static_cast<float>(i) / edgeOut;
}

void mixInto(Signal& dst, const Signal& src, size_t offset, float gain)
{
    // Must come before the subtraction below, which is unsigned and would wrap to a huge count.
    // dst never grows; whatever part of src runs past its end is dropped.
    if (offset >= dst.size())
        return;
    const size_t n = std::min(src.size(), dst.size() - offset);
    for (size_t i = 0; i < n; ++i)
        dst[offset + i] += src[i] * gain;
}

Signal tone(double frequency, double seconds, int rate, double decay, bool bright)
{
    const size_t n = static_cast<size_t>(seconds * rate);
    Signal out(n);
    // A 5 ms ramp, 220 samples at 44100 Hz, used for both the start and the end of the tone.
    const size_t attack = static_cast<size_t>(0.005 * rate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = std::sin(kTwoPi * frequency * t);
        // The envelope below multiplies these partials again, so in total they die away at three
        // and four times the decay rate and the tone grows duller as it rings. The sum can exceed
        // 1 before scaling.
        if (bright)
            v += 0.4 * std::sin(kTwoPi * 2 * frequency * t) * std::exp(-t * decay * 2) +
                 0.2 * std::sin(kTwoPi * 3.01 * frequency * t) * std::exp(-t * decay * 3);
        double env = std::exp(-t * decay);
        if (i < attack)
            env *= static_cast<double>(i) / attack;
        if (n - i < attack)
            env *= static_cast<double>(n - i) / attack; // no click at the cut
        out[i] = static_cast<float>(v * env);
    }
    return out;
}

namespace {

// ---- libsndfile writing into memory ----------------------------------------------------------

struct MemoryFile {
    std::string bytes;
    // Kept apart from the size because the library may seek back and rewrite bytes already stored.
    sf_count_t pos = 0;
};

sf_count_t memLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t memSeek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : static_cast<sf_count_t>(m->bytes.size());
    // A position before the start is held at 0. One past the end is allowed: a later write fills
    // the gap with zeros.
    m->pos = std::max<sf_count_t>(0, base + offset);
    return m->pos;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user)
{
    auto* m = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
    // Past the end the difference is negative, so the count becomes 0 and the read reports end of
    // file.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - m->pos));
    std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}

sf_count_t memWrite(const void* ptr, sf_count_t count, void* user)
{
    auto* m = static_cast<MemoryFile*>(user);
    const size_t end = static_cast<size_t>(m->pos + count);
    // Only ever grows, so that overwriting an earlier header keeps the data behind it.
    if (m->bytes.size() < end)
        m->bytes.resize(end);
    std::memcpy(m->bytes.data() + m->pos, ptr, static_cast<size_t>(count));
    m->pos += count;
    return count;
}

sf_count_t memTell(void* user)
{
    return static_cast<MemoryFile*>(user)->pos;
}

std::string encode(const Signal& s, int rate, int format, double quality)
{
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    MemoryFile mem;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
    if (!f)
        return {};
    // A negative quality marks a format that is encoded with the library's defaults. The setting
    // has to be made before the first samples are written.
    if (quality >= 0)
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    std::vector<int16_t> pcm(s.size());
    // Clamping comes first because a value outside the 16-bit range would not survive the cast.
    // Full scale maps to 32767 and -32767.
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
    const sf_count_t written = sf_writef_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // Closing flushes the encoder's last data and completes the file, so the bytes may be taken
    // only afterwards.
    sf_close(f);
    if (written != static_cast<sf_count_t>(pcm.size()))
        return {};
    return mem.bytes;
}

// ---- Ogg serial numbers ----------------------------------------------------------------------

uint32_t oggCrc(const uint8_t* data, size_t n)
{
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            table[i] = r;
        }
        made = true;
    }
    // Ogg's checksum runs from the high bit down, starts at 0 and has no final inversion, so the
    // common zlib CRC-32 cannot replace it.
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// Gives every page the same serial number and a matching checksum.
bool fixOggSerial(std::string& bytes, uint32_t serial)
{
    size_t pos = 0;
    while (pos + 27 <= bytes.size()) {
        auto* p = reinterpret_cast<uint8_t*>(bytes.data() + pos);
        if (std::memcmp(p, "OggS", 4) != 0)
            return false;
        // The segment table after the 27 fixed bytes holds the body's lengths: two segments of 255
        // and 10 give a body of 265 and a page of 27 + 2 + 265 = 294 bytes.
        const size_t segments = p[26];
        if (pos + 27 + segments > bytes.size())
            return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += p[27 + i];
        const size_t pageLen = 27 + segments + body;
        if (pos + pageLen > bytes.size())
            return false;
        for (int i = 0; i < 4; ++i)
            p[14 + i] = static_cast<uint8_t>(serial >> (8 * i));
        // The checksum covers the whole page with its own field set to zero, and must be computed
        // after the serial number is in place.
        std::memset(p + 22, 0, 4);
        const uint32_t crc = oggCrc(p, pageLen);
        for (int i = 0; i < 4; ++i)
            p[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        pos += pageLen;
    }
    return pos == bytes.size();
}

} // namespace

std::string encodeWav(const Signal& s, int rate)
{
    return encode(s, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1);
}

std::string encodeOgg(const Signal& s, int rate, double quality)
{
    std::string bytes = encode(s, rate, SF_FORMAT_OGG | SF_FORMAT_VORBIS, quality);
    if (bytes.empty() || !fixOggSerial(bytes, 0x51425244u))
        return {};
    return bytes;
}

std::string encodeMp3(const Signal& s, int rate)
{
    return encode(s, rate, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, -1);
}

std::string id3v2Tag(const std::vector<std::pair<std::string, std::string>>& frames)
{
    std::string body;
    for (auto& [id, text] : frames) {
        // The size counts the encoding byte as well as the text, but not the frame's ten header
        // bytes.
        const uint32_t size = static_cast<uint32_t>(text.size() + 1);
        body += id;
        for (int i = 3; i >= 0; --i)
            body.push_back(static_cast<char>(size >> (8 * i)));
        body += std::string(2, '\0');
        body.push_back('\0'); // ISO-8859-1
        body += text;
    }
    body += std::string(32, '\0'); // padding
    const uint32_t n = static_cast<uint32_t>(body.size());
    std::string tag = "ID3";
    tag += std::string("\x03\x00\x00", 3);
    // Unlike the plain sizes of the frames, the tag's size carries seven bits per byte, leaving
    // the top bit clear: 300 is stored as 0, 0, 2, 44. It leaves out the tag's own ten-byte
    // header.
    for (int shift : {21, 14, 7, 0})
        tag.push_back(static_cast<char>((n >> shift) & 0x7F));
    return tag + body;
}

} // namespace mediagen
