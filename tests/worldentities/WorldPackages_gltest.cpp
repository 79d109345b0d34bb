// The ten packages of the default world loaded over test7 with the real entities (no fakes):
// every placed asset of this types is made, the camps are found by their world names
// (case ignored), and pictures from fixed cameras show the Baseworld camp
// (world_baseworld_camp.png), the science and military bases (world_bases.png), assetswrld's props
// (world_assetswrld.png) and stuffwrld's logs (world_stuffwrld.png).

#include "camera/Camera.h"
#include "data/WorldStructManager.h"
#include "services/DataDirectory.h"

#include "support/Pictures.h"

#include "WorldEntitiesHub.h"

#include <cctype>
#include <string>

using namespace worldtest;

namespace {

// Names without their extension; the test appends .qbw to each and loads them in this order.
const char* const kPackages[] = {"Baseworld", "scienceworld", "militaryworld", "alienworld", "assetswrld",
                                 "stuffwrld", "slidewrld",    "s11tree1b",     "s11clouds1", "s11clouds4"};

std::string upper(std::string s)
{
    // toupper is undefined for negative values other than EOF, so each char goes through unsigned
    // char first. s is a copy, and the caller's string stays as it was.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Takes the same steps as WorldHub::frame but saves the picture instead of returning it. Nothing
// is compared here, so the pictures are for looking at.
void shoot(GameEngine* hub, const Point3D& eye, const Point3D& target, const char* name)
{
    Camera* camera = hub->getCamera();
    camera->targetObjectName_ = "terrain";
    camera->initCamera(CAM_EDITOR, eye.x, eye.y, eye.z, target.x, target.y, target.z);
    camera->setCamID(CAM_EDITOR);
    // Four rounds let the engine take up the new camera before drawing. Simulate and FetchResults
    // go in pairs, ahead of the engine's own update.
    for (int i = 0; i < 4; ++i) {
        hub->getPhysicEngine()->Simulate();
        hub->getPhysicEngine()->FetchResults();
        hub->FrameMove();
    }
    hub->getGraphicsEngine()->render();
    qbtest::savePicture(qbtest::readBackBuffer(kWidth, kHeight), kWidth, kHeight, name);
}

} // namespace

TEST_F(WorldHub, TheTenPackagesLoadWithTheRealEntities)
{
    WorldStructManager* worlds = WorldStructManager::instance();
    ASSERT_NE(worlds, nullptr);
    // A manager apart from the fixture's world, so that the loops below meet the packages'
    // entities and not those loaded with test7.
    WorldManager packages;
    // The packages are asked for by bare file name, so the data directory has to point at them
    // while they load; it is set to userdata again after the block.
    DataDirectory::setDirectory(qbtest::mediaDir() + "worlddata");
    std::string out;
    {
        // The log is searched inside this block, while its capture is alive. The standard output
        // goes into out, declared outside, because it is checked later.
        LogCapture log;
        testing::internal::CaptureStdout();
        for (const char* p : kPackages) {
            ASSERT_NE(worlds->loadWorld(std::string(p) + ".qbw"), -1) << p;
            // Repeated for each package, after its load and before its clouds and assets are
            // added, so that they go to packages.
            worlds->setWorldManager(&packages);
            worlds->addCurrentClouds();
            worlds->addCurrentAssets();
        }
        out = testing::internal::GetCapturedStdout();
        // A type passes when the factory's complaint about it is absent from the log, for example
        // "EntityFactory: Entity Type Iglo not valid!". This shows that the type is known, not
        // that one was placed.
        for (const char* type :
             {"HeliBase",      "MilitaryBase",  "ScienceBase",     "UfoBase",      "BasisTrigger", "Basis2Trigger",
              "Basis3Trigger", "Basis4Trigger", "AlienTrigger",    "NavPoint",     "Iglo",         "InnuitHutBig",
              "InnuitHuts",    "Strunk",        "Totem",           "TreeLog",      "BrokenTree",   "IceCube",
              "Bumper",        "Forest",        "AdBanner41",      "AdvertBanner", "AdvertFlag",   "AdvertTower",
              "AdvertWimpl",   "Bonus",         "BonusAssetEntity"})
            EXPECT_EQ(log.text().find(std::string("EntityFactory: Entity Type ") + type + " not valid!"),
                      std::string::npos)
                << type;
    }
    DataDirectory::setDirectory("userdata");
    EXPECT_NE(out.find("growing trees done.."), std::string::npos);

    for (const char* camp : {"baseworld_HeliBase_1", "scienceworld_ScienceBase_1", "militaryworld_MilitaryBase_1",
                             "alienworld_UfoBase_1"}) {
        // Looked up in capitals, as in BASEWORLD_HELIBASE_1, to show that case does not matter.
        // The stored name may be cased differently, so both sides are raised before they are
        // compared.
        AbstractEntity* e = hub->getObject(upper(camp));
        ASSERT_NE(e, nullptr) << camp;
        EXPECT_EQ(upper(e->getName()), upper(camp));
    }
    // The totems keep their height; everything else of the types stands on the ground.
    for (const RefPtr<AbstractEntity>& e : packages.getEntities()) {
        // Only the four types named below are held to the ground, within 0.05 of its height at
        // their own x and z; other entities pass unchecked.
        const std::string type = e->getTypeName();
        const Point3D p = e->getPosition();
        if (type == "Iglo" || type == "InnuitHutBig" || type == "HeliBase" || type == "BrokenTree") {
            EXPECT_NEAR(p.y, ground(p.x, p.z), 0.05f) << e->getName();
        }
    }

    const Point3D base = hub->getObject("baseworld_HeliBase_1")->getPosition();
    // The eye stands 40 above the base and 90 along z from it, looking back at it.
    shoot(hub, base + Point3D(0, 40, 90), base, "world_baseworld_camp.png");
    const Point3D science = hub->getObject("scienceworld_ScienceBase_1")->getPosition();
    shoot(hub, science + Point3D(0, 60, 120), science, "world_bases.png");
    // Returns the first entity of the type in the manager's order, or null if there is none. The
    // plain pointer does not keep the entity alive; packages does.
    auto first = [&packages](const std::string& type) -> AbstractEntity* {
        for (const RefPtr<AbstractEntity>& e : packages.getEntities())
            if (type == e->getTypeName())
                return e.get();
        return nullptr;
    };
    AbstractEntity* iglo = first("Iglo");
    ASSERT_NE(iglo, nullptr);
    // Props are smaller than camps, so the eye moves in to 14 up and 40 away.
    shoot(hub, iglo->getPosition() + Point3D(0, 14, 40), iglo->getPosition(), "world_assetswrld.png");
    AbstractEntity* log = first("TreeLog");
    ASSERT_NE(log, nullptr);
    shoot(hub, log->getPosition() + Point3D(0, 12, 30), log->getPosition(), "world_stuffwrld.png");
}
