// The nine built-in music tracks (two themes, then seven songs) as MP3 files with ID3v2 title
// and artist, and the start playlist music/filelist.m3u. Every tune is synthesised from a seed:
// a chord progression with pad and bass, a random-walk pentatonic melody and, in the songs, a
// drum kit. Artists and titles are invented.
#include "AudioSynth.h"
#include "MediaWriter.h"

#include "sound/BuiltInTracks.h"

namespace mediagen {
namespace {

constexpr int kRate = 22050;

struct Track {
    const char* title;
    const char* artist;
    int bpm;
    int root;           // MIDI note of the key
    int progression[4]; // scale degrees 0..6
    uint32_t seed;
    bool theme;
    int bars;
};

const Track kTracks[snd::kBuiltInTrackCount] = {
    {"First Tracks", "Nordwand Ensemble", 84, 62, {0, 5, 3, 4}, 101, true, 8},
    {"Base Camp Dusk", "Nordwand Ensemble", 72, 57, {0, 3, 5, 4}, 102, true, 7},
    {"Powder Morning", "The Glacier Drifters", 124, 64, {0, 4, 5, 3}, 103, false, 12},
    {"Cornice Drop", "Mira Falkental", 136, 60, {5, 3, 0, 4}, 104, false, 12},
    {"Tree Run Shuffle", "Low Pressure System", 112, 67, {0, 3, 4, 3}, 105, false, 11},
    {"Spin to Win", "The Glacier Drifters", 140, 62, {0, 5, 1, 4}, 106, false, 13},
    {"Helicopter Skies", "Kasimir and the Moraines", 118, 65, {3, 4, 0, 5}, 107, false, 11},
    {"Bluebird Day", "The Firn Lines", 128, 69, {0, 4, 3, 4}, 108, false, 12},
    {"Last Lift Home", "Low Pressure System", 96, 59, {5, 4, 3, 0}, 109, false, 9},
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kPentatonic[5] = {0, 2, 4, 7, 9};

int scaleNote(int root, int degree)
{
    return root + 12 * (degree / 7) + kMajor[((degree % 7) + 7) % 7] - (degree < 0 ? 12 : 0);
}

Signal kick()
{
    Signal s(static_cast<size_t>(0.25 * kRate));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += kTwoPi * (50 + 100 * std::exp(-t * 25)) / kRate;
        s[i] = static_cast<float>(std::sin(phase) * std::exp(-t * 14));
    }
    return s;
}

Signal noiseHit(uint32_t seed, double seconds, double center, double decay)
{
    Noise noise(seed);
    SvFilter f;
    f.set(center, kRate, 0.8);
    Signal s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        f.process(noise.next());
        s[i] = f.band * static_cast<float>(std::exp(-static_cast<double>(i) / kRate * decay));
    }
    return s;
}

Signal renderTrack(const Track& tr)
{
    const double beat = 60.0 / tr.bpm;
    const size_t beatLen = static_cast<size_t>(beat * kRate);
    const size_t barLen = beatLen * 4;
    Signal mix(barLen * tr.bars + static_cast<size_t>(2.0 * kRate));
    qb::Random rng(tr.seed);
    const Signal kickHit = kick();
    const Signal snare = noiseHit(tr.seed + 1, 0.2, 1800, 18);
    const Signal hat = noiseHit(tr.seed + 2, 0.05, 7000, 70);
    int melody = 7; // index into the pentatonic over two octaves

    for (int bar = 0; bar < tr.bars; ++bar) {
        const int degree = tr.progression[bar % 4];
        const size_t at = barLen * bar;
        // Pad: the chord, soft and long.
        for (int k : {0, 2, 4}) {
            Signal pad =
                tone(noteHz(scaleNote(tr.root, degree + k)), 4 * beat + 0.3, kRate, tr.theme ? 0.4 : 0.8, false);
            fadeEdges(pad, static_cast<size_t>(0.15 * kRate), static_cast<size_t>(0.3 * kRate));
            mixInto(mix, pad, at, tr.theme ? 0.16f : 0.10f);
        }
        // Bass: the chord's root on every beat (every other beat in the themes).
        for (int b = 0; b < 4; b += tr.theme ? 2 : 1) {
            const int note = scaleNote(tr.root - 24, degree) + (b == 3 && !tr.theme ? 7 : 0);
            mixInto(mix, tone(noteHz(note), beat * (tr.theme ? 2 : 1), kRate, 3, true), at + beatLen * b, 0.3f);
        }
        // Melody: a random walk on the pentatonic, eighths in songs and quarters in themes.
        const int steps = tr.theme ? 4 : 8;
        const size_t stepLen = barLen / steps;
        for (int n = 0; n < steps; ++n) {
            if (rng.next() % 100 < (tr.theme ? 20 : 30))
                continue; // a rest
            melody = std::clamp(melody + static_cast<int>(rng.next() % 5) - 2, 0, 9);
            const int note = tr.root + 12 * (melody / 5) + kPentatonic[melody % 5];
            const double len = stepLen / static_cast<double>(kRate) * (tr.theme ? 1.6 : 1.2);
            mixInto(mix, tone(noteHz(note), len, kRate, tr.theme ? 2.5 : 6, true), at + stepLen * n,
                    tr.theme ? 0.22f : 0.2f);
        }
        if (tr.theme)
            continue;
        // Drums.
        for (int b = 0; b < 4; ++b) {
            mixInto(mix, b % 2 == 0 ? kickHit : snare, at + beatLen * b, b % 2 == 0 ? 0.7f : 0.35f);
            mixInto(mix, hat, at + beatLen * b + beatLen / 2, 0.12f);
        }
    }
    for (float& v : mix)
        v = std::tanh(v * 1.1f);
    normalize(mix, 0.85f);
    fadeEdges(mix, static_cast<size_t>(0.05 * kRate), static_cast<size_t>(1.8 * kRate));
    return mix;
}

std::string fileNameOf(const char* path)
{
    std::string p = path;
    return p.substr(p.rfind('/') + 1);
}

} // namespace
} // namespace mediagen

QB_MEDIA_GENERATOR(music)
{
    using namespace mediagen;
    std::string playlist;
    for (int i = 0; i < snd::kBuiltInTrackCount; ++i) {
        const Track& tr = kTracks[i];
        std::string mp3 = encodeMp3(renderTrack(tr), kRate);
        std::string tag = id3v2Tag({{"TIT2", tr.title},
                                    {"TPE1", tr.artist},
                                    {"TALB", "Quelbyrider Stand-in Tracks"},
                                    {"TRCK", std::to_string(i + 1)}});
        w.write("music/" + fileNameOf(snd::kBuiltInTracks[i]), mp3.empty() ? mp3 : tag + mp3);
        playlist += std::string(snd::kBuiltInTracks[i]) + "\n";
    }
    // The playlist belongs to the player once the game has run (it is rewritten with their
    // choice): written only when it is missing.
    if (!w.exists("music/filelist.m3u"))
        w.write("music/filelist.m3u", playlist);
}
