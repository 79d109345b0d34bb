// The detail-noise marker: a named entity whose record its holder edits in place, and which
// neither draws nor changes from tick to tick.
#include "editor/DetailNoiseObject.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DetailNoiseObject, KeepsItsRecordAndDoesNothingPerTick)
{
    ::testing::internal::CaptureStdout();
    RefPtr<DetailNoiseObject> marker(new DetailNoiseObject("DetailNoiseObject"));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(marker->getName(), "DetailNoiseObject");
    EXPECT_STREQ(marker->getTypeName(), "DetailNoiseObject");
    RefPtr<AbstractEntity> copy(marker->clone());
    EXPECT_TRUE(copy->isType(typeid(DetailNoiseObject)));
    EXPECT_EQ(copy->getName(), "noname");

    marker->Init("DetailNoiseObject", 0, 0, 0);
    marker->getNoise()->posx = 123.0f;
    marker->sync();
    DetailNoiseStruct before;
    std::memcpy(&before, marker->getNoise(), sizeof before);
    for (int i = 0; i < 10; ++i) {
        marker->FrameMove();
        marker->Render();
    }
    EXPECT_EQ(std::memcmp(&before, marker->getNoise(), sizeof before), 0);
    EXPECT_FLOAT_EQ(marker->getNoise()->posx, 123.0f);
}
