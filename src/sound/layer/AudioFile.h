#pragma once
// Decoding through libsndfile: whole files for samples, piece by piece for streams.

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sndlib {

class AudioFile {
  public:
    AudioFile() = default;
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // Opens a file for reading; on failure returns false and sets error to one of the library's
    // error codes (file not found, unknown format).
    bool open(const std::string& fileName, int& error);
    void close();
    int channels() const { return info_.channels; }
    int rate() const { return info_.samplerate; }
    // Reads up to `frames` frames as interleaved 16-bit samples into out (resized to what was
    // read, in frames × outChannels). Frames of more channels than outChannels are mixed down by
    // averaging. Returns the number of frames read; 0 at the end.
    size_t read(size_t frames, int outChannels, std::vector<int16_t>& out);
    bool rewind();

  private:
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    std::vector<int16_t> scratch_;
};

// Decodes a whole file into 16-bit samples with outChannels = 1 (downmixed) or the file's own
// count when mono is false (at most 2: more are downmixed to mono). False with error set on
// failure; a file longer than maxSeconds or without a frame is refused as damaged.
bool decodeWhole(const std::string& fileName, bool mono, double maxSeconds, std::vector<int16_t>& samples,
                 int& channels, int& rate, int& error);

} // namespace sndlib
