/*
 * An opened libsndfile handle feeds 16-bit PCM to callers in blocks, through a scratch buffer that
 * holds the file's own channel layout. An open must succeed before reads deliver frames, and each
 * read continues where the last one stopped until a rewind. The whole-file decoder drives the same
 * class in a loop, settling the channel count first and gathering the blocks in one vector.
 */
#include "AudioFile.h"

#include "sound/layer/SoundLibrary.h"

#include <algorithm>
#include <sys/stat.h>

namespace sndlib {

AudioFile::~AudioFile()
{
    close();
}

bool AudioFile::open(const std::string& fileName, int& error)
{
    close();
    struct stat st {};
    if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0) {
        error = kErrFileNotFound;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = kErrNotAFile; // a FIFO would block the decoder's open
        return false;
    }
    // libsndfile expects a zeroed format field when opening for reading, so the values of an
    // earlier file must not linger here.
    info_ = SF_INFO{};
    file_ = sf_open(fileName.c_str(), SFM_READ, &info_);
    if (!file_ || info_.channels < 1 || info_.samplerate < 1) {
        close();
        error = kErrFileFormat;
        return false;
    }
    return true;
}

void AudioFile::close()
{
    if (file_)
        sf_close(file_);
    file_ = nullptr;
}

size_t AudioFile::read(size_t frames, int outChannels, std::vector<int16_t>& out)
{
    out.clear();
    if (!file_)
        return 0;
    const int ch = info_.channels;
    scratch_.resize(frames * ch);
    sf_count_t got = sf_readf_short(file_, scratch_.data(), static_cast<sf_count_t>(frames));
    if (got <= 0)
        return 0;
    const size_t n = static_cast<size_t>(got);
    if (ch == outChannels) {
        out.assign(scratch_.begin(), scratch_.begin() + n * ch);
        return n;
    }
    out.resize(n * outChannels);
    for (size_t f = 0; f < n; ++f) {
        const int16_t* in = &scratch_[f * ch];
        if (outChannels == 1) {
            int sum = 0;
            for (int c = 0; c < ch; ++c)
                sum += in[c];
            // The sum is an int because two samples of 32767 make 65534, too much for 16 bits; the
            // average, 32767, fits again.
            out[f] = static_cast<int16_t>(sum / ch);
        } else { // mono to stereo, or more channels to stereo through mono
            int sum = 0;
            for (int c = 0; c < ch; ++c)
                sum += in[c];
            int16_t v = static_cast<int16_t>(sum / ch);
            for (int c = 0; c < outChannels; ++c)
                out[f * outChannels + c] = v;
        }
    }
    return n;
}

bool AudioFile::rewind()
{
    return file_ && sf_seek(file_, 0, SEEK_SET) == 0;
}

bool decodeWhole(const std::string& fileName, bool mono, double maxSeconds, std::vector<int16_t>& samples,
                 int& channels, int& rate, int& error)
{
    AudioFile file;
    if (!file.open(fileName, error))
        return false;
    channels = mono || file.channels() > 2 ? 1 : file.channels();
    rate = file.rate();
    const size_t maxFrames = static_cast<size_t>(maxSeconds * rate);
    samples.clear();
    std::vector<int16_t> chunk;
    for (;;) {
        size_t got = file.read(16384, channels, chunk);
        if (got == 0)
            break;
        samples.insert(samples.end(), chunk.begin(), chunk.end());
        // The limit is tested after each block, so memory overshoots it by at most one block. With
        // 600 seconds at 44100 Hz, decoding gives up once more than 26460000 frames are held.
        if (samples.size() / channels > maxFrames) {
            error = kErrFileBad;
            return false;
        }
    }
    if (samples.empty()) {
        error = kErrFileBad;
        return false;
    }
    return true;
}

} // namespace sndlib
