// The drop guard in the hub's world (the tools load their decals, which needs GL): the tools it
// creates, the values it forwards to them, and a cleared guard that reaches no tool.
#include "editor/DropGuard.h"

#include "core/GameEngine.h"
#include "editor/DropTools.h"
#include "world/WorldManager.h"

#include "EditorGL.h"

#include <gtest/gtest.h>

namespace {

// Compares each axis by itself, so a failure names the component that differs.
void expectPoint(const Point3D& got, const Point3D& want)
{
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

} // namespace

TEST(DropGuard, ForwardsEachValueToItsTool)
{
    ASSERT_TRUE(editortest::ensureGLAndImages());
    GameEngine::instance();
    ::testing::internal::CaptureStdout();
    WorldManager world;
    // Declared after the world it points to, so it is destroyed first.
    DropGuard guard(&world);
    guard.init();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Each text is searched for anywhere in the output, so neither the order of creation nor extra
    // output matters. The newline after the Init texts also pins the end of those lines.
    for (const char* line : {"DropBuoyEntity: Constructor:", "DropBuoyEntity::Init\n", "EntityDropBonus::Init\n",
                             "EntityDropCone::Init\n", "EntityDropBox::Init\n", "EntityDropMultiShape::Init\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;

    EXPECT_EQ(guard.getBuoyTool()->getName(), "UnusedDropBuoyName");
    EXPECT_STREQ(guard.getBoxTool()->getTypeName(), "DropBox");
    EXPECT_TRUE(guard.getConeTool()->isType(typeid(EntityDropCone)));
    EXPECT_FALSE(guard.getConeTool()->isType(typeid(EntityDropBox)));

    // Neighbouring setters get different values, such as 4, 5, 6 for the box and 7, 8, 9 for the
    // shape, so a value sent to the wrong tool or field shows up below.
    guard.setBonusDropMode(true);
    guard.setBuoySelectMode(true);
    guard.setBuoyOpenRaceMode(true);
    guard.setConeSelectMode(true);
    guard.setBoxShown(true);
    guard.setBoxPosition(4, 5, 6);
    guard.setBoxRotation(10, 20, 30);
    guard.setBoxScale(1, 2, 3);
    guard.setMultiShapeMode(0);
    guard.setMultiShapeKind(EntityDropMultiShape::kShapeCylinder);
    guard.setMultiShapeStyle(2);
    guard.setMultiShapePosition(7, 8, 9);
    guard.setMultiShapeRotation(0, 90, 0);
    guard.setMultiShapeSize(2, 2, 2);
    guard.setMultiShapeRadii(5, 0, 10);

    EXPECT_TRUE(guard.getBonusTool()->getDropMode());
    // The modes are separate flags: the bonus tool got only drop mode and the buoy tool only
    // select mode, and the other flag of each must stay off.
    EXPECT_FALSE(guard.getBonusTool()->getSelectMode());
    EXPECT_TRUE(guard.getBuoyTool()->getSelectMode());
    EXPECT_FALSE(guard.getBuoyTool()->getDropMode());
    EXPECT_TRUE(guard.isBuoyOpenRaceMode());
    EXPECT_TRUE(guard.getConeTool()->getSelectMode());
    EXPECT_TRUE(guard.getBoxTool()->isShown());
    expectPoint(guard.getBoxTool()->getPickPoint(), Point3D(4, 5, 6));
    expectPoint(guard.getBoxTool()->getBoxRotation(), Point3D(10, 20, 30));
    // The first two scale values change places: 2 wide, 1 high, 3 deep.
    expectPoint(guard.getBoxTool()->getBoxScale(), Point3D(2, 1, 3));
    const EntityDropMultiShape* shape = guard.getMultiShapeTool();
    EXPECT_EQ(shape->getMode(), 0);
    // Set through kShapeCylinder but checked as the plain number 3, so renumbering the shapes
    // fails here.
    EXPECT_EQ(shape->getShape(), 3);
    EXPECT_EQ(shape->getMarker(), 2);
    expectPoint(shape->getShapePosition(), Point3D(7, 8, 9));
    expectPoint(shape->getShapeRotation(), Point3D(0, 90, 0));
    expectPoint(shape->getShapeScale(), Point3D(2, 2, 2));
    expectPoint(shape->getCylinder(), Point3D(5, 0, 10));

    // Cleared, the guard reaches no tool; the tools stay in the world.
    DropBuoyEntity* buoy = guard.getBuoyTool();
    // The buoy pointer has to be fetched before this call, since the guard gives up its tools
    // here.
    guard.clear();
    guard.setBuoyOpenRaceMode(false);
    // Still true from the earlier setter: the false sent after clear() did not arrive.
    EXPECT_TRUE(buoy->isOpenRaceMode());
    // Without a tool the guard answers false, whatever the tool itself still holds.
    EXPECT_FALSE(guard.isBuoyOpenRaceMode());
    // Buoy, bonus, cone, box and multi-shape: clearing the guard removes none of them from the
    // world.
    EXPECT_EQ(world.getEntities().size(), 5u);
}
