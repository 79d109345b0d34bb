#pragma once
// The player's long-term progress during a run: whenever the rider configuration's totals pass
// the next threshold, the next base camp, board or bonus song is unlocked in the configuration
// and announced with a message for the free-ride run.

#include "services/MessageQueue.h"

#include <string>

class JukeboxEngine;
class RiderConfiguration;

// A base camp or a board was unlocked: the four lines of the announcement.
class SinglePlayerProgressMade : public GSMessage {
  public:
    QB_MESSAGE_TYPE(SinglePlayerProgressMade)
    SinglePlayerProgressMade(std::string l1, std::string l2, std::string l3, std::string l4)
        : line1(std::move(l1)), line2(std::move(l2)), line3(std::move(l3)), line4(std::move(l4))
    {
    }
    std::string line1, line2, line3, line4;
};

// A bonus song was unlocked; song: its 0-based index among the seven bonus songs.
class SinglePlayerProgressBonusSongUnlocked : public GSMessage {
  public:
    QB_MESSAGE_TYPE(SinglePlayerProgressBonusSongUnlocked)
    explicit SinglePlayerProgressBonusSongUnlocked(int s) : song(s) {}
    int song;
};

// The unlock thresholds are the configuration manager's tables (mesh/MeshConfigManager.h).

// Applies the unlocked bonus-song count to the jukebox: while it plays the built-in list (two
// themes, then the seven songs), the songs not yet unlocked stay locked; select: also plays the
// newest unlocked song. A jukebox with the player's own playlist is left alone.
void applyBonusSongRange(JukeboxEngine& jukebox, int songRange, bool select);

class SinglePlayerProgress {
  public:
    static constexpr int kBonusSongs = 7;

    // The configuration found by the player name; its ranges when found.
    void init(const std::string& playerName);
    // At most one base camp step each, one song and one board per call (nothing without a
    // configuration).
    void checkUnlocks();
    RiderConfiguration* getConfiguration() const { return configuration; }

    RiderConfiguration* configuration = nullptr;
    int songRange = 0;
    int baseCampRange = 0;
    int boardRange = 0;
    float heightMeters = 0.0f;
    float freestyleScore = 0.0f; // written every tick by the free-ride run
};
