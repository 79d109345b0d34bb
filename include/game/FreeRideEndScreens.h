#pragma once
// The screens of the end of a free-ride run, as the run's states see them: the statistics with
// "Submit to server ?" (its button posts MsgFR_FreerideSubmitRun), the pick-up question
// "Freeride Run Over" (continue, restart, pick-up), and the one-line information. The in-game
// screens install theirs; until then the states go through callScreen, which skips the call and
// logs once that the screen is missing. Not owned. Main thread only.

#include <string>

class NetClient;

class EndOfRunScreens {
  public:
    virtual ~EndOfRunScreens() = default;
    virtual void setHeadline(const std::string& text) = 0;
    // Lines 1 to 4 below the headline.
    virtual void setLine(int line, const std::string& text) = 0;
    virtual void setSubmitEnabled(bool enabled) = 0;
    virtual void showStatistics() = 0;
    virtual void hideStatistics() = 0;
    virtual void showPickupQuestion() = 0;
    virtual void hidePickupQuestion() = 0;
    // The one-line information at a vertical position (0 top .. 1 bottom).
    virtual void showInfoLine(const std::string& text, float at) = 0;
    virtual void hideInfoLine() = 0;
};

void setEndOfRunScreens(EndOfRunScreens* screens);
EndOfRunScreens* endOfRunScreens();

// The network client the end of run submits through; null (the default) is the launcher's.
void setRunNetClient(NetClient* client);
NetClient* runNetClient();
