// Sound effect samples under sound/: short mono synthesised wind, rotors, snow carving,
// impacts and jingles. Loops are built seamless (a cross-faded seam or whole periods), one-shots
// fade in and out so they start and end without a click.
#include "AudioSynth.h"
#include "MediaWriter.h"

namespace mediagen {
namespace {

// Synthesis and the encoders share this rate; encoding at another one would shift the pitch and
// length of each sound.
constexpr int kRate = 22050;

// The fraction is cut off, not rounded: 0.25 s is 5512.5 samples and gives 5512.
size_t samples(double seconds)
{
    return static_cast<size_t>(seconds * kRate);
}

// Filtered noise: band-pass around `center` Hz with a slowly swelling loudness; `swellHz` should
// fit whole cycles into the loop so the swell loops too.
Signal bandNoise(double seconds, uint32_t seed, double center, double damping, double swellHz, double swellDepth)
{
    Noise noise(seed);
    SvFilter f;
    f.set(center, kRate, damping);
    Signal s(samples(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        f.process(noise.next());
        // The gain swings between 1 - swellDepth and 1, so a depth of 0.6 moves it from 0.4 to 1.
        // A rate and depth of 0 leave the noise at a constant level.
        const double t = static_cast<double>(i) / kRate;
        s[i] = f.band * static_cast<float>(1.0 - swellDepth * 0.5 * (1 + std::sin(kTwoPi * swellHz * t)));
    }
    return s;
}

// Scaling comes after the loop is cut, so the 0.7 applies to the samples that are kept. The noise
// loops pass in 0.3 s more than loopSeconds as material for the cross-fade.
Signal seamless(Signal s, double loopSeconds)
{
    Signal out = makeLoop(s, samples(loopSeconds), samples(0.25));
    normalize(out, 0.7f);
    return out;
}

// The signal is taken by value, so the caller's copy stays as it was. The fade-in is short (66
// samples) to keep the attack, the fade-out ten times longer.
Signal oneShot(Signal s, float peak = 0.8f)
{
    normalize(s, peak);
    fadeEdges(s, samples(0.003), samples(0.03));
    return s;
}

// ---- loops -----------------------------------------------------------------------------------

Signal wind()
{
    // Low rushing band plus a thin whistle whose pitch wanders once per loop.
    Signal s = bandNoise(4.3, 11, 350, 1.2, 0.25, 0.6);
    Noise noise(12);
    SvFilter whistle;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The filter is retuned for each sample while its state runs on, which bends the pitch
        // smoothly between 650 and 1150 Hz. At 0.25 Hz the 4 s loop holds exactly one such cycle.
        whistle.set(900 + 250 * std::sin(kTwoPi * 0.25 * t), kRate, 0.08);
        whistle.process(noise.next());
        s[i] += 0.05f * whistle.band;
    }
    return seamless(s, 4.0);
}

Signal airstream()
{
    return seamless(bandNoise(2.3, 21, 1400, 1.6, 1.0, 0.25), 2.0);
}

Signal rotor(double bladeHz, double turbineHz, bool twin, uint32_t seed)
{
    // One second holds whole blade passes and whole turbine cycles, so it loops exactly.
    Signal s(samples(1.0));
    Noise noise(seed);
    SvFilter body;
    body.set(180, kRate, 0.7);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double phase = std::fmod(t * bladeHz, 1.0);
        // Each pass starts at full strength and decays to about 0.0001 before the next one, which
        // gives the separate chops.
        double chop = std::exp(-phase * 9.0);
        // The second rotor strikes half a pass later at 0.8 strength, so 4 Hz is heard as eight
        // beats a second. Taking the larger of the two instead of the sum keeps the envelope at 1
        // or below.
        if (twin)
            chop = std::max(chop, 0.8 * std::exp(-std::fmod(t * bladeHz + 0.5, 1.0) * 9.0));
        body.process(noise.next());
        s[i] = static_cast<float>(chop * (0.9 * body.low + 0.35 * std::sin(kTwoPi * bladeHz * 4 * t)) +
                                  0.05 * std::sin(kTwoPi * turbineHz * t));
    }
    // The noise is not periodic: smooth the seam.
    Signal longer = s;
    longer.insert(longer.end(), s.begin(), s.begin() + static_cast<long>(samples(0.1)));
    return seamless(longer, 1.0);
}

// swellHz times the 2 s loop must be a whole number: 1.5 Hz gives three swells, 4 Hz gives eight.
Signal carve(uint32_t seed, double center, double swellHz)
{
    // Snow under the edge: a band of noise with a gritty crackle and a rhythmic swell.
    Signal s = bandNoise(2.3, seed, center, 0.9, swellHz, 0.5);
    Noise grit(seed + 1);
    for (size_t i = 0; i < s.size(); ++i) {
        float g = grit.next();
        // Only the rare noise peaks above 0.97 pass, as single-sample clicks; everything below
        // adds nothing.
        s[i] += (std::fabs(g) > 0.97f ? g * 0.6f : 0.0f);
    }
    return seamless(s, 2.0);
}

Signal ice()
{
    Signal s = bandNoise(2.3, 41, 3500, 0.5, 3.0, 0.4);
    Noise scrape(42);
    SvFilter hp;
    hp.set(5000, kRate, 0.3);
    for (size_t i = 0; i < s.size(); ++i) {
        hp.process(scrape.next());
        s[i] += 0.3f * hp.high;
    }
    return seamless(s, 2.0);
}

Signal brake()
{
    return carve(51, 600, 4.0);
}

Signal spray()
{
    return seamless(bandNoise(1.8, 61, 4500, 1.4, 2.0, 0.3), 1.5);
}

Signal flutter()
{
    Signal s = bandNoise(1.3, 71, 700, 1.0, 0.0, 0.0);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The absolute value doubles the 10 Hz sine to twenty flaps a second, with the gain moving
        // between 0.5 and 1.
        s[i] *= static_cast<float>(0.5 + 0.5 * std::fabs(std::sin(kTwoPi * 10 * t)));
    }
    return seamless(s, 1.0);
}

Signal heartbeat()
{
    Signal s(samples(1.0));
    mixInto(s, tone(55, 0.25, kRate, 14, false), 0, 1.0f);
    // The second, softer beat ends at 0.53 s; the rest of the second is the pause before the next
    // pair.
    mixInto(s, tone(50, 0.25, kRate, 16, false), samples(0.28), 0.7f);
    normalize(s, 0.8f);
    return s; // silent at both ends: loops without a seam
}

Signal bonusTicker()
{
    // Ticks start every 1/16 s and last 0.05 s, so they do not overlap. The last ends at 0.4875 s,
    // and the next would be due at 0.5 s, where the loop restarts.
    Signal s(samples(0.5));
    for (int k = 0; k < 8; ++k)
        mixInto(s, tone(1568, 0.05, kRate, 60, true), samples(k / 16.0), 1.0f);
    normalize(s, 0.6f);
    return s;
}

Signal rocket()
{
    Signal s = bandNoise(1.3, 81, 160, 1.5, 0.0, 0.0);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[i] += 0.15f * static_cast<float>(std::sin(kTwoPi * 110 * t) > 0 ? 1 : -1);
    }
    return seamless(s, 1.0);
}

Signal alienJingle()
{
    // A wavering theremin line over a pentatonic turn; two seconds of whole notes.
    const int notes[] = {76, 79, 81, 84, 81, 79, 76, 72};
    Signal s(samples(2.0));
    const size_t step = s.size() / 8;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The modulo is needed because 44100 / 8 is cut to 5512: the last four samples give index
        // 8, which would read past the notes, and wrap to the first one.
        const double f = noteHz(notes[i / step % 8]) * (1 + 0.01 * std::sin(kTwoPi * 6 * t));
        // Adding up the phase keeps the wave continuous when the note changes; computing it from t
        // would jump at each join.
        phase += kTwoPi * f / kRate;
        s[i] = static_cast<float>(std::sin(phase));
    }
    // Smooth the note joins and the seam.
    SvFilter lp;
    lp.set(2500, kRate, 1.0);
    for (float& v : s) {
        lp.process(v);
        v = lp.low;
    }
    Signal longer = s;
    longer.insert(longer.end(), s.begin(), s.begin() + static_cast<long>(samples(0.1)));
    Signal out = makeLoop(longer, s.size(), samples(0.05));
    normalize(out, 0.6f);
    return out;
}

Signal ufoHum()
{
    // The length must stay at two seconds: 111.5 Hz makes 223 whole cycles in it but would end on
    // a half cycle after one. Against the 110 Hz tone it beats 1.5 times a second.
    Signal s(samples(2.0));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Every frequency makes whole cycles in two seconds.
        s[i] = static_cast<float>(std::sin(kTwoPi * 110 * t + 3 * std::sin(kTwoPi * 2 * t)) +
                                  0.6 * std::sin(kTwoPi * 111.5 * t) + 0.3 * std::sin(kTwoPi * 330 * t));
    }
    normalize(s, 0.6f);
    return s;
}

// ---- one-shots -------------------------------------------------------------------------------

Signal beeps(int count, double frequency, double length, double gap)
{
    // The gap after the last beep is kept as silence, so three beeps of 0.25 s with 0.75 s gaps
    // fill 3 s and start at 0, 1 and 2 s.
    Signal s(samples(count * (length + gap)));
    for (int k = 0; k < count; ++k) {
        Signal b = tone(frequency, length, kRate, 4, true);
        // Each beep needs its own fades, since oneShot only treats the two ends of the whole
        // signal.
        fadeEdges(b, samples(0.004), samples(0.02));
        mixInto(s, b, samples(k * (length + gap)), 1.0f);
    }
    return oneShot(s, 0.7f);
}

Signal jingle(const std::vector<int>& notes, double step, double tail)
{
    // Notes ring for step + tail and overlap the ones after them. The last ends with the buffer:
    // four steps of 0.09 s and a 0.3 s tail make 0.66 s.
    Signal s(samples(step * notes.size() + tail));
    for (size_t k = 0; k < notes.size(); ++k)
        mixInto(s, tone(noteHz(notes[k]), step + tail, kRate, 5, true), samples(step * k), 1.0f);
    return oneShot(s, 0.7f);
}

Signal woow()
{
    // A sung "woow": a pitch glide through a vowel-like formant.
    Signal s(samples(0.55));
    double phase = 0;
    SvFilter formant;
    formant.set(800, kRate, 0.3);
    for (size_t i = 0; i < s.size(); ++i) {
        // Here t is the fraction of the sound from 0 to 1, not seconds, so glide and loudness
        // stretch with the length. The pitch rises from 220 to 480 Hz midway and falls back.
        const double t = static_cast<double>(i) / s.size();
        const double f = 220 + 260 * std::sin(M_PI * t);
        phase += kTwoPi * f / kRate;
        double saw = 2 * std::fmod(phase / kTwoPi, 1.0) - 1;
        formant.process(static_cast<float>(saw));
        s[i] = static_cast<float>((0.6 * formant.band + 0.3 * std::sin(phase)) * std::sin(M_PI * t));
    }
    return oneShot(s, 0.8f);
}

Signal thump(double seconds, double pitch, uint32_t seed, float crunch)
{
    Signal s(samples(seconds));
    Noise noise(seed);
    SvFilter f;
    f.set(1200, kRate, 1.0);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch starts at three times its final value and drops fast: 70 Hz begins at 210 and
        // is near 77 after 0.1 s.
        phase += kTwoPi * pitch * (1 + 2 * std::exp(-t * 30)) / kRate;
        f.process(noise.next());
        // The noise decays more slowly than the tone, so the crunch outlasts the thud.
        s[i] = static_cast<float>(std::sin(phase) * std::exp(-t * 12) + crunch * f.band * std::exp(-t * 8));
    }
    return oneShot(s);
}

Signal whoosh(double seconds, double from, double to, uint32_t seed)
{
    Signal s(samples(seconds));
    Noise noise(seed);
    SvFilter f;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / s.size();
        // The band moves linearly over the whole length: from 400 to 2500 Hz it passes 1450
        // halfway, where the sine envelope is loudest.
        f.set(from + (to - from) * t, kRate, 0.6);
        f.process(noise.next());
        s[i] = f.band * static_cast<float>(std::sin(M_PI * t));
    }
    return oneShot(s);
}

} // namespace
} // namespace mediagen

// Each noise source has a fixed seed of its own, so the sounds do not depend on the order of these
// calls.
QB_MEDIA_GENERATOR(sounds)
{
    using namespace mediagen;
    auto ogg = [&](const char* name, const Signal& s) {
        w.write(std::string("sound/") + name, encodeOgg(s, kRate, 0.3));
    };
    auto mp3 = [&](const char* name, const Signal& s) { w.write(std::string("sound/") + name, encodeMp3(s, kRate)); };

    ogg("SoundFXEnvironmentWind.ogg", wind());
    ogg("SoundFXRiderWind.ogg", airstream());
    ogg("SoundFXHeliEC.ogg", rotor(6, 440, false, 31));
    ogg("SoundFXHeliAH52.ogg", rotor(5, 523, false, 32));
    ogg("SoundFXHeliCH.ogg", rotor(4, 370, true, 33));
    ogg("SoundFXBoardDriftYaw.ogg", carve(43, 900, 1.0));
    ogg("SoundFXBoardDrift.ogg", carve(44, 1200, 1.5));
    ogg("SoundFXBoardOnIce.ogg", ice());
    ogg("SoundFXBoardBrake.ogg", brake());
    ogg("SoundFXRiderSpray.ogg", spray());
    ogg("SoundFXRiderFlutter.ogg", flutter());
    ogg("SoundFXNearDead.ogg", heartbeat());
    ogg("SoundFXRiderBonusScore.ogg", bonusTicker());
    ogg("SoundFXRocketBag.ogg", rocket());
    mp3("SoundFXAlienJingle1.mp3", alienJingle());
    mp3("SoundFXUfo1.mp3", ufoHum());

    ogg("SoundFXHeliReleaseSignal.ogg", beeps(3, 1200, 0.12, 0.08));
    ogg("SoundFXRestartRun.ogg", beeps(3, 660, 0.25, 0.75));
    ogg("SoundFXBonusSpin.ogg", jingle({84, 88, 91, 96}, 0.09, 0.3));
    ogg("SoundFXRiderGameOver.ogg", jingle({79, 76, 72, 67}, 0.22, 0.5));
    ogg("SoundFXRiderBail.ogg", thump(0.6, 70, 91, 0.8f));
    ogg("SoundFXRiderLanding.ogg", thump(0.4, 90, 92, 0.5f));
    ogg("SoundFXRiderJump.ogg", whoosh(0.3, 400, 2500, 93));
    ogg("SoundFXRiderVorspann.ogg", whoosh(0.8, 300, 1800, 94));
    w.write("sound/woow.wav", encodeWav(woow(), kRate));
}
