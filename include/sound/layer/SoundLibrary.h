#pragma once
// The sound library the sound subsystem plays through: samples on 3-D channels, music streams
// with an end-of-stream callback and tag fields, a listener, a master volume. The audio engine,
// the effects and the jukebox call only this interface; the OpenAL Soft + libsndfile
// implementation (OpenALLibrary) is the one the game uses, tests install a recording fake.
//
// Handles:
// - Sample: > 0, or 0 for "none". Valid from a successful load until close().
// - Stream: > 0, or 0 for "none". Ids are never reused, so a stale id never names another stream.
// - Channel: >= 0, or -1 for "none". A channel handle carries a generation count: once its sound
//   has ended or been stopped, the handle is stale and every call with it is a silent no-op
//   (returns false) that never touches the sound that now uses the same slot. -1 is the same.
//
// Threads: every call comes from the main thread, except that stream end callbacks run on the
// library's stream thread (see setStreamEndCallback).

#include <string>

namespace sndlib {

using Sample = int;
using Stream = int;
using Channel = int;

constexpr Channel kNoChannel = -1;
// Passed as the channel to play on: any free channel.
constexpr Channel kFreeChannel = -1;

// Mode bits of loadSample, setSampleMode and openStream.
constexpr unsigned kLoopOff = 0x1;          // one shot
constexpr unsigned kLoopNormal = 0x2;       // repeats until stopped
constexpr unsigned kLoopBidi = 0x4;         // played as kLoopNormal
constexpr unsigned k8Bits = 0x8;            // raw-data hint, ignored: files carry their format
constexpr unsigned k16Bits = 0x10;          // raw-data hint, ignored
constexpr unsigned kMono = 0x20;            // raw-data hint, ignored
constexpr unsigned kStereo = 0x40;          // raw-data hint, ignored
constexpr unsigned kUnsigned = 0x80;        // raw-data hint, ignored
constexpr unsigned kSigned = 0x100;         // raw-data hint, ignored
constexpr unsigned kHardware3D = 0x1000;    // a positional sample (decoded to mono)
constexpr unsigned k2D = 0x2000;            // never positional
constexpr unsigned kMpegAccurate = 0x20000; // exact length and seeking: always the case here

// Tag field types.
constexpr int kTagVorbisComment = 0;
constexpr int kTagId3v1 = 1;
constexpr int kTagId3v2 = 2;

// Error codes of getError().
enum Error {
    kErrNone = 0,
    kErrBusy,          // init() while already initialised
    kErrUninitialized, // a call before init()
    kErrInit,          // the output device could not be opened
    kErrPlay,          // starting a sound failed
    kErrFileNotFound,
    kErrFileFormat, // a file that cannot be decoded
    kErrFileBad,    // a file that could not be read to its end
    kErrMemory,
    kErrInvalidParam, // stale or unknown handle, bad argument
    kErrChannelAlloc, // every channel is busy
    kErrNotAFile,     // a folder, FIFO or device in the file's place
    kErrCount
};

// The text of an error code ("File not found", "Error initializing output device.", ...);
// an unknown code gives "Unknown error".
const char* errorString(int code);

// One tag field of a stream's file. ID3v2 text frames (names like "TIT2", "TPE1") hold their
// text encoding byte followed by the text; the text is decoded from the frame's encoding into
// ISO-8859-1 (characters outside it become '?') and the byte then reads 0. Other ID3v2 frames
// hold their raw bytes. ID3v1 fields are named "TITLE", "ARTIST", "ALBUM", "YEAR", "COMMENT",
// "TRACK", "GENRE"; Vorbis comment names are upper-cased ("TITLE", "ARTIST", ...).
struct TagField {
    int type = 0;
    std::string name;
    std::string value;
};

// Called on the stream thread once when a stream has played to its end, with a null buffer and
// length 0. The return value tells whether the callback handled the call. It never runs after
// stopStream or closeStream of that stream has returned. It may call this library, but should
// do as little as possible (the game only stores an atomic mark).
using StreamEndCallback = bool (*)(Stream stream, void* buffer, int length, void* userData);

class SoundLibrary {
  public:
    virtual ~SoundLibrary() = default;

    // The library's version; the audio engine requires 3.7 or newer.
    virtual float getVersion() = 0;
    // Opens the output: mixing rate in Hz, number of channels, flags (none are defined; pass 0).
    // False on failure (getError tells why); false with kErrBusy when already initialised.
    virtual bool init(int mixRate, int maxChannels, unsigned flags) = 0;
    // The code of the last error (kErrNone after a success is not guaranteed: it is the last
    // failure's code).
    virtual int getError() = 0;
    // Stops every sound, closes every stream, frees every sample and closes the output.
    // Safe when not initialised.
    virtual void close() = 0;
    // Master volume 0..255 (clamped) of every channel started with setVolume.
    virtual void setSfxMasterVolume(int volume) = 0;
    // The listener: position, velocity (three floats each, may be null for zero), the forward
    // and the up vector.
    virtual void setListener(const float* position, const float* velocity, float fx, float fy, float fz, float tx,
                             float ty, float tz) = 0;
    // Once per engine update: frees the channels whose sounds have ended.
    virtual void update() = 0;

    // Loads a whole sound file (WAV, Ogg Vorbis, FLAC, MP3). With kHardware3D the sample is
    // positional and stored as mono (a multi-channel file is downmixed). Returns 0 on failure.
    virtual Sample loadSample(const std::string& fileName, unsigned mode) = 0;
    // The sample's distance range for channels started afterwards: full loudness up to min,
    // inverse-distance attenuation beyond, none further beyond max.
    virtual bool setSampleMinMaxDistance(Sample sample, float minDistance, float maxDistance) = 0;
    // The loop mode (kLoopOff, kLoopNormal; other bits ignored; neither means one shot) of
    // channels started afterwards.
    virtual bool setSampleMode(Sample sample, unsigned mode) = 0;

    // Starts a sample on a free channel (kFreeChannel) or on the given channel index 0..n-1 (whose
    // sound is stopped first). A paused start waits for setPaused(false). Returns the channel,
    // or -1 (kErrChannelAlloc when every channel is busy, kErrInvalidParam for sample 0).
    virtual Channel playSound(Channel channel, Sample sample, bool paused) = 0;
    // Position and velocity (three floats each; null leaves the value) of a positional channel.
    virtual bool set3DAttributes(Channel channel, const float* position, const float* velocity) = 0;
    // Channel volume 0..255 (clamped), scaled by the master volume.
    virtual bool setVolume(Channel channel, int volume) = 0;
    // Channel volume 0..255 (clamped), not scaled by the master volume.
    virtual bool setVolumeAbsolute(Channel channel, int volume) = 0;
    virtual bool setPaused(Channel channel, bool paused) = 0;
    // False also for a stale handle.
    virtual bool getPaused(Channel channel) = 0;
    // Stops the channel's sound (a stream channel stops its stream) and frees the channel.
    virtual bool stopSound(Channel channel) = 0;

    // Opens a music file for streaming (decoded piece by piece on the stream thread). Returns 0 on
    // failure. The file's tags are read here.
    virtual Stream openStream(const std::string& fileName, unsigned mode) = 0;
    virtual bool setStreamEndCallback(Stream stream, StreamEndCallback callback, void* userData) = 0;
    // Starts the stream from its beginning on a channel (as playSound). The stream keeps playing
    // with or without update() calls; at its end the channel is freed and the end callback runs.
    virtual Channel playStream(Channel channel, Stream stream, bool paused) = 0;
    // Stops a playing stream and rewinds it; the stream stays open.
    virtual bool stopStream(Stream stream) = 0;
    // Stops and closes the stream; its id is never given out again.
    virtual bool closeStream(Stream stream) = 0;
    // Number of tag fields, -1 for an unknown stream.
    virtual int getNumTagFields(Stream stream) = 0;
    virtual bool getTagField(Stream stream, int index, TagField& field) = 0;
    // The first field of the type with exactly this name.
    virtual bool findTagField(Stream stream, int type, const std::string& name, TagField& field) = 0;
};

// The library in use: the OpenAL one unless another was installed.
SoundLibrary& library();
// Installs a library (tests install a fake); null goes back to the OpenAL one. The caller keeps
// ownership and must close it before uninstalling.
void setLibrary(SoundLibrary* lib);

} // namespace sndlib
