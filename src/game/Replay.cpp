/*
 * Records a ride frame by frame and plays it back in step with the clock. ReplayRecorder gathers
 * button events between frames, stores them with the axes, tick length and position in one entry,
 * and writes the record through encodeReplay. ReplayPlayer loads it through decodeReplay, which
 * refuses malformed data, and hands out entries as long as the clock's interval equals the
 * recorded one. Both sides rely on the last entry's endMarker of -1, which stops the playback
 * before that entry is reached.
 */
#include "game/Replay.h"

#include "input/AbstractController.h"
#include "services/ArchiveFile.h"
#include "services/GameClock.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// 4 axes, 3 button words, the tick length, the end marker, x and z: 4 + 3 + 1 + 1 + 2 = 11 words
// of 4 bytes each.
constexpr int kWordsPerEntry = 11;

// Writes the low byte first on any machine: 0x01020304 becomes 04 03 02 01.
void putWord(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putFloat(std::string& out, float f)
{
    // Copying the bytes keeps the exact bit pattern, so a float comes back from the file
    // unchanged.
    uint32_t v;
    std::memcpy(&v, &f, 4);
    putWord(out, v);
}
void putInt(std::string& out, int32_t i)
{
    putWord(out, static_cast<uint32_t>(i));
}

// Does not check the range; callers compare the size first. The step through unsigned char
// matters: a byte of 0x80 in a signed char would otherwise spread ones over all higher bits.
uint32_t wordAt(const std::string& in, std::size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}
float floatAt(const std::string& in, std::size_t at)
{
    const uint32_t v = wordAt(in, at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

int eventCount(uint32_t word)
{
    return static_cast<int>(word & ReplayEntry::kCountMask);
}

// Whether a button word holds no more events than it has room for, and no bits beyond them.
bool validButtonWord(uint32_t word)
{
    const int n = eventCount(word);
    if (n > ReplayEntry::kMostButtonEvents)
        return false;
    const int used = ReplayEntry::kFirstEventBit + n;
    // Shifting a 32-bit value by 32 is undefined, so a word whose events reach its top bit is
    // accepted without the shift.
    return used >= 32 || (word >> used) == 0;
}

// The low bits count the events and the bits above hold one flag each, oldest lowest, 1 for a
// press. From an empty word, a press gives count 1 and flags 1; a release after it gives count 2
// and leaves the flags at binary 01.
void addButtonEvent(uint32_t& word, bool pressed)
{
    uint32_t flags = word >> ReplayEntry::kFirstEventBit;
    int n = eventCount(word);
    // A full word drops its oldest event: the flags move down by one and the new event takes the
    // freed top place, so the count stays at its maximum.
    if (n == ReplayEntry::kMostButtonEvents) {
        flags >>= 1;
        --n;
    }
    if (pressed)
        flags |= 1u << n;
    word = (flags << ReplayEntry::kFirstEventBit) | static_cast<uint32_t>(n + 1);
}

bool finiteBlock(const float (&block)[ReplayRecord::kBlockWords])
{
    for (float f : block)
        if (!std::isfinite(f))
            return false;
    return true;
}

} // namespace

// The layout is start block, end block, entry count, then the entries. decodeReplay reads by
// position, so any change of order here must be made there too.
std::string encodeReplay(const ReplayRecord& record)
{
    std::string out;
    out.reserve(ReplayRecord::kHeaderBytes + record.entries.size() * ReplayRecord::kEntryBytes);
    for (float f : record.start)
        putFloat(out, f);
    for (float f : record.end)
        putFloat(out, f);
    putWord(out, static_cast<uint32_t>(record.entries.size()));
    for (const ReplayEntry& e : record.entries) {
        for (float a : e.axes)
            putFloat(out, a);
        for (uint32_t b : e.buttons)
            putWord(out, b);
        putInt(out, e.tickLength);
        putInt(out, e.endMarker);
        putFloat(out, e.x);
        putFloat(out, e.z);
    }
    return out;
}

// Everything is read into a local record and moved out at the very end, so a refusal leaves the
// caller's record as it was and puts the reason in why.
bool decodeReplay(const std::string& bytes, ReplayRecord& record, std::string& why)
{
    if (bytes.size() < ReplayRecord::kHeaderBytes) {
        why = "shorter than its " + std::to_string(ReplayRecord::kHeaderBytes) + "-byte header";
        return false;
    }
    // The count sits right behind the two blocks of 4-byte words.
    const uint32_t count = wordAt(bytes, 2 * ReplayRecord::kBlockWords * 4);
    // Tested before anything is sized by it, so a damaged count cannot ask for a huge allocation.
    if (count > ReplayRecord::kMaxEntries) {
        why = "its entry count " + std::to_string(count) + " is beyond " + std::to_string(ReplayRecord::kMaxEntries);
        return false;
    }
    const std::size_t body = bytes.size() - ReplayRecord::kHeaderBytes;
    // The entries must fill the rest exactly. With 44-byte entries and a count of 2, 88 bytes
    // pass, 90 leave a remainder and 132 hold 3. Dividing the size avoids multiplying the count,
    // which could overflow.
    if (body % ReplayRecord::kEntryBytes != 0 || body / ReplayRecord::kEntryBytes != count) {
        why = "its entry count " + std::to_string(count) + " does not match its size of " +
              std::to_string(bytes.size()) + " bytes";
        return false;
    }
    ReplayRecord read;
    std::size_t at = 0;
    for (float& f : read.start) {
        f = floatAt(bytes, at);
        at += 4;
    }
    for (float& f : read.end) {
        f = floatAt(bytes, at);
        at += 4;
    }
    // Steps over the entry count, which has been read already.
    at += 4;
    if (!finiteBlock(read.start) || !finiteBlock(read.end)) {
        why = "its start or end block holds a number that is not finite";
        return false;
    }
    read.entries.resize(count);
    for (uint32_t n = 0; n < count; ++n) {
        ReplayEntry& e = read.entries[n];
        uint32_t w[kWordsPerEntry];
        for (uint32_t& word : w) {
            word = wordAt(bytes, at);
            at += 4;
        }
        // The words are already in the machine's own byte order, so copying their bits restores
        // the floats.
        std::memcpy(e.axes, w, sizeof e.axes);
        for (int b = 0; b < ReplayEntry::kButtonWords; ++b)
            e.buttons[b] = w[4 + b];
        e.tickLength = static_cast<int32_t>(w[7]);
        e.endMarker = static_cast<int32_t>(w[8]);
        std::memcpy(&e.x, &w[9], 4);
        std::memcpy(&e.z, &w[10], 4);
        bool finite = std::isfinite(e.x) && std::isfinite(e.z);
        for (float a : e.axes)
            finite = finite && std::isfinite(a);
        if (!finite) {
            why = "entry " + std::to_string(n) + " holds a number that is not finite";
            return false;
        }
        for (uint32_t b : e.buttons)
            if (!validButtonWord(b)) {
                why = "entry " + std::to_string(n) + " has a button word that counts more events than it holds";
                return false;
            }
        // The clock takes the recorded length as its next interval: a length the recorder never
        // writes (the clock's interval stays within 1 ms .. its cap) would stall every update.
        if (e.tickLength < 1 || e.tickLength > static_cast<int32_t>(GameClock::kMaxFrameLength)) {
            why = "entry " + std::to_string(n) + " has a tick length of " + std::to_string(e.tickLength) +
                  " ms, outside 1 .. " + std::to_string(GameClock::kMaxFrameLength) + " ms";
            return false;
        }
    }
    record = std::move(read);
    return true;
}

bool writeReplayFile(const std::string& path, const ReplayRecord& record)
{
    return archivefile::writeBytes(path, encodeReplay(record));
}

bool readReplayFile(const std::string& path, ReplayRecord& record)
{
    // The size of the largest record that decodeReplay accepts; a longer file is not worth
    // reading.
    constexpr std::size_t kMaxBytes =
        ReplayRecord::kHeaderBytes + ReplayRecord::kMaxEntries * ReplayRecord::kEntryBytes;
    std::string bytes, why;
    if (!archivefile::readBytes(path, kMaxBytes, bytes, why)) {
        logMessage(LOG_ERROR, "Replay %s cannot be read: %s; no replay is played", path.c_str(),
                   why.empty() ? "it does not open" : why.c_str());
        return false;
    }
    if (!decodeReplay(bytes, record, why)) {
        logMessage(LOG_ERROR, "Replay %s is refused: %s; no replay is played", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// ---- recorder ----

ReplayRecorder::ReplayRecorder(AbstractController* controller, std::string fileName, std::function<int()> interval)
    : controller_(controller), fileName_(std::move(fileName)), interval_(std::move(interval))
{
    // Room for 9999 frames before the vector has to move its contents in the middle of a ride; it
    // is not a limit.
    record_.entries.reserve(9999);
}

void ReplayRecorder::start(const float words[ReplayRecord::kBlockWords])
{
    logMessage(LOG_PROGRESS, "RECORDING REPLAY started");
    // The size is taken from the member, because an array parameter is really a pointer and its
    // sizeof would be that of a pointer.
    std::memcpy(record_.start, words, sizeof record_.start);
    recording_ = true;
}

// Buttons are numbered from 1, and other numbers are ignored. Events wait here until recordFrame
// puts them into the next entry.
void ReplayRecorder::recordButton(int button, bool pressed)
{
    if (button >= 1 && button <= ReplayEntry::kButtonWords)
        addButtonEvent(pendingButtons_[button - 1], pressed);
}

void ReplayRecorder::recordFrame(float x, float, float z)
{
    ReplayEntry e;
    std::memcpy(e.buttons, pendingButtons_, sizeof e.buttons);
    // Cleared right after the copy, so that each event lands in one entry and is not repeated in
    // the next.
    std::memset(pendingButtons_, 0, sizeof pendingButtons_);
    if (controller_) {
        e.axes[0] = controller_->getLeftX();
        e.axes[1] = controller_->getLeftY();
        e.axes[2] = controller_->getRightX();
        e.axes[3] = controller_->getRightY();
    }
    // A record meant for playback needs interval_: decodeReplay accepts no tick length below 1,
    // and the 0 used without it is below that.
    e.tickLength = interval_ ? interval_() : 0;
    e.x = x;
    e.z = z;
    record_.entries.push_back(e);
}

// Marks the last entry as the end before writing. A record without frames is written too, as a
// header with a count of 0.
bool ReplayRecorder::stop(const float words[ReplayRecord::kBlockWords])
{
    logMessage(LOG_PROGRESS, "RECORDING REPLAY stopped at:");
    std::memcpy(record_.end, words, sizeof record_.end);
    if (!record_.entries.empty())
        record_.entries.back().endMarker = -1;
    logMessage(LOG_PROGRESS, "writting to disc #entries: %d", static_cast<int>(record_.entries.size()));
    recording_ = false;
    return writeReplayFile(fileName_, record_);
}

bool ReplayRecorder::save(const float words[ReplayRecord::kBlockWords])
{
    // A copy carries the end: the record itself goes on without an end marker in its middle.
    ReplayRecord sofar = record_;
    std::memcpy(sofar.end, words, sizeof sofar.end);
    if (!sofar.entries.empty())
        sofar.entries.back().endMarker = -1;
    logMessage(LOG_PROGRESS, "writting to disc #entries: %d", static_cast<int>(sofar.entries.size()));
    return writeReplayFile(fileName_, sofar);
}

// ---- player ----

ReplayPlayer::ReplayPlayer(void* owner, const std::string& fileName, std::function<int()> interval)
    : owner_(owner), interval_(std::move(interval))
{
    record_.entries.reserve(9999);
    // After a failed load the record stays empty, and the first request for a frame ends the
    // playback.
    loaded_ = readReplayFile(fileName, record_);
}

// Rewinds, clears the drift figures and both stop flags, and gives the caller the recorded start
// block to set the ride up from.
void ReplayPlayer::start(float words[ReplayRecord::kBlockWords])
{
    index_to_vector_position_ = 0;
    largestDistance_ = 0.0f;
    largestDistanceEntry_ = -1;
    std::memcpy(words, record_.start, sizeof record_.start);
    forcedStop_ = false;
    endReported_ = false;
}

void ReplayPlayer::finish(float words[ReplayRecord::kBlockWords]) const
{
    std::memcpy(words, record_.end, sizeof record_.end);
}

// Rewinds every time but reports once per start, because callers may go on asking after the end.
void ReplayPlayer::stopAtEnd(const char* where)
{
    index_to_vector_position_ = 0;
    if (endReported_)
        return;
    endReported_ = true;
    logOutput(LOG_PROGRESS, "REPLAY PLAYING STOPPED...%s\n", where);
    std::fflush(stdout);
}

// The position moves on before the marker is tested. With 3 entries, the third marked, the first
// call returns entry 0; the second copies entry 1 but meets the marker behind it and returns
// false. The caller must use the entry on true alone.
bool ReplayPlayer::nextFrame(ReplayEntry& entry)
{
    const std::size_t n = record_.entries.size();
    // Without an entry after this one there is nothing left to play; reading on would run past
    // the record (an empty record, one entry, or a last entry that lacks its end marker).
    if (index_to_vector_position_ + 1 >= n) {
        stopAtEnd("it's over");
        return false;
    }
    entry = record_.entries[index_to_vector_position_];
    const int recorded = entry.tickLength;
    ++index_to_vector_position_;
    if (record_.entries[index_to_vector_position_].endMarker == -1) {
        stopAtEnd("it's over");
        return false;
    }
    // Playback repeats the ride just when each tick is as long as it was, so a difference of even
    // 1 ms ends it. Without interval_ the recorded length is compared with itself and passes.
    const int now = interval_ ? interval_() : recorded;
    if (recorded != now) {
        logMessage(LOG_WARNING, "REPLAY PLAYING STOPPED... frametime out of sync at recorded:%d & %d", now, recorded);
        index_to_vector_position_ = 0;
        // Tells this break-off apart from a replay that ran to its end; it holds until the next
        // start.
        forcedStop_ = true;
        return false;
    }
    return true;
}

bool ReplayPlayer::nextFrame(float axes[4], ReplayButtonEvents& buttons, const Point3D& position)
{
    // Taken before the call below, which moves the position on.
    const unsigned played = index_to_vector_position_;
    ReplayEntry e;
    if (!nextFrame(e))
        return false;
    const float distance = std::hypot(position.x - e.x, position.z - e.z);
    // The negative entry number lets the first frame set the record even when its distance is 0.
    // Height does not count, since entries hold just x and z.
    if (largestDistanceEntry_ < 0 || distance > largestDistance_) {
        largestDistance_ = distance;
        largestDistanceEntry_ = static_cast<int>(played);
    }
    std::memcpy(axes, e.axes, sizeof e.axes);
    // Unpacks the words button by button, oldest event first; the order between different buttons
    // is not recorded. A count of 2 with flags binary 01 yields a press and then a release.
    // decodeReplay has limited each count, which bounds the number of events written here.
    buttons.count = 0;
    for (int b = 0; b < ReplayEntry::kButtonWords; ++b)
        for (int i = 0; i < eventCount(e.buttons[b]); ++i) {
            ReplayButtonEvent& event = buttons.events[buttons.count++];
            event.button = b + 1;
            event.pressed = (e.buttons[b] >> (ReplayEntry::kFirstEventBit + i)) & 1u;
        }
    return true;
}

// After nextFrame the position is that of the entry to come, so this is the length of the upcoming
// tick and not of the one just played.
int ReplayPlayer::getRecordedTickLength() const
{
    QB_ASSERT(index_to_vector_position_ > 0 && "index_to_vector_position_>0");
    return record_.entries[index_to_vector_position_].tickLength;
}

// Gives 0 before the first frame and after a stop, both of which have the position at 0, where
// getRecordedTickLength would assert.
int ReplayPlayer::recordedTickLength() const
{
    return index_to_vector_position_ > 0 ? getRecordedTickLength() : 0;
}

// Makes the same test as nextFrame without moving on, so asking first does not skip a frame. At
// the end it does have an effect: it rewinds the replay.
bool ReplayPlayer::hasNextFrame()
{
    if (index_to_vector_position_ + 1 >= record_.entries.size() ||
        record_.entries[index_to_vector_position_ + 1].endMarker == -1) {
        stopAtEnd("in replaycontroller");
        return false;
    }
    return true;
}

bool ReplayPlayer::isForcedStop() const
{
    if (forcedStop_)
        logMessage(LOG_PROGRESS, "Forced Stop of Replay");
    return forcedStop_;
}
