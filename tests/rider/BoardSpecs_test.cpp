// The board table as the rider and the outfit screens use it: each unlockable type is a board of
// its own and a plausible one, a type outside 1..11 falls back to one default board, choosing a
// type replaces every figure, and the physics description follows the figures of the type.
#include "physic/BoardPhysicModel.h"
#include "rider/BoardSpecs.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

namespace {

BoardSpecs board(unsigned type)
{
    BoardSpecs s;
    s.setBoardType(type);
    return s;
}

auto figures(const BoardSpecs& s)
{
    return std::make_tuple(s.length, s.thickness, s.width, s.linearDampingBase, s.angularDampingBase, s.handling,
                           s.speed, s.mass, s.factors[0], s.factors[1], s.factors[2], s.factors[3]);
}

TEST(BoardSpecs, EveryTypeIsARideableBoard)
{
    for (unsigned type = BoardSpecs::kFirstType; type <= BoardSpecs::kLastType; ++type) {
        SCOPED_TRACE(type);
        const BoardSpecs s = board(type);
        // Metres: a swapped or shifted column shows at once against these bounds.
        EXPECT_GT(s.length, 1.0f);
        EXPECT_LT(s.length, 1.5f);
        EXPECT_GT(s.width, 0.2f);
        EXPECT_LT(s.width, 0.3f);
        EXPECT_GT(s.thickness, 0.01f);
        EXPECT_LT(s.thickness, 0.02f);
        EXPECT_GT(s.linearDampingBase, 0.0f);
        EXPECT_GT(s.angularDampingBase, 0.0f);
        // The outfit screens show the ratings as bars of 0..1.
        EXPECT_GT(s.handling, 0.0f);
        EXPECT_LE(s.handling, 1.0f);
        EXPECT_GT(s.speed, 0.0f);
        EXPECT_LE(s.speed, 1.0f);
        EXPECT_FLOAT_EQ(s.mass, BoardSpecs::kMass);
        for (float f : s.factors)
            EXPECT_FLOAT_EQ(f, BoardSpecs::kFactor);
    }
}

TEST(BoardSpecs, UnlockingAnotherTypeGivesAnotherBoard)
{
    const BoardSpecs fallback = board(0);
    for (unsigned a = BoardSpecs::kFirstType; a <= BoardSpecs::kLastType; ++a) {
        EXPECT_NE(figures(board(a)), figures(fallback)) << "type " << a << " rides as the default board";
        for (unsigned b = a + 1; b <= BoardSpecs::kLastType; ++b)
            EXPECT_NE(figures(board(a)), figures(board(b))) << a << " and " << b;
    }
    // The last unlock is the reward: no earlier board is faster.
    for (unsigned type = BoardSpecs::kFirstType; type < BoardSpecs::kLastType; ++type)
        EXPECT_LE(board(type).speed, board(BoardSpecs::kLastType).speed) << type;
}

TEST(BoardSpecs, TypesOutsideTheUnlocksRideTheDefaultBoard)
{
    const BoardSpecs fallback = board(0);
    for (unsigned type : {BoardSpecs::kLastType + 1u, 1000u, unsigned(UINT_MAX)})
        EXPECT_EQ(figures(board(type)), figures(fallback)) << type;
    // The default board is the all-round one: full ratings, and the longest and widest.
    EXPECT_FLOAT_EQ(fallback.handling, 1.0f);
    EXPECT_FLOAT_EQ(fallback.speed, 1.0f);
    EXPECT_FLOAT_EQ(fallback.length, 1.425f);
    EXPECT_FLOAT_EQ(fallback.width, 0.27f);
    for (unsigned type = BoardSpecs::kFirstType; type <= BoardSpecs::kLastType; ++type) {
        EXPECT_LT(board(type).length, fallback.length) << type;
        EXPECT_LT(board(type).width, fallback.width) << type;
    }
}

TEST(BoardSpecs, ChoosingATypeReplacesEveryFigure)
{
    for (unsigned before : {0u, 1u, 11u})
        for (unsigned after = BoardSpecs::kFirstType; after <= BoardSpecs::kLastType; ++after) {
            BoardSpecs s = board(before);
            s.setBoardType(after);
            EXPECT_EQ(figures(s), figures(board(after))) << before << " -> " << after;
        }
}

TEST(BoardSpecs, PhysicsDescriptionFollowsTheBoard)
{
    for (unsigned type = 0; type <= BoardSpecs::kLastType; ++type) {
        SCOPED_TRACE(type);
        const BoardSpecs s = board(type);
        BoardPhysicParams p;
        p.startOrientation.m[0] = 5.0f;
        s.fillPhysicParams(p, Point3D(1, 2, 3));
        EXPECT_FLOAT_EQ(p.mass, s.mass);
        EXPECT_FLOAT_EQ(p.halfWidth, s.width / 2.0f);
        EXPECT_FLOAT_EQ(p.halfThickness, s.thickness / 2.0f);
        EXPECT_FLOAT_EQ(p.halfLength, s.length / 2.0f);
        EXPECT_FLOAT_EQ(p.linearDampingBase, s.linearDampingBase);
        EXPECT_FLOAT_EQ(p.angularDampingBase, s.angularDampingBase);
        EXPECT_FLOAT_EQ(p.centreBallOffset.y, 0.5f);
        EXPECT_FLOAT_EQ(p.startPosition.x, 1.0f);
        EXPECT_FLOAT_EQ(p.startPosition.y, 2.0f);
        EXPECT_FLOAT_EQ(p.startPosition.z, 3.0f);
        EXPECT_FLOAT_EQ(p.startOrientation.m[0], 1.0f) << "the board starts unrotated";
    }
}

} // namespace
