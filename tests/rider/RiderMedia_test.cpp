// The stand-in media the rider needs: the player's model comes dressed.
#include "services/ModelConfig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The twin's values are copied out first, because the second init() refills the same object. The
// last check keeps the comparison from passing merely because slot 0 is unset in both.
TEST(RiderMedia, TheRidersModelCacheDressesItLikeItsSelectionTwin)
{
    ModelConfig config;
    config.setMediaDir(qbtest::mediaDir());
    config.init("jorselect");
    int twin[ModelConfig::kSlots];
    for (int slot = 0; slot < ModelConfig::kSlots; ++slot)
        twin[slot] = config.getValue(slot);
    config.init("jorry");
    EXPECT_EQ(config.getCachedName(), "jorry");
    for (int slot = 0; slot < ModelConfig::kSlots; ++slot)
        EXPECT_EQ(config.getValue(slot), twin[slot]) << slot;
    EXPECT_NE(config.getValue(0), ModelConfig::kUnset);
}

} // namespace
