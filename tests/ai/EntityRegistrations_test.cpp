// The entity types the game creates by name, in the order their registrations run: every row is
// registered (unless its entity has not landed yet) and its instances report their type name.
#include "editor/DropTools.h"
#include "entity/EntityFactory.h"
#include "rider/RiderEntity.h"
#include "sky/Clouds.h"
#include "worldentities/AdvertEntities.h"
#include "worldentities/BonusAssetEntity.h"
#include "worldentities/BonusEntity.h"
#include "worldentities/BuoyEntity.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// One row of the expected table. typeName is the key used for the factory and for the pending
// list, while className only appears in failure messages. An empty reported function has to go
// together with an entry in the pending list.
struct Registration {
    const char* typeName;
    const char* className;
    const char* reportedName; // what getTypeName answers
    // Makes an instance's getTypeName; null where the class is still pending.
    std::function<std::string()> reported;
};

// The entity is created when the function is called, not when the table is built, so no entity
// constructor runs during static initialization. The name is copied into a string because the
// entity may be gone once the RefPtr leaves scope. T needs a default constructor and its full
// definition.
template <class T> std::function<std::string()> reportOf()
{
    return [] {
        RefPtr<T> entity(new T);
        return std::string(entity->getTypeName());
    };
}

// The reported name usually equals the type name but need not: WeatherFXCloudwind answers
// CloudwindFX, WeatherFXSnowfall answers SnowfallFX and AvalancheSystem answers Avalanche. These
// three are pending, so their answers are not compared yet. The test looks at each row by itself
// and does not check the order.
const Registration kRegistrations[] = {
    {"AdBanner41", "AdBanner41Entity", "AdBanner41", reportOf<AdBanner41Entity>()},
    {"AdvertBanner", "AdvertBannerEntity", "AdvertBanner", reportOf<AdvertBannerEntity>()},
    {"AdvertFlag", "AdvertFlagEntity", "AdvertFlag", reportOf<AdvertFlagEntity>()},
    {"AdvertTower", "AdvertTowerEntity", "AdvertTower", reportOf<AdvertTowerEntity>()},
    {"AdvertWimpl", "AdvertWimplEntity", "AdvertWimpl", reportOf<AdvertWimplEntity>()},
    {"AlienTrigger", "AlienTriggerEntity", "AlienTrigger", nullptr},
    {"Basis2Trigger", "BasisTrigger2Entity", "Basis2Trigger", nullptr},
    {"Basis3Trigger", "BasisTrigger3Entity", "Basis3Trigger", nullptr},
    {"Basis4Trigger", "BasisTrigger4Entity", "Basis4Trigger", nullptr},
    {"BasisTrigger", "BasisTriggerEntity", "BasisTrigger", nullptr},
    {"BonusAssetEntity", "BonusAssetEntity", "BonusAssetEntity", reportOf<BonusAssetEntity>()},
    {"Bonus", "BonusEntity", "Bonus", reportOf<BonusEntity>()},
    {"BrokenTree", "BrokenTreeEntity", "BrokenTree", nullptr},
    {"Bumper", "BumperEntity", "Bumper", nullptr},
    {"Buoy", "BuoyEntity", "Buoy", reportOf<BuoyEntity>()},
    {"CharConfig", "CharacterConfigEntity", "CharConfig", nullptr},
    {"DebugEntity", "DebugEntity", "DebugEntity", nullptr},
    {"DropBonus", "EntityDropBonus", "DropBonus", reportOf<EntityDropBonus>()},
    {"DropBox", "EntityDropBox", "DropBox", reportOf<EntityDropBox>()},
    {"DropBuoy", "DropBuoyEntity", "DropBuoy", reportOf<DropBuoyEntity>()},
    {"DropCone", "EntityDropCone", "DropCone", reportOf<EntityDropCone>()},
    {"DropMultiShape", "EntityDropMultiShape", "DropMultiShape", reportOf<EntityDropMultiShape>()},
    {"Forest", "ForestEntity", "Forest", nullptr},
    {"HeliBase", "HeliBaseEntity", "HeliBase", nullptr},
    {"HudEntity", "HudEntity", "HudEntity", nullptr},
    {"IceCube", "IceCubeEntity", "IceCube", nullptr},
    {"Iglo", "IgloEntity", "Iglo", nullptr},
    {"InnuitHutBig", "InnuitHutBigEntity", "InnuitHutBig", nullptr},
    {"InnuitHuts", "InnuitHutsEntity", "InnuitHuts", nullptr},
    {"MilitaryBase", "MilitaryBaseEntity", "MilitaryBase", nullptr},
    {"NavPoint", "NavPointEntity", "NavPoint", nullptr},
    {"ScienceBase", "ScienceBaseEntity", "ScienceBase", nullptr},
    {"SelectPoint", "SelectpointEntity", "SelectPoint", nullptr},
    {"Strunk", "StrunkEntity", "Strunk", nullptr},
    {"StaticHeli", "StaticHeliEntity", "StaticHeli", nullptr},
    {"Totem", "TotemEntity", "Totem", nullptr},
    {"TreeLog", "TreeLogEntity", "TreeLog", nullptr},
    {"UfoBase", "UfoBaseEntity", "UfoBase", nullptr},
    {"Ufo", "UfoEntity", "Ufo", nullptr},
    {"WeatherFXCloudwind", "WeatherFXCloudwindEntity", "CloudwindFX", nullptr},
    {"WeatherFXSnowfall", "WeatherFXSnowfallEntity", "SnowfallFX", nullptr},
    {"Rider", "RiderEntity", "Rider", reportOf<RiderEntity>()},
    {"Helicopter", "HelicopterEntity", "Helicopter", nullptr},
    {"Clouds", "Clouds", "Clouds", reportOf<Clouds>()},
    {"AvalancheSystem", "AvalancheSystemEntity", "Avalanche", nullptr},
};

// Entities whose work is still open (allowed to be missing); a row leaves this list when its
// entity lands, and gets its reportOf<Class>() above.
const std::set<std::string> kPendingRows = {"AlienTrigger",
                                            "Basis2Trigger",
                                            "Basis3Trigger",
                                            "Basis4Trigger",
                                            "BasisTrigger",
                                            "BrokenTree",
                                            "Bumper",
                                            "CharConfig",
                                            "DebugEntity",
                                            "Forest",
                                            "HeliBase",
                                            "HudEntity",
                                            "IceCube",
                                            "Iglo",
                                            "InnuitHutBig",
                                            "InnuitHuts",
                                            "MilitaryBase",
                                            "NavPoint",
                                            "ScienceBase",
                                            "SelectPoint",
                                            "Strunk",
                                            "StaticHeli",
                                            "Totem",
                                            "TreeLog",
                                            "UfoBase",
                                            "Ufo",
                                            "WeatherFXCloudwind",
                                            "WeatherFXSnowfall",
                                            "Helicopter",
                                            "AvalancheSystem"};

// Splits the rows by the pending list. A pending row must have no instance check; any other row
// must be known to the factory and must create an entity that answers with the expected name. With
// 30 names pending, 15 rows get the full check.
TEST(EntityRegistrations, EveryLandedRowIsRegisteredAndReportsItsTypeName)
{
    // The fixed count makes a lost or added row show up. An entity that lands changes its row and
    // the pending list, but not this number.
    ASSERT_EQ(std::size(kRegistrations), 45u);
    EntityFactory* factory = EntityFactory::instance();
    for (const Registration& row : kRegistrations) {
        // A misspelled name in the pending list matches no row, so the row it was meant for is
        // treated as landed and fails below for want of an instance check.
        const bool waiting = kPendingRows.count(row.typeName) != 0;
        if (waiting) {
            // Only the table is looked at here. The factory is not asked about a pending row, so
            // one that is already registered passes as long as its function is empty.
            EXPECT_FALSE(row.reported) << row.typeName << ": landed, take it off the pending list";
            continue;
        }
        // A missing registration does not stop the loop, so one run lists all of them.
        EXPECT_TRUE(factory->isRegistered(row.typeName)) << row.typeName << " (" << row.className << ")";
        // Calling an empty std::function throws, so the test stops here instead, and the rows
        // after this one are not checked in that run.
        ASSERT_TRUE(row.reported) << row.typeName << ": no instance check";
        // The left side is a std::string, so this compares the text and not two pointers.
        EXPECT_EQ(row.reported(), row.reportedName) << row.className;
    }
}

} // namespace
