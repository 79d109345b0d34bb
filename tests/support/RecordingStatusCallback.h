#pragma once
// A StatusCallback that records what it is told, in order: texts and progress values, plus one
// combined log ("text:..." / "progress:N") for checks of the interleaving.

#include "services/StatusCallback.h"

#include <string>
#include <vector>

namespace qbtest {

class RecordingStatusCallback : public StatusCallback {
  public:
    void setProgress(int percent) override
    {
        progress.push_back(percent);
        events.push_back("progress:" + std::to_string(percent));
    }
    void setStatusText(const std::string& text) override
    {
        texts.push_back(text);
        events.push_back("text:" + text);
    }

    std::vector<int> progress;
    std::vector<std::string> texts;
    std::vector<std::string> events;
};

} // namespace qbtest
