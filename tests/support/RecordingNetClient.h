#pragma once
// Recording stand-ins around the online client: its view (every box change as a line), its
// host (the launcher's calls) and its message sink (every posted message as kind and value).
// All three may be called from any thread.

#include "net/NetClientHost.h"
#include "net/NetClientView.h"
#include "services/MessageQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qbtest {

// Lines such as "show Upload", "main Upload Challenge Uploaded", "progress Update 55".
class RecordingNetClientView : public NetClientView {
  public:
    void createConnectionWindows(CancelHandler onCancel) override;
    void createActionWindows(CancelHandler onCancel) override;
    void setTitle(NetBox box, const std::string& text) override { record("title", box, text); }
    void setMainLine(NetBox box, const std::string& text) override { record("main", box, text); }
    void setSecondLine(NetBox box, const std::string& text) override { record("second", box, text); }
    void setButtonText(NetBox box, int textId) override { record("button", box, std::to_string(textId)); }
    void hideButton(NetBox box) override { record("hideButton", box, ""); }
    void setProgress(NetBox box, float percent) override;
    void show(NetBox box) override { record("show", box, ""); }
    void hide(NetBox box) override { record("hide", box, ""); }
    void showInfo(bool visible) override;
    void setInfoText(const std::string& text) override;

    // Presses the box's button (the handler given when the box was made).
    void press(NetBox box);
    std::vector<std::string> lines() const;
    bool has(const std::string& line) const;
    // The last progress value set on the box, -1 when none.
    float lastProgress(NetBox box) const;

    static const char* name(NetBox box);

  private:
    void record(const char* what, NetBox box, const std::string& text);

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    float progress_[5] = {-1, -1, -1, -1, -1};
    CancelHandler connectionCancel_;
    CancelHandler actionCancel_;
};

class RecordingNetClientHost : public NetClientHost {
  public:
    explicit RecordingNetClientHost(std::int32_t version = 12) : version_(version) {}
    std::int32_t localVersion() const override { return version_; }
    void setServerInfo(std::int32_t users, std::int32_t courses, std::int32_t serverVersion,
                       std::int32_t localVersion) override;
    void setConnected(bool connected) override;
    void setButtonsEnabled(bool enabled) override;
    void leave() override;
    bool isOpen() const override { return open; }

    // "serverInfo 3 2 12 12", "connected 1", "buttons 0", "leave".
    std::vector<std::string> calls() const;
    bool has(const std::string& call) const;
    void clear();

    // What isOpen answers.
    std::atomic<bool> open{true};

  private:
    void record(const std::string& call);

    std::int32_t version_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// A message sink for the client: records "notifier 5", "progress 33.3", "newCourses 2" and
// deletes the message.
class RecordingNetMessages {
  public:
    // The sink to hand to the client (records into this object, which must outlive it).
    std::function<void(GSMessage*)> sink();
    std::vector<std::string> lines() const;
    bool has(const std::string& line) const;
    // The recorded progress values, in order.
    std::vector<float> progress() const;
    void clear();

  private:
    void take(GSMessage* message);

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<float> progress_;
};

} // namespace qbtest
