// The running game's editor host builds the edited world: the terrain "terrain" of the setup
// record's world (a stand-in terrain here), the sky dome, the sun glare and the clouds with the
// editor's render orders and cloud particle size.
#include "editor/EditorHost.h"

#include "gfx/EffectFactory.h"
#include "services/SetupData.h"
#include "sky/CloudManager.h"
#include "sky/Clouds.h"
#include "world/WorldManager.h"

#include "EditorGL.h"
#include "support/WorldEntityFakes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(HubEditorHost, TheEditedWorldHasItsTerrainSkyDomeSunGlareAndClouds)
{
    ASSERT_TRUE(editortest::ensureGLAndImages());
    fakeworld::FakeWorldScope scope;
    const std::string savedWorld = theSetupData().worldName;
    theSetupData().worldName = "test7";
    std::unique_ptr<EditorHost> host = makeHubEditorHost();
    ::testing::internal::CaptureStdout();
    fx::Init(); // the sky dome and the sun glare draw with effects
    WorldManager* world = host->createWorld();
    ::testing::internal::GetCapturedStdout();
    theSetupData().worldName = savedWorld;

    ASSERT_NE(world->getTerrain(), nullptr);
    EXPECT_EQ(world->getTerrain()->getName(), "terrain");
    std::map<std::string, AbstractEntity*> byName;
    for (const auto& e : world->getEntities())
        byName[e->getName()] = e.get();
    ASSERT_EQ(byName.size(), 3u);
    const std::map<std::string, int> orders = {{"SkyDome", 2}, {"SunBlend", 6}, {"Clouds", 7}};
    for (const auto& [name, order] : orders) {
        ASSERT_TRUE(byName.count(name)) << name;
        EXPECT_EQ(byName[name]->getRenderOrder(), order) << name;
        EXPECT_EQ(scope.find(name), byName[name]) << name << " is in the scene";
    }
    auto* clouds = dynamic_cast<Clouds*>(byName["Clouds"]);
    ASSERT_NE(clouds, nullptr);
    ASSERT_NE(clouds->getManager(), nullptr);
    EXPECT_EQ(clouds->getManager()->particleSize(), 90.0f);
    host->destroyWorld(world);
}
