/*
 * Groups drawables into bins, and within a bin into one list per effect id. RenderQueue picks the
 * bin and RenderBin the list; adding or removing marks the bin dirty, and RenderQueue::Sort visits
 * just the dirty ones.
 */
#include "gfx/RenderQueue.h"

#include "gfx/Effect.h"
#include "gfx/EffectFactory.h"
#include "utils/Assert.h"

#include <algorithm>

RenderBin::RenderBin() : RenderBin(fx::GetNumEffects()) {}

RenderBin::RenderBin(int numEffects) : passes_(static_cast<size_t>(std::max(numEffects, 0))) {}

void RenderBin::Add(Drawable* drawable)
{
    dirty_ = true;
    const size_t id = static_cast<size_t>(drawable->GetEffect()->GetId());
    QB_ASSERT(id < passes_.size());
    passes_[id].push_back(drawable);
}

void RenderBin::Remove(Drawable* drawable)
{
    dirty_ = true;
    // The list is found by the drawable's current effect, as binOf uses its current bin, so remove
    // a drawable before changing either or its pointer stays behind.
    const size_t id = static_cast<size_t>(drawable->GetEffect()->GetId());
    if (id >= passes_.size())
        return;
    auto& list = passes_[id];
    // Drops every copy if the drawable was added twice.
    list.erase(std::remove(list.begin(), list.end(), drawable), list.end());
}

void RenderBin::Sort()
{
    dirty_ = false;
    // No two drawables of one list are ordered apart yet: the stable sort keeps insertion order.
    for (auto& list : passes_)
        std::stable_sort(list.begin(), list.end(), [](Drawable*, Drawable*) { return false; });
}

RenderQueue::RenderQueue() : RenderQueue(fx::GetNumEffects()) {}

RenderQueue::RenderQueue(int numEffects) : bins_(kNumBins, RenderBin(numEffects)) {}

RenderBin& RenderQueue::binOf(Drawable* drawable)
{
    const int bin = drawable->GetBin();
    QB_ASSERT(bin >= 0 && bin < kNumBins);
    return bins_[static_cast<size_t>(bin)];
}

void RenderQueue::Add(Drawable* drawable)
{
    binOf(drawable).Add(drawable);
}

void RenderQueue::Remove(Drawable* drawable)
{
    binOf(drawable).Remove(drawable);
}

void RenderQueue::Sort()
{
    for (auto& bin : bins_)
        if (bin.IsDirty())
            bin.Sort();
}
