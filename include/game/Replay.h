#pragma once
// A replay is one ride on file: per engine tick the four analog axes that steered the rider, the
// presses and releases of the ride's buttons, the tick length and the rider's x and z. The
// recorder collects a ride and writes it; the player reads one back and hands the axes and the
// button events out tick by tick (through the rider control handler's recorder and player slots).
//
// File (little-endian 4-byte words, no header): start block (16 words), end block (16 words),
// entry count n, then n entries of 11 words: axes 0-3 (float), words 4-6 the button events of
// drift, jump and brake (see ReplayEntry), tick length in ms (int), end marker (0, or -1 on the
// last entry), x and z (float).

#include "input/RiderControlHandler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AbstractController;

struct ReplayEntry {
    // A button word: bits 0-4 the number of events in the tick (at most kMostButtonEvents), bit
    // 5 + i set when event i was a press, clear for a release. A jump released between two ticks
    // jumps although the button is up at both, so the events are kept, not the state.
    static constexpr int kButtonWords = 3; // drift, jump, brake (RiderButtonInput 1, 2, 3)
    static constexpr int kMostButtonEvents = 27;
    static constexpr uint32_t kCountMask = 0x1f;
    static constexpr int kFirstEventBit = 5;

    float axes[4] = {0, 0, 0, 0};
    uint32_t buttons[kButtonWords] = {0, 0, 0};
    int32_t tickLength = 0;
    int32_t endMarker = 0;
    float x = 0, z = 0;
};

struct ReplayRecord {
    static constexpr int kBlockWords = 16;
    static constexpr std::size_t kHeaderBytes = 2 * kBlockWords * 4 + 4;
    static constexpr std::size_t kEntryBytes = 44;
    // More entries than this (over two hours of 8-ms ticks) are damage, not a ride.
    static constexpr uint32_t kMaxEntries = 1u << 20;

    float start[kBlockWords] = {};
    float end[kBlockWords] = {};
    std::vector<ReplayEntry> entries;
};

// The file's bytes for a record.
std::string encodeReplay(const ReplayRecord& record);
// The record of a file's bytes; false (with a reason, record untouched) when the bytes are shorter
// than the header, the count does not match the size or exceeds the cap, a float is not finite, a
// button word counts more events than it holds or a tick length lies outside 1 ms .. the clock's
// longest frame.
bool decodeReplay(const std::string& bytes, ReplayRecord& record, std::string& why);
// Through a temporary file and a rename: a failed write leaves an older file whole.
bool writeReplayFile(const std::string& path, const ReplayRecord& record);
// Logs one line naming the file and the reason when it is refused.
bool readReplayFile(const std::string& path, ReplayRecord& record);

class ReplayRecorder : public ReplayFrameRecorder {
  public:
    // interval: the engine's current update interval in ms (recorded with every entry).
    ReplayRecorder(AbstractController* controller, std::string fileName, std::function<int()> interval);
    virtual ~ReplayRecorder() = default;

    // Keeps the 16 words as the start block and starts recording.
    void start(const float words[ReplayRecord::kBlockWords]);
    // Kept for the next entry (the oldest of a button's events goes when it has more than an
    // entry holds in one tick).
    void recordButton(int button, bool pressed) override;
    // One entry: the controller's four axes, the button events since the last entry, the
    // interval, x and z (y is not kept).
    void recordFrame(float x, float y, float z) override;
    // Keeps the end block, marks the last entry as the end and writes the file; false when the
    // file cannot be written (an older file stays whole).
    bool stop(const float words[ReplayRecord::kBlockWords]);
    // Writes the ride so far as a whole file (its last entry marked as the end, the words as its
    // end block) and records on: a ride that ends where the game may still be closed is on disk
    // then, and a ride that goes on after all is written again, longer, when it stops.
    bool save(const float words[ReplayRecord::kBlockWords]);

    bool isRecording() const { return recording_; }
    const ReplayRecord& record() const { return record_; }

  private:
    AbstractController* controller_;
    std::string fileName_;
    std::function<int()> interval_;
    ReplayRecord record_;
    uint32_t pendingButtons_[ReplayEntry::kButtonWords] = {0, 0, 0};
    bool recording_ = false;
};

class ReplayPlayer : public ReplayFramePlayer {
  public:
    // Reads the file at once; a file that cannot be read or is refused leaves an empty record and
    // isLoaded() false (one log line).
    ReplayPlayer(void* owner, const std::string& fileName, std::function<int()> interval);
    virtual ~ReplayPlayer() = default;

    bool isLoaded() const { return loaded_; }
    // Back to the first entry; the start block out; the forced stop cleared.
    void start(float words[ReplayRecord::kBlockWords]);
    // The end block out.
    void finish(float words[ReplayRecord::kBlockWords]) const;
    // Copies the current entry out and moves on; false at the end (index back to 0) or when the
    // recorded tick length differs from the engine's interval (forced stop). An index at or past
    // the last entry counts as the end.
    bool nextFrame(ReplayEntry& entry);
    // The tick length of the entry at the current index; the index must be past 0.
    int getRecordedTickLength() const;
    int getEntryCount() const { return static_cast<int>(record_.entries.size()); }
    // False (index back to 0) when the next entry ends the record.
    bool hasNextFrame();
    // Logs "Forced Stop of Replay" when set.
    bool isForcedStop() const;
    unsigned getIndex() const { return index_to_vector_position_; }
    // The largest horizontal distance in m between the rider and the recorded place of the entry
    // played, over the entries played so far, and the entry where it was measured (-1 before
    // the first). A replay that rides its recorded line keeps this at a few millimetres.
    float largestDistance() const { return largestDistance_; }
    int largestDistanceEntry() const { return largestDistanceEntry_; }

    // The handler's side. position is the rider's place at the moment the recorder took the
    // entry's place: the distance between the two (x and z) is kept, see largestDistance().
    bool nextFrame(float axes[4], ReplayButtonEvents& buttons, const Point3D& position) override;
    int entryCount() const override { return getEntryCount(); }
    int currentIndex() const override { return static_cast<int>(index_to_vector_position_); }
    int recordedTickLength() const override;
    bool hasNext() override { return hasNextFrame(); }
    bool forcedStop() override { return isForcedStop(); }

  private:
    // The end is reported once a play: a ride goes on asking for frames after it.
    bool endReported_ = false;
    void stopAtEnd(const char* where);

    void* owner_;
    std::function<int()> interval_;
    ReplayRecord record_;
    unsigned index_to_vector_position_ = 0;
    bool forcedStop_ = false;
    bool loaded_ = false;
    float largestDistance_ = 0.0f;
    int largestDistanceEntry_ = -1;
};
