#pragma once
// Five bins of drawables, each with one list per registered effect, so a renderer could begin
// each effect once per bin. The scene owns one queue and sorts it once per frame; the draw loops
// of this game keep their own per-effect lists, so the queue normally stays empty.

#include "utils/Referenced.h"

#include <vector>

class Effect;

// Anything the queue can hold: it names its effect (whose id picks the list) and its bin (0-4).
class Drawable {
  public:
    virtual ~Drawable() = default;
    virtual Effect* GetEffect() const = 0;
    virtual int GetBin() const = 0;
};

class RenderBin {
  public:
    // One empty list per effect registered at this moment (fx::GetNumEffects).
    RenderBin();
    explicit RenderBin(int numEffects);
    virtual ~RenderBin() = default;

    // Appends to the list of the drawable's effect id (fatal when the id has no list).
    void Add(Drawable* drawable);
    // Removes every occurrence from the list of its effect id.
    void Remove(Drawable* drawable);
    // Clears the dirty flag; each list keeps its insertion order.
    virtual void Sort();

    bool IsDirty() const { return dirty_; }
    int NumLists() const { return static_cast<int>(passes_.size()); }
    const std::vector<Drawable*>& GetList(int effectId) const { return passes_[effectId]; }

  private:
    std::vector<std::vector<Drawable*>> passes_;
    bool dirty_ = false;
};

class RenderQueue : public Referenced {
  public:
    static constexpr int kNumBins = 5;

    // Sized by the effects registered now: create it after every effect has registered.
    RenderQueue();
    explicit RenderQueue(int numEffects);

    void Add(Drawable* drawable);
    void Remove(Drawable* drawable);
    // Sorts the dirty bins, 0 to 4.
    void Sort();

    RenderBin& GetBin(int i) { return bins_[i]; }

  private:
    RenderBin& binOf(Drawable* drawable);

    std::vector<RenderBin> bins_;
};
