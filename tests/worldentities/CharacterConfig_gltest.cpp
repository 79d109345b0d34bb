// The outfit screen's figure on the real hub: what each tick shows on the character and the
// board, the caches its destruction writes (into a player's folder of the test's own, never the
// media), and a picture of the dressed "jorselect" figure with its board (charconfig_jorselect.png).

#include "mesh/Cal3DObject.h"
#include "services/ModelConfig.h"
#include "worldentities/CharacterConfigEntity.h"

#include "support/Pictures.h"
#include "support/TestSupport.h"

#include "WorldEntitiesHub.h"

#include <filesystem>

using namespace worldtest;

namespace {

// Points the shared ModelConfig at two temporary folders for the length of one test, so the caches
// a figure writes when it is destroyed land where the test can look for them. A figure must be
// released before TearDown, which puts the hub's folders back.
struct CharacterConfigTest : WorldHub {
    qbtest::TempDir media, user;
    std::string hubUserDir;
    void SetUp() override
    {
        // Read before it is replaced, since TearDown has no other source for it; the media folder
        // can be asked of the hub again.
        hubUserDir = ModelConfig::instance()->getUserDir();
        ModelConfig::instance()->setMediaDir(media.path() + "/");
        ModelConfig::instance()->setUserDir(user.path() + "/");
    }
    void TearDown() override
    {
        ModelConfig::instance()->setMediaDir(hub->getMediaDir());
        ModelConfig::instance()->setUserDir(hubUserDir);
        EXPECT_TRUE(std::filesystem::is_empty(media.path())) << "the media folder is never written";
    }

    // The figure is not added to the world, so tests call FrameMove themselves, and dropping the
    // returned pointer destroys it. Null when creation or the cast fails.
    RefPtr<CharacterConfigEntity> figure(const char* actor, std::string* out = nullptr)
    {
        RefPtr<AbstractEntity> e = create("CharConfig", "cconfig0", Point3D(), nullptr, actor, out);
        return RefPtr<CharacterConfigEntity>(dynamic_cast<CharacterConfigEntity*>(e.get()));
    }
    bool cached(const std::string& name) const
    {
        return std::filesystem::exists(user.path() + "/cache/" + name + ".smc");
    }
    // init loads the named outfit into the shared ModelConfig, so the slots are copied out before
    // another read replaces them.
    std::vector<int> read(const std::string& name) const
    {
        ModelConfig* c = ModelConfig::instance();
        c->init(name);
        std::vector<int> v;
        for (int i = 0; i < ModelConfig::kSlots; ++i)
            v.push_back(c->getValue(i));
        return v;
    }
};

TEST_F(CharacterConfigTest, SelectionDressesBothModelsButNeverPutsTheBoardOnTheCharacter)
{
    RefPtr<CharacterConfigEntity> f = figure("jorselect");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->selection[0], 0); // from the figure's built-in outfit
    EXPECT_GT(f->GetItemCount(4), 0);
    f->selection[4] = CharacterConfigEntity::kNone;
    f->selection[1] = 3;
    f->selection[2] = 5;
    // The tick carries the selection to the models: slots 1 and 2 give the board sets 3 and 5
    // while the character gets kNone, and kNone in slot 4 reaches both.
    f->FrameMove();
    EXPECT_EQ(f->getCharacterMeshSet(4), CharacterConfigEntity::kNone);
    EXPECT_EQ(f->getBoardMeshSet(4), CharacterConfigEntity::kNone);
    EXPECT_EQ(f->getCharacterModel()->m_ActiveSet[4], CharacterConfigEntity::kNone);
    EXPECT_EQ(f->getBoardModel()->m_ActiveSet[4], CharacterConfigEntity::kNone);
    for (int slot : {1, 2}) {
        EXPECT_EQ(f->getCharacterModel()->m_ActiveSet[slot], CharacterConfigEntity::kNone) << slot;
        EXPECT_EQ(f->getBoardMeshSet(slot), f->selection[slot]) << slot;
    }
    f = nullptr;
}

TEST_F(CharacterConfigTest, DestructionSavesTheOutfitByActor)
{
    // Assigning null to the returned temporary destroys the figure at once, so the next line
    // already sees what its destructor left.
    figure("aliensel") = nullptr;
    EXPECT_FALSE(std::filesystem::exists(user.path() + "/cache")) << "aliensel saves nothing";

    RefPtr<CharacterConfigEntity> pilot = figure("pilotsel");
    ASSERT_TRUE(pilot);
    // The message is printed during destruction, so the capture has to start before the pointer is
    // cleared.
    testing::internal::CaptureStdout();
    pilot = nullptr;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("helicopter exit model is not configured"), std::string::npos);
    EXPECT_TRUE(cached("board"));
    EXPECT_TRUE(cached("pilotsel"));
    EXPECT_TRUE(cached("pilot"));
    EXPECT_FALSE(cached("helijorout"));

    {
        RefPtr<CharacterConfigEntity> rider = figure("jorselect");
        rider->selection[1] = 4;
        rider->selection[7] = 71;
        // Without this tick the 4 chosen for slot 1 would not reach the board model, from which
        // the jorry cache takes it. The closing brace then destroys the rider and writes the
        // caches read below.
        rider->FrameMove();
    }
    const std::vector<int> door = read("helijorout");
    // The 4 chosen for slot 1 is not carried into helijorout, whereas the 71 in slot 7 goes into
    // both outfits.
    EXPECT_EQ(door[1], 1000);
    EXPECT_EQ(door[2], 1000);
    EXPECT_EQ(door[10], 1000);
    EXPECT_EQ(door[7], 71);
    EXPECT_EQ(door[12], 0);
    const std::vector<int> jorry = read("jorry");
    EXPECT_EQ(jorry[1], 4); // the board from the board model's sets
    EXPECT_EQ(jorry[7], 71);
}

TEST_F(CharacterConfigTest, UnknownActorIsLoggedAndSavesNothing)
{
    LogCapture log;
    {
        RefPtr<CharacterConfigEntity> f = figure("jorry");
        // An unknown actor still yields a figure; it is only logged, and its destruction writes no
        // cache folder.
        ASSERT_TRUE(f);
    }
    EXPECT_NE(log.text().find("unknown actor jorry"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(user.path() + "/cache"));
}

TEST_F(CharacterConfigTest, DressedFigureWithItsBoard)
{
    const Point3D at(0.0f, ground(0.0f, 0.0f) + 0.5f, 0.0f);
    const Point3D eye = at + Point3D(0.0f, 1.2f, 4.0f);
    const Point3D look = at + Point3D(0.0f, 0.9f, 0.0f);
    // Taken before the figure is added and from the same camera, so the changed pixels counted
    // below come from the figure and its board.
    const qbtest::RgbPicture empty = frame(eye, look);
    RefPtr<AbstractEntity> e = create("CharConfig", "cconfig0", at, nullptr, "jorselect");
    world->addEntity(e.get());
    const qbtest::RgbPicture shown = frame(eye, look);
    qbtest::savePicture(shown, kWidth, kHeight, "charconfig_jorselect.png");
    EXPECT_GT(changedPixels(shown, empty), 2000u);
    world->removeEntity(e.get());
}

} // namespace
