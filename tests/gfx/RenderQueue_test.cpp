/*
 * Feeds a RenderQueue with stub effects and drawables and checks where each item lands and when a
 * bin counts as dirty. A drawable's bin number selects the bin, and its effect's id selects the
 * list inside that bin. Adding or removing marks only the bin concerned, and Sort clears the mark
 * while keeping insertion order.
 */
#include "gfx/EffectFactory.h"
#include "gfx/RenderQueue.h"

#include <gtest/gtest.h>

namespace {

class IdEffect : public Effect {
  public:
    explicit IdEffect(int id) : Effect(0) { SetId(id); }
    Effect* Clone() const override { return new IdEffect(GetId()); }
    std::string GetName() const override { return "IdEffect"; }
    void RegisterTechniques() override {}
};

class Item : public Drawable {
  public:
    Item(Effect* e, int bin) : effect(e), bin(bin) {}
    Effect* GetEffect() const override { return effect; }
    int GetBin() const override { return bin; }
    // Not owned: the RefPtr in the test has to outlive the item.
    Effect* effect;
    int bin;
};

} // namespace

TEST(RenderQueueTest, FreshQueueHasCleanBinsSizedByTheEffects)
{
    RenderQueue q(3);
    for (int i = 0; i < RenderQueue::kNumBins; ++i) {
        EXPECT_FALSE(q.GetBin(i).IsDirty());
        EXPECT_EQ(q.GetBin(i).NumLists(), 3);
    }
    q.Sort();
    for (int i = 0; i < RenderQueue::kNumBins; ++i)
        EXPECT_FALSE(q.GetBin(i).IsDirty());

    // The default size is the number of registered effects.
    RenderQueue global;
    EXPECT_EQ(global.GetBin(0).NumLists(), fx::GetNumEffects());
}

TEST(RenderQueueTest, AddRemoveAndSortKeepInsertionOrderPerEffect)
{
    RefPtr<IdEffect> e0(new IdEffect(0)), e2(new IdEffect(2));
    Item a(e2.get(), 3), b(e0.get(), 3), c(e2.get(), 3), d(e2.get(), 1);
    RenderQueue q(3);
    q.Add(&a);
    q.Add(&b);
    q.Add(&c);
    q.Add(&d);
    EXPECT_TRUE(q.GetBin(3).IsDirty());
    EXPECT_TRUE(q.GetBin(1).IsDirty());
    EXPECT_FALSE(q.GetBin(0).IsDirty());
    q.Sort();
    EXPECT_FALSE(q.GetBin(3).IsDirty());
    EXPECT_EQ(q.GetBin(3).GetList(2), (std::vector<Drawable*>{&a, &c}));
    EXPECT_EQ(q.GetBin(3).GetList(0), (std::vector<Drawable*>{&b}));
    EXPECT_EQ(q.GetBin(1).GetList(2), (std::vector<Drawable*>{&d}));

    // Taking out both a and c empties list 2 while b stays in list 0. Removal dirties the bin just
    // as adding does, hence the second Sort.
    q.Remove(&a);
    q.Remove(&c);
    EXPECT_TRUE(q.GetBin(3).IsDirty());
    EXPECT_TRUE(q.GetBin(3).GetList(2).empty());
    q.Sort();
    EXPECT_FALSE(q.GetBin(3).IsDirty());
}

TEST(RenderQueueDeathTest, AnEffectIdWithoutAListIsFatal)
{
    // Three lists are numbered 0 to 2, so id 3 is the first without one. The block runs in a child
    // process, which must exit with code 3.
    EXPECT_EXIT(
        {
            RefPtr<IdEffect> e(new IdEffect(3));
            Item item(e.get(), 0);
            RenderQueue q(3);
            q.Add(&item);
        },
        ::testing::ExitedWithCode(3), "id < passes_.size\\(\\)");
}
