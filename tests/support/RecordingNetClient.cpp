/*
 * Turns what the online client does to its view, host and message sink into text lines that a test
 * can compare. Each of the three recorders guards its lists with its own mutex, and the readers
 * return copies, so a test can look while another thread still records. The view also keeps the
 * cancel handlers it was given, which lets a test press a button and drive the client back.
 */
#include "RecordingNetClient.h"

#include "net/NetMessages.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace qbtest {

// The table is indexed by the enumerator's value, so its order must match NetBox, as must the size
// of the progress array.
const char* RecordingNetClientView::name(NetBox box)
{
    static const char* const names[] = {"Upload", "Download", "Highscore", "Connection", "Update"};
    return names[static_cast<int>(box)];
}

// Takes the mutex itself, so a caller must not hold it. An empty text adds no trailing space: show
// on the upload box gives exactly "show Upload".
void RecordingNetClientView::record(const char* what, NetBox box, const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string line = std::string(what) + " " + name(box);
    if (!text.empty())
        line += " " + text;
    lines_.push_back(line);
}

void RecordingNetClientView::createConnectionWindows(CancelHandler onCancel)
{
    std::lock_guard<std::mutex> lock(mutex_);
    connectionCancel_ = std::move(onCancel);
    lines_.push_back("createConnectionWindows");
}

void RecordingNetClientView::createActionWindows(CancelHandler onCancel)
{
    std::lock_guard<std::mutex> lock(mutex_);
    actionCancel_ = std::move(onCancel);
    lines_.push_back("createActionWindows");
}

void RecordingNetClientView::setProgress(NetBox box, float percent)
{
    char text[32];
    // %g drops trailing zeros, so 55.0 is recorded as "progress Update 55" for the update box.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(percent));
    record("progress", box, text);
    // Locked only after record() has released the mutex, which is not recursive.
    std::lock_guard<std::mutex> lock(mutex_);
    progress_[static_cast<int>(box)] = percent;
}

void RecordingNetClientView::showInfo(bool visible)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(visible ? "showInfo" : "hideInfo");
}

void RecordingNetClientView::setInfoText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back("info " + text);
}

// The connection and update boxes answer to the handler from createConnectionWindows, the others
// to the one from createActionWindows. A press before those windows were made does nothing.
void RecordingNetClientView::press(NetBox box)
{
    CancelHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool launcherBox = box == NetBox::Connection || box == NetBox::Update;
        handler = launcherBox ? connectionCancel_ : actionCancel_;
    }
    // Called without the lock, on a copy: a handler that changes the view would otherwise wait for
    // the mutex its own thread holds.
    if (handler)
        handler(box);
}

std::vector<std::string> RecordingNetClientView::lines() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

// Matches a whole line, not a part of it: "progress Update 5" is not found in "progress Update
// 55".
bool RecordingNetClientView::has(const std::string& line) const
{
    const std::vector<std::string> all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
}

float RecordingNetClientView::lastProgress(NetBox box) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_[static_cast<int>(box)];
}

// ---- host

void RecordingNetClientHost::record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
}

void RecordingNetClientHost::setServerInfo(std::int32_t users, std::int32_t courses, std::int32_t serverVersion,
                                           std::int32_t localVersion)
{
    // The order is users, courses, server version, local version.
    record("serverInfo " + std::to_string(users) + " " + std::to_string(courses) + " " + std::to_string(serverVersion) +
           " " + std::to_string(localVersion));
}

void RecordingNetClientHost::setConnected(bool connected)
{
    record(connected ? "connected 1" : "connected 0");
}

void RecordingNetClientHost::setButtonsEnabled(bool enabled)
{
    record(enabled ? "buttons 1" : "buttons 0");
}

void RecordingNetClientHost::leave()
{
    record("leave");
}

std::vector<std::string> RecordingNetClientHost::calls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

// Empties the call list only; the answer of isOpen stays as the test set it.
void RecordingNetClientHost::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

bool RecordingNetClientHost::has(const std::string& call) const
{
    const std::vector<std::string> all = calls();
    return std::find(all.begin(), all.end(), call) != all.end();
}

// ---- messages

std::function<void(GSMessage*)> RecordingNetMessages::sink()
{
    return [this](GSMessage* message) { take(message); };
}

// Takes ownership: the message is deleted on every path, also when its kind is not known here. The
// owner is declared before the lock, so the deletion comes after the mutex is released.
void RecordingNetMessages::take(GSMessage* message)
{
    std::unique_ptr<GSMessage> owned(message);
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto* n = dynamic_cast<MsgNET_Notifier*>(message)) {
        lines_.push_back("notifier " + std::to_string(n->value_));
    } else if (auto* c = dynamic_cast<MsgNET_NewCoursesOnline*>(message)) {
        lines_.push_back("newCourses " + std::to_string(c->value_));
    } else if (auto* p = dynamic_cast<MsgNET_NetProgress*>(message)) {
        char text[32];
        // The line is rounded to one decimal while the list keeps the value itself: 33.333 is
        // recorded as "progress 33.3" and 33.333.
        std::snprintf(text, sizeof text, "progress %.1f", static_cast<double>(p->value_));
        lines_.push_back(text);
        progress_.push_back(p->value_);
    } else {
        // Unknown kinds still leave a line, so a test notices a message it did not expect.
        lines_.push_back("other");
    }
}

std::vector<std::string> RecordingNetMessages::lines() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool RecordingNetMessages::has(const std::string& line) const
{
    const std::vector<std::string> all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
}

std::vector<float> RecordingNetMessages::progress() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

// Both lists go under one lock, so no reader sees the lines emptied but the progress values still
// there.
void RecordingNetMessages::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
    progress_.clear();
}

} // namespace qbtest
