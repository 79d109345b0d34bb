// The static scenery on the real test7 mountain in the running hub: where each member stands and
// what it writes, the camps' parts, the markers, and that destroying one takes out exactly its
// chunks and its collision model.

#include "gfx/GeoChunk.h"
#include "mesh/Cal3DObject.h"
#include "physic/StaticPhysicModels.h"
#include "physic/TriggerPhysicModels.h"
#include "worldentities/MarkerEntities.h"
#include "worldentities/PropEntities.h"
#include "worldentities/StaticModelEntities.h"
#include "worldentities/WorldEntityServices.h"

#include "WorldEntitiesHub.h"

#include <cmath>
#include <sstream>
#include <vector>

using namespace worldtest;

namespace {

// A sloped spot of test7 (the slope frame then differs from the upright one).
Point3D slopedSpot()
{
    // The height stays 0 whatever spot wins, so a caller that needs the real height asks ground(x,
    // z) for it. The origin is also the answer when no sample qualifies.
    Point3D best(0, 0, 0);
    // The y of a unit normal is 1 on flat ground and shrinks as the slope steepens, so the search
    // keeps the smallest y. With the strict comparison below, flat ground never replaces the start
    // value.
    float steepest = 1.0f;
    // 17 steps on each axis, 289 samples in all, in a fixed order: with equal steepness the first
    // one found wins, so the spot is the same in every run on the same terrain.
    for (float x = -1200; x <= 1200; x += 150)
        for (float z = -1200; z <= 1200; z += 150) {
            Point3D n;
            WorldHub::terrain()->getNormal(x, z, n);
            // The lower bound of 0.8 leaves out slopes steeper than about 37 degrees (the cosine
            // of 36.9 degrees is 0.8).
            if (n.y < steepest && n.y > 0.8f) {
                steepest = n.y;
                best = Point3D(x, 0, z);
            }
        }
    return best;
}

// Collects the number behind each "init height: " in the order the lines were written, so an index
// into the result matches the order in which parts reported. Lines without the mark are skipped; a
// mark with no number behind it makes std::stof throw.
std::vector<float> heightsIn(const std::string& out)
{
    std::vector<float> h;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("init height: ");
        // 13 is the length of "init height: " with its trailing space; changing the mark above
        // means changing this too. std::stof stops at the first character that is not part of the
        // number.
        if (at != std::string::npos)
            h.push_back(std::stof(line.substr(at + 13)));
    }
    return h;
}

// Compares only the nine elements of the three axes. The position in 12 to 14 is left out, so an
// entity standing anywhere can be held against a pure rotation.
bool sameAxes(const Matrix4& a, const Matrix4& b)
{
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        if (std::fabs(a.m[i] - b.m[i]) > 1e-4f)
            return false;
    return true;
}

} // namespace

TEST_F(WorldHub, StaticMembersStandWhereTheirTableSays)
{
    const Point3D at = slopedSpot();
    const float h = ground(at.x, at.z);
    // A turn of 0.7 radians, about 40 degrees, about the vertical: far enough from identity that
    // an entity which dropped its creator's rotation fails the comparison.
    Matrix4 turn;
    Matrix4::fromEuler(turn, 0.0f, 0.7f, 0.0f);

    struct Case {
        const char* type;
        const char* init;
        bool onGround;      // y is the ground height (else the creation height is kept)
        // Only true is checked here; the rotation of the one row with false, the igloo, has its
        // own test below.
        bool keepsRotation; // the creator's turn (else the slope frame or identity)
        const char* line;   // written by Init (null: none checked)
        float halfBox;      // half size of the entity's box along x (0: empty box)
    };
    const Case cases[] = {
        {"Iglo", "", true, false, nullptr, 0.0f},
        {"InnuitHutBig", "", true, true, " LARGE hut init height: ", 10.0f},
        {"InnuitHuts", "", true, true, " SMALL hut init height: ", 10.0f},
        {"Strunk", "", true, true, nullptr, 0.0f},
        {"StaticHeli", "staticheli_ec", false, true, nullptr, 5.0f},
        {"Totem", "", false, true, nullptr, 2.0f},
    };
    // Seven metres above the ground, so that a member put on the ground and one that keeps its
    // creation height cannot be mistaken for each other within the tolerance of 0.001.
    const Point3D created(at.x, h + 7.0f, at.z);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Counted afresh for each row: the checks below are differences against these, so whatever
        // else is already in the hub does not matter.
        const size_t chunksBefore = filedChunks(), modelsBefore = physicModels();
        std::string out;
        RefPtr<AbstractEntity> e = create(c.type, "probe", created, &turn, c.init, &out);
        ASSERT_NE(e.get(), nullptr);
        StaticSceneryEntity* s = dynamic_cast<StaticSceneryEntity*>(e.get());
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(e->getPosition().y, c.onGround ? h : created.y, 1e-3f);
        if (c.keepsRotation) {
            EXPECT_TRUE(sameAxes(e->getRotation(), turn));
        }
        if (c.line) {
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
            ASSERT_EQ(heightsIn(out).size(), 1u);
            EXPECT_NEAR(heightsIn(out)[0], h, 1e-3f);
        }
        if (c.halfBox > 0) {
            EXPECT_NEAR(e->getBoundingBox().max.x - e->getPosition().x, c.halfBox, 1e-3f);
        }
        // Every chunk of its model is in the map, centred on the entity, with the model's extent.
        ASSERT_EQ(s->chunkSets().size(), 1u);
        const StaticChunkSet& set = *s->chunkSets()[0];
        EXPECT_EQ(set.chunks().size(), s->models()[0]->GetChunks().size());
        EXPECT_EQ(filedChunks(), chunksBefore + set.chunks().size());
        for (const RefPtr<GeoChunk>& chunk : set.chunks())
            EXPECT_LT(chunk->boundingBox_.center().dist2(e->getPosition()), 1e-4f);
        const bool collides = std::string(c.type) != "StaticHeli";
        EXPECT_EQ(physicModels(), modelsBefore + (collides ? 1u : 0u));
        if (collides) {
            EXPECT_NE(s->getCollisionModel()->getActor(), nullptr);
        }

        // Dropping the last reference destroys the entity, and both counts must fall back to their
        // starting values. The pointer s and the reference set belong to it and must not be used
        // from here on.
        e = nullptr;
        EXPECT_EQ(filedChunks(), chunksBefore);
        EXPECT_EQ(physicModels(), modelsBefore);
    }
}

TEST_F(WorldHub, IglooFollowsTheSlopeTurnedByAHalfTurn)
{
    const Point3D at = slopedSpot();
    RefPtr<AbstractEntity> iglo = create("Iglo", "iglo", at);
    Point3D p = at;
    const Matrix4 slope = getSlopeFrame(terrain(), p);
    // A half turn about the vertical axis negates the frame's first and third axes.
    const Matrix4& r = iglo->getRotation();
    for (int i : {0, 1, 2, 8, 9, 10})
        EXPECT_NEAR(r.m[i], -slope.m[i], 1e-4f) << i;
    for (int i : {4, 5, 6})
        EXPECT_NEAR(r.m[i], slope.m[i], 1e-4f) << i;
    // Guards the comparison above: on level ground the slope frame would be upright and following
    // the slope would prove nothing. 0.999 corresponds to a tilt of about 2.6 degrees.
    EXPECT_LT(r.m[5], 0.999f); // tilted: the spot is a slope
}

// The init string picks the model: "staticheli_ec" becomes the path "cal/staticheli_ec.cfg".
TEST_F(WorldHub, StaticHeliLoadsTheVariantsModel)
{
    RefPtr<AbstractEntity> heli = create("StaticHeli", "parked", Point3D(100, 50, 100), nullptr, "staticheli_ec");
    StaticSceneryEntity* s = dynamic_cast<StaticSceneryEntity*>(heli.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->models()[0]->getName(), "cal/staticheli_ec.cfg");
}

TEST_F(WorldHub, CampsPlaceTheirPartsOnTheGroundAtTheirOffsets)
{
    struct Part {
        // Mind the order: the height comes last. {25, 12, 0.25f} is 25 along x, 12 along z and
        // raised by 0.25; a negative dy sinks the part into the ground.
        float dx, dz, dy;
    };
    struct Case {
        const char* type;
        std::vector<Part> parts;
        float halfBox;
        // Runs parallel to parts: label i is the text written for part i, so both lists must keep
        // the same length and order.
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"HeliBase",
         {{0, 0, 0.5f}, {10, 10, 0}, {0, 16, 0}, {-10, -10, 0}, {0, -15, 0}, {4, -6, 0}, {15, 5, 0}},
         30,
         {" mainbase", " satdish", " cargo", " akhut1", " akhut2", " snowmobile", " tank"}},
        {"MilitaryBase",
         {{0, 0, 1.0f}, {10, 10, 0}, {25, 12, 0.25f}, {-10, -10, 0.25f}, {-20, -10, 0}, {-5, -5, 0}},
         50,
         {" mainbase", " mil_base", " cargo", " akhut1", " akhut2", " snowmobile"}},
        {"ScienceBase",
         {{0, 0, 0.5f}, {10, 10, 0}, {20, -10, -0.5f}, {-4, -16, 0.25f}, {14, -26, 0}, {4, -6, 0}},
         40,
         {" science mainbase", " science satdish", " science dome", " drillbase", " science cargo",
          " science snowmobile"}},
        {"UfoBase", {{0, 0, 0}, {20, 10, -0.5f}}, 20, {" mainbase", " cargo"}},
    };
    const Point3D at = slopedSpot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const size_t before = filedChunks(), modelsBefore = physicModels();
        std::string out;
        // The creation height of 999 must not survive: the camp has to come down to the ground at
        // its x and z.
        RefPtr<AbstractEntity> e = create(c.type, "camp", Point3D(at.x, 999, at.z), nullptr, "", &out);
        auto* camp = dynamic_cast<StaticSceneryEntity*>(e.get());
        ASSERT_NE(camp, nullptr);
        EXPECT_NEAR(e->getPosition().y, ground(at.x, at.z), 1e-3f);
        ASSERT_EQ(camp->chunkSets().size(), c.parts.size());
        // The lines in order, each with its part's height.
        const std::vector<float> heights = heightsIn(out);
        ASSERT_EQ(heights.size(), c.parts.size()) << out;
        size_t from = 0;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const std::string label = c.labels[i] + " init height: ";
            const size_t found = out.find(label, from);
            EXPECT_NE(found, std::string::npos) << label;
            // The next search starts behind this match, so a label written out of order is not
            // found. After a miss the start stays put, and the remaining labels are still checked.
            from = found == std::string::npos ? from : found + 1;
            const Part& p = c.parts[i];
            const float g = ground(at.x + p.dx, at.z + p.dz);
            const bool ufoCargo = std::string(c.type) == "UfoBase" && i == 1;
            // The written height is not always where the part stands. The first part reports the
            // ground plus its dy, the others the bare ground: the MilitaryBase part at (25, 12)
            // writes g, while its chunk stands at g + 0.25.
            EXPECT_NEAR(heights[i], (i == 0 || ufoCargo) ? g + (ufoCargo ? 0.0f : p.dy) : g, 1e-3f);
            // The part's chunks stand at its offset point, raised or sunk by dy.
            const GeoChunk& chunk = *camp->chunkSets()[i]->chunks().at(0);
            EXPECT_NEAR(chunk.worldMatrix_.m[12], at.x + p.dx, 1e-3f);
            EXPECT_NEAR(chunk.worldMatrix_.m[13], g + p.dy, 1e-3f);
            EXPECT_NEAR(chunk.worldMatrix_.m[14], at.z + p.dz, 1e-3f);
        }
        const BoundingBox& box = e->getBoundingBox();
        // Only the size of the box is checked: a HeliBase with a half size of 30 gives 60 by 20 by
        // 60, and the height of 20 is common to all camps.
        EXPECT_NEAR(box.max.x - box.min.x, 2 * c.halfBox, 1e-3f);
        EXPECT_NEAR(box.max.y - box.min.y, 20.0f, 1e-3f);
        EXPECT_NEAR(box.max.z - box.min.z, 2 * c.halfBox, 1e-3f);
        EXPECT_EQ(physicModels(), modelsBefore); // camps do not collide
        e = nullptr;
        EXPECT_EQ(filedChunks(), before);
    }
}

TEST_F(WorldHub, TriggersStandOneAboveTheGroundUprightWithTheirRadius)
{
    struct Case {
        const char* type;
        const char* label;
        // 0 marks the alien trigger, which has a physics model class of its own and no radius
        // check below.
        int base;
        float radius;
    };
    const Case cases[] = {{"BasisTrigger", "basistriggerentity: ", 1, 30},
                          {"Basis2Trigger", "BasisTrigger2Entity: ", 2, 40},
                          {"Basis3Trigger", "BasisTrigger3Entity: ", 3, 50},
                          {"Basis4Trigger", "BasisTrigger4Entity: ", 4, 20},
                          {"AlienTrigger", "alientriggerentity: ", 0, 10}};
    // Tilted as well as turned, so the upright check below fails if any of the creator's rotation
    // is kept.
    Matrix4 turn;
    Matrix4::fromEuler(turn, 0.3f, 1.0f, 0.0f);
    const Point3D at = slopedSpot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const size_t modelsBefore = physicModels();
        std::string out;
        RefPtr<AbstractEntity> e = create(c.type, "trigger", Point3D(at.x, -50, at.z), &turn, "", &out);
        auto* marker = dynamic_cast<TriggerMarkerEntity*>(e.get());
        ASSERT_NE(marker, nullptr);
        const Point3D p = e->getPosition();
        EXPECT_NEAR(p.y, ground(at.x, at.z) + 1.0f, 1e-3f);
        EXPECT_TRUE(sameAxes(e->getRotation(), Matrix4()));
        char line[128];
        // The text must match to the last of the six decimals %f prints, which works because the
        // numbers come from the entity's own position rather than from a height computed again
        // here.
        std::snprintf(line, sizeof line, "%s%f %f %f\n", c.label, p.x, p.y, p.z);
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_EQ(marker->getBase(), c.base);
        if (c.base != 0) {
            EXPECT_FLOAT_EQ(BasisTriggerPhysicModel::radiusOf(c.base), c.radius);
            auto* model = dynamic_cast<BasisTriggerPhysicModel*>(marker->getTriggerModel());
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->getVariant(), c.base);
        } else {
            EXPECT_NE(dynamic_cast<AlienTriggerPhysicModel*>(marker->getTriggerModel()), nullptr);
        }
        EXPECT_EQ(physicModels(), modelsBefore + 1);
        e = nullptr;
        EXPECT_EQ(physicModels(), modelsBefore);
    }
}

TEST_F(WorldHub, MarkersShowOnlyInTheEditor)
{
    // Captured by reference, so assigning a new name later changes what the service answers. It is
    // declared before the markers and therefore outlives them.
    std::string state = "Game";
    // The whole set of services is copied and put back on the last line; otherwise the lambda
    // would stay installed with a reference to a local that is gone. An early return added to this
    // test would skip that.
    WorldEntityServices saved = worldEntityServices();
    worldEntityServices().gameStateName = [&state] { return state; };
    RefPtr<AbstractEntity> trigger = create("Basis2Trigger", "t", Point3D(10, 0, 10));
    RefPtr<AbstractEntity> nav = create("NavPoint", "n", Point3D(20, 300, 20));
    auto* marker = static_cast<TriggerMarkerEntity*>(trigger.get());
    auto* point = static_cast<NavPointEntity*>(nav.get());
    EXPECT_NEAR(nav->getPosition().y, ground(20, 20) + 1.0f, 1e-3f);
    trigger->FrameMove();
    nav->FrameMove();
    EXPECT_FALSE(marker->isShownInEditor());
    EXPECT_FALSE(point->isEditorMode());
    // The same two entities are used again, so the switch has to take effect on markers created
    // while the game state was "Game", after one more FrameMove each.
    state = "Editor";
    trigger->FrameMove();
    nav->FrameMove();
    EXPECT_TRUE(marker->isShownInEditor());
    EXPECT_TRUE(point->isEditorMode());
    EXPECT_EQ(marker->getColourMode(), 1); // green
    EXPECT_FLOAT_EQ(marker->getPointSize(), 25.0f);
    worldEntityServices() = saved;
}
