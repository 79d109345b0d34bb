/*
 * Tracks how far a single player has unlocked base camps, bonus songs and boards, each as a
 * counter that moves up one step at a time. The counters are loaded from the player's
 * configuration by init, which has to run before checkUnlocks can do anything. A check compares
 * running totals with the next threshold, stores a raised counter back in the configuration and
 * then posts a message about it. A new song also changes which playlist positions the jukebox
 * treats as locked.
 */
#include "rider/SinglePlayerProgress.h"

#include "mesh/MeshConfigManager.h"
#include "rider/RiderConfiguration.h"
#include "rider/RiderServices.h"
#include "sound/BuiltInTracks.h"
#include "sound/JukeboxClient.h"
#include "sound/JukeboxEngine.h"

namespace {

constexpr int kNone = -1;
// Playlist positions of the built-in list: two themes, then the bonus songs.
constexpr int kFirstSongPosition = 2;
constexpr int kLastSongPosition = snd::kBuiltInTrackCount - 1;

// Takes over the message: without a posting service a short-lived RefPtr holds it and lets it go
// at once, so it does not leak.
void post(GSMessage* message)
{
    RiderServices& s = riderServices();
    if (s.postMessage)
        s.postMessage(message);
    else
        RefPtr<GSMessage> drop(message);
}

// Count, order and names must all match; an entry may be the bare track name or its full path.
bool holdsBuiltInList(const JukeboxEngine& jukebox)
{
    const std::vector<std::string>& files = jukebox.getFiles();
    if (static_cast<int>(files.size()) != snd::kBuiltInTrackCount)
        return false;
    for (int i = 0; i < snd::kBuiltInTrackCount; ++i) {
        const std::string track = snd::kBuiltInTracks[i];
        if (files[i] != track && files[i] != JukeboxClient::fullPath(track))
            return false;
    }
    return true;
}

} // namespace

// The range passed on covers the songs still locked. With songRange 3 it starts at position 5, and
// the song just unlocked sits right below it at position 4, which is the one selected.
void applyBonusSongRange(JukeboxEngine& jukebox, int songRange, bool select)
{
    // The player's own playlists hold no bonus songs: their positions mean something else.
    if (!holdsBuiltInList(jukebox))
        return;
    // All seven unlocked: nothing stays locked (a range of start > stop means none).
    jukebox.setPlayRange(kFirstSongPosition + songRange, songRange >= SinglePlayerProgress::kBonusSongs
                                                             ? kFirstSongPosition + songRange - 1
                                                             : kLastSongPosition);
    if (select && songRange > 0)
        jukebox.selectTrack(kFirstSongPosition - 1 + songRange);
}

void SinglePlayerProgress::init(const std::string& playerName)
{
    // Without a configuration the three ranges keep their former values, while height and score
    // still start from zero.
    RiderServices& s = riderServices();
    configuration = s.findConfiguration ? s.findConfiguration(playerName) : nullptr;
    if (configuration) {
        baseCampRange = configuration->getHelibaseRange();
        songRange = configuration->getSongRange();
        boardRange = configuration->getBoardRange();
    }
    heightMeters = 0.0f;
    freestyleScore = 0.0f;
}

void SinglePlayerProgress::checkUnlocks()
{
    if (!configuration)
        return;
    heightMeters = float(configuration->getTotalHeightMeters());

    // Base camps: a total above both heights on the first check unlocks both, science first.
    if (baseCampRange == 0 && float(heliBaseUnlockHeight(1)) < heightMeters) {
        baseCampRange = 1;
        configuration->setHelibaseRange(baseCampRange);
        post(new SinglePlayerProgressMade("New Base Camp Unlocked: SCIENCE BASE",
                                          "Search the mountain for this facility", "to make this your new home base",
                                          ""));
    }
    // Tests the counter the block above may just have raised. The height must be exceeded, whereas
    // songs and boards unlock on reaching their threshold.
    if (baseCampRange == 1 && float(heliBaseUnlockHeight(2)) < heightMeters) {
        baseCampRange = 2;
        configuration->setHelibaseRange(baseCampRange);
        post(new SinglePlayerProgressMade("New Base Camp Unlocked: MILITARY BASE",
                                          "Search the mountain for this facility", "to make this your new home base",
                                          ""));
    }

    // Read afresh at each check, unlike the other two counters. At most one song unlocks per call,
    // so a bonus that passes several thresholds needs several calls.
    songRange = configuration->getSongRange();
    const int songThreshold = songUnlockBonus(songRange + 1);
    // The kNone test comes first because -1 would otherwise count as reached by a bonus of zero.
    if (songThreshold != kNone && songThreshold <= configuration->getGlobalBonus()) {
        ++songRange;
        configuration->setSongRange(songRange);
        RiderServices& s = riderServices();
        if (JukeboxEngine* jukebox = s.jukebox ? s.jukebox() : nullptr)
            applyBonusSongRange(*jukebox, songRange, true);
        // The message carries a zero-based song index: the first unlock raises songRange to 1 and
        // sends 0.
        post(new SinglePlayerProgressBonusSongUnlocked(songRange - 1));
    }

    const int boardThreshold = boardUnlockScore(boardRange + 1);
    if (boardThreshold != kNone && float(boardThreshold) <= freestyleScore) {
        ++boardRange;
        configuration->setBoardRange(boardRange);
        post(new SinglePlayerProgressMade("New Board Unlocked ", "", "", ""));
    }
}
