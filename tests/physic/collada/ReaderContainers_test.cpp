/*
 * Checks the growth, removal and lookup rules of the reader's array and hash containers, and how
 * class descriptions enter and leave the registry. The container tests build local objects and
 * share nothing. The registry test works on state shared through classRegistry(), so
 * registerMembers() has to run before the lookups.
 */
#include "physic/collada/Array.h"
#include "physic/collada/ClassInfo.h"
#include "physic/collada/Hash.h"
#include "physic/collada/PhysicsLibrary.h"

#include <gtest/gtest.h>

using nxml::Array;
using nxml::Hash;
using nxml::String;

TEST(ReaderArray, GrowsTo16ThenDoubles)
{
    Array<int> a;
    EXPECT_EQ(a.capacity(), 0);
    a.append(1);
    EXPECT_EQ(a.capacity(), 16);
    for (int i = 2; i <= 16; ++i)
        a.append(i);
    EXPECT_EQ(a.capacity(), 16);
    // The first append made room for 16, so the 17th element is the first that no longer fits and
    // capacity goes from 16 to 32.
    a.append(17);
    EXPECT_EQ(a.capacity(), 32);
    EXPECT_EQ(a.count(), 17);
    EXPECT_EQ(a[16], 17);
}

TEST(ReaderArray, InsertRemoveAndCopy)
{
    Array<String> a;
    a.append("b");
    a.append("d");
    a.insert(0, "a");
    // The array is a, b, d at this point, so inserting at 2 puts c before d.
    a.insert(2, "c");
    ASSERT_EQ(a.count(), 4);
    EXPECT_EQ(a[0], "a");
    EXPECT_EQ(a[2], "c");
    EXPECT_EQ(a[3], "d");
    Array<String> copy(a);
    a.removeLast();
    a.removeAt(0);
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(a[0], "b");
    EXPECT_EQ(copy.count(), 4);
    EXPECT_EQ(copy.indexOf(String("c")), 2);
}

TEST(ReaderArrayDeathTest, MisuseIsAProgrammingError)
{
    Array<int> a;
    // The statement runs in a child process, so the array here is still empty afterwards. The
    // append below then leaves one element, which puts index 1 just out of range.
    EXPECT_EXIT(a.removeLast(), ::testing::ExitedWithCode(3), "count_ > 0");
    a.append(1);
    EXPECT_EXIT((void)a[1], ::testing::ExitedWithCode(3), "Array");
    a.append(2);
    EXPECT_EXIT(a.setCapacity(1), ::testing::ExitedWithCode(3), "count_");
}

TEST(ReaderHash, RebuiltWith61SlotsAtThe16thKey)
{
    Hash<int> h;
    EXPECT_EQ(h.slotCount(), 0);
    // A lookup has to work before the first insertion, when there are no slots to take a hash
    // modulo of.
    EXPECT_EQ(h.find(String("x")), nullptr);
    for (int i = 0; i < 15; ++i)
        h[String(i)] = i;
    EXPECT_EQ(h.slotCount(), 31);
    h[String(15)] = 15;
    EXPECT_EQ(h.slotCount(), 61);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(h.get(String(i)), i);
    h.clear();
    EXPECT_EQ(h.slotCount(), 0);
    EXPECT_EQ(h.count(), 0);
    h[String("a")] = 1;
    EXPECT_EQ(h.slotCount(), 31);
}

TEST(ReaderHash, CollidingKeysProbeOnAndSurviveRemoval)
{
    // "ab" and "ba" have the same byte sum, so the same home slot; "ca" lands on the next one.
    Hash<int> h;
    // With 'a' = 97 and 'b' = 98, "ab" and "ba" both sum to 195, and 195 % 31 = 9. "bb" sums to
    // 196, so its home is slot 10.
    h[String("ab")] = 1;
    h[String("ba")] = 2;
    h[String("bb")] = 3;
    EXPECT_EQ(String("ab").hash(31), String("ba").hash(31));
    EXPECT_EQ(h.get(String("ab")), 1);
    EXPECT_EQ(h.get(String("ba")), 2);
    // "ba" shares this home slot, so its lookup must still succeed once the entry that came first
    // is gone.
    h.remove(String("ab"));
    EXPECT_FALSE(h.contains(String("ab")));
    EXPECT_EQ(h.get(String("ba")), 2);
    EXPECT_EQ(h.get(String("bb")), 3);
    EXPECT_EQ(h.count(), 2);
    h.remove(String("zz")); // absent: unchanged
    EXPECT_EQ(h.count(), 2);
    EXPECT_EQ(h.get(String("AB")), 0); // case matters
}

TEST(ReaderClassInfo, RegistersLowerCasedAndLeavesOthersOnDestruction)
{
    nxml::registerMembers();
    ASSERT_NE(nxml::findClass(String("Box")), nullptr);
    {
        // The constructor registers the object under its lower-cased name, and leaving the block
        // takes it out again, so the registry keeps no pointer to a dead object.
        nxml::ClassInfo probe("ProbeClass");
        EXPECT_EQ(nxml::classRegistry().get(String("probeclass")), &probe);
        EXPECT_EQ(nxml::findClass(String("PROBECLASS")), &probe);
    }
    EXPECT_EQ(nxml::findClass(String("probeclass")), nullptr);
    for (const char* name : {"Sphere", "Box", "Plane", "Capsule", "Convex", "TriMesh", "Material", "Shape", "RigidBody",
                             "Placement", "Joint", "SceneDesc"})
        EXPECT_NE(nxml::findClass(String(name)), nullptr) << name;
}
