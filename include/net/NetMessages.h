#pragma once
// What the network client's worker threads tell the game: three message kinds posted to the
// engine's message queue for its next flush, delivered on the main thread.

#include "services/MessageQueue.h"

#include <cstdint>

// A course transfer event (the codes below).
class MsgNET_Notifier : public GSMessage {
  public:
    static constexpr std::int32_t kDownloadCancelled = 2;
    static constexpr std::int32_t kUploadCancelled = 3;
    static constexpr std::int32_t kDownloadFinished = 4;
    static constexpr std::int32_t kUploadFinished = 5;
    static constexpr std::int32_t kDownloadFailed = 6;
    static constexpr std::int32_t kUploadFailed = 7;
    static constexpr std::int32_t kFreerideUpdateRefused = 10;
    static constexpr std::int32_t kFreerideUpdateDone = 11;

    explicit MsgNET_Notifier(std::int32_t code) : value_(code) {}
    QB_MESSAGE_TYPE(MsgNET_Notifier)
    std::int32_t value_;
};

// The number of server courses a course check put into the course library (0: none).
class MsgNET_NewCoursesOnline : public GSMessage {
  public:
    explicit MsgNET_NewCoursesOnline(std::int32_t count) : value_(count) {}
    QB_MESSAGE_TYPE(MsgNET_NewCoursesOnline)
    std::int32_t value_;
};

// Transfer progress in percent, 0 to 100.
class MsgNET_NetProgress : public GSMessage {
  public:
    explicit MsgNET_NetProgress(float percent) : value_(percent) {}
    QB_MESSAGE_TYPE(MsgNET_NetProgress)
    float value_;
};

// Posts message (reference count 0) to the engine hub's queue for the next flush, from any
// thread. When the hub does not exist or has no queue yet, the message is deleted and nothing
// else happens: a report from the network never brings the hub into being.
void postNetMessage(GSMessage* message);
// postNetMessage(new MsgNET_NetProgress(percent))
void postNetProgress(float percent);
// The same hand-over onto a given queue (the hub's, or a test's).
void postNetMessageTo(MessageQueue& queue, GSMessage* message);
