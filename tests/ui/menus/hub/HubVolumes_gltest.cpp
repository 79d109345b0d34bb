// The hub starts the sound at the setup record's volumes, the ones the pause's audio window saved
// in an earlier run. Its own program: the record is set before the one hub of the process starts.
#include "support/GameFlow.h"

#include "core/GameEngine.h"
#include "services/SetupData.h"
#include "sound/AudioEngine.h"

#include <gtest/gtest.h>

TEST(HubVolumes, TheSoundStartsAtTheRecordsVolumes)
{
    const setupdata saved = theSetupData();
    theSetupData().musicVolume = 77;
    theSetupData().sfxVolume = 150;
    AudioEngine* audio = qbtest::GameFlow::get().hub().getAudioEngine();
    theSetupData() = saved;
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->isEnabled());
    EXPECT_EQ(audio->getMusicVolume(), 77);
    EXPECT_EQ(audio->getSfxVolume(), 150);
}
