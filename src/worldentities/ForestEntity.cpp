/*
 * Scatters trees over a rectangle of terrain around the entity's position. Init fetches the
 * terrain and the tree store, setParameters sets the limits, and growTrees then walks the ground,
 * picks a random spot at each stop and plants a tree where accepts agrees. The entity owns the
 * trees, and the store, if there is one, holds pointers to the same objects. Init must come before
 * growTrees, which uses the terrain directly.
 */
#include "worldentities/ForestEntity.h"

#include "EntityMath.h"
#include "entity/EntityFactory.h"
#include "entity/EntityState.h"
#include "forest/ForestTree.h"
#include "physic/PhysicMessages.h"
#include "terrain/HeightField.h"
#include "terrain/Terrain.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/Profiler.h"
#include "utils/Random.h"
#include "worldentities/WorldEntityServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

QB_REGISTER_ENTITY(ForestEntity, "Forest")

namespace {

constexpr float kDefaultExtent = 100.0f;
constexpr float kDefaultMaxGradient = 0.9f;
constexpr float kDefaultMinGradient = 0.1f;
constexpr float kNormalSpacing = 3.0f;
constexpr float kMaxRockShare = 0.5f;
constexpr int kSnow = 0, kRock = 1, kIce = 2;
// Beyond every forest's end: the walk stops there rather than converting a float past int's range.
constexpr int kFarEnd = 1 << 30;

// Remembers where the rider last touched a tree. The forest manager's physic model has no owner
// entity, so no contact ever reaches this state; it is kept for a forest that owns its shapes.
class ForestDefaultState : public EntityState {
  public:
    ForestDefaultState() : EntityState("idle") {}
    void enter() override
    {
        rider_ = nullptr;
        previousHit_ = hit_ = Point3D(0, 0, 0);
    }
    // Starting from 0, the value drops to -1 at the first update and stays there; a positive one
    // would count down by 1 per update.
    void update() override { cooldown_ = cooldown_ > 0.0f ? cooldown_ - 1.0f : -1.0f; }
    void collide(AbstractEntity* other, const PhysicContactInfo*) override
    {
        if (!other || std::strcmp(other->getTypeName(), "Rider") != 0)
            return;
        // The old position has to be saved before hit_ is overwritten below.
        previousHit_ = hit_;
        hitFlag_ = 1.0f;
        logOutput(LOG_TRACE, "rider trigger tree collision");
        hit_ = other->getPosition();
    }
    void trigger(AbstractEntity* other, const PhysicTriggerInfo*, int) override
    {
        if (!other || std::strcmp(other->getTypeName(), "Rider") != 0)
            return;
        postPhysicMessage(new MsgTree_TreeHitRider);
        logOutput(LOG_TRACE, "rider trigger tree hit");
    }
    void exit() override {}

  private:
    float hitFlag_ = 0.0f;
    float cooldown_ = 0.0f;
    Point3D previousHit_, hit_;
    AbstractEntity* rider_ = nullptr;
};

bool inRange(float v, float lo, float hi)
{
    // Both comparisons are false for a NaN, so setParameters replaces such a value with its
    // default.
    return v >= lo && v <= hi;
}

} // namespace

ForestEntity::ForestEntity()
{
    AddState(new ForestDefaultState);
    setUsesWorldMatrix(false);
    setCastsShadow(false);
    logOutput(LOG_DEBUG, "ForestEntity: Constructor:%s\n", getName().c_str());
}

ForestEntity::~ForestEntity()
{
    logMessage(LOG_DEBUG, "ForestEntity: Destructor %s", getName().c_str());
    for (ForestTree* tree : trees_) {
        if (store_) {
            // The store holds this same pointer, so the tree is taken out before it is deleted.
            // The call stands outside the assertion so that it does not depend on the assertion
            // being evaluated.
            const bool success = store_->removeTree(tree);
            QB_ASSERT(success);
        }
        delete tree;
    }
    trees_.clear();
}

void ForestEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "ForestEntity: Init ");
    terrain_ = worldEntityServices().terrain();
    QB_ASSERT(terrain_);
    store_ = worldEntityServices().forestStore(terrain_.get());
    setUsesWorldMatrix(false);
    setState("idle");
}

void ForestEntity::FrameMove()
{
    QB_PROFILE("ForestEntity_FrameMove");
    updateCurrentState();
}

void ForestEntity::setParameters(float width, float length, float density, float maxTrees, float maxGradient,
                                 float minGradient)
{
    const HeightField* field = terrain_ ? terrain_->getHeightField() : nullptr;
    const float columns = field ? static_cast<float>(field->getWidth()) : 0.0f;
    const float rows = field ? static_cast<float>(field->getHeight()) : 0.0f;
    // A value outside the height field is replaced, not clamped: a width of 300 on a field of 256
    // columns becomes 100. Without a field both limits are 0, and anything but 0 gives the
    // default.
    width_ = inRange(width, 0.0f, columns) ? width : kDefaultExtent;
    length_ = inRange(length, 0.0f, rows) ? length : kDefaultExtent;
    density_ = density;
    maxTrees_ = maxTrees;
    maxGradient_ = inRange(maxGradient, 0.0f, 1.0f) ? maxGradient : kDefaultMaxGradient;
    minGradient_ = inRange(minGradient, 0.0f, 1.0f) ? minGradient : kDefaultMinGradient;
}

bool ForestEntity::accepts(int surfaceKind, float share, float g, float minGradient, float maxGradient, float count,
                           float maxTrees)
{
    // Snow passes with any share, rock and ice only up to a share of 0.5, and other kinds never.
    const bool ground =
        surfaceKind == kSnow || ((surfaceKind == kRock || surfaceKind == kIce) && share <= kMaxRockShare);
    // Both gradient limits are exclusive. With limits 0.1 and 0.9, level ground (g = 0) and g =
    // 0.1 are refused, while a normal with y = 0.8 gives g = 0.2 and passes.
    return ground && minGradient < g && g < maxGradient && count < maxTrees;
}

void ForestEntity::plant(const Matrix4& transform)
{
    ForestTree* tree = new ForestTree;
    tree->tree_type = 0;
    tree->tree_flags = 0;
    tree->matrix = transform;
    // trees_ owns the tree; the destructor deletes it after taking it out of the store.
    trees_.push_back(tree);
    if (store_)
        store_->addTree(tree);
}

void ForestEntity::growTrees()
{
    qb::Random& random = qb::globalRandom();
    const HeightField* field = terrain_->getHeightField();
    const int columns = field ? static_cast<int>(field->getWidth()) : 0;
    const int rows = field ? static_cast<int>(field->getHeight()) : 0;

    const Point3D p = getPosition();
    const int w = static_cast<int>(width_), l = static_cast<int>(length_);
    // Whole-number halves drop an odd metre: a width of 101 gives hw = 50, so the walk covers
    // about 100 metres.
    const int hw = w / 2, hl = l / 2;
    const int x0 = static_cast<int>(p.x - hw), x1 = static_cast<int>(hw + p.x);
    const int z0 = static_cast<int>(p.z - hl), z1 = static_cast<int>(p.z + hl);
    // density_ is overwritten during the walk, so the starting value is kept here as the base for
    // each new step.
    const float d0 = density_;
    float count = 0.0f;
    float step = d0;

    // The walk over the ground ends whatever the heights say: every move is at least one metre
    // forward and kMinStep when the step is smaller or not a number. With a density below 1 at
    // low altitude (or a negative one) trunc(x + step) would stay on x for ever; with a step made
    // NaN by a damaged height, trunc(NaN) sent the walk to INT_MIN, where adding a few metres to
    // a float that large changes nothing.
    auto advance = [](int v, float s) {
        // Written as s >= kMinStep so that a NaN fails the test and takes kMinStep.
        const float next = static_cast<float>(v) + (s >= kMinStep ? s : kMinStep);
        return next < static_cast<float>(kFarEnd) ? std::max(v + 1, static_cast<int>(next)) : kFarEnd;
    };

    // The step is shared by both loops: the distance to the next row is the last step computed in
    // the row just finished.
    for (int z = z0; z < z1; z = advance(z, step)) {
        for (int x = x0; x < x1; x = advance(x, step)) {
            float h = 0.0f;
            terrain_->getHeight(static_cast<float>(x), static_cast<float>(z), h);
            // Leaves the step as it was and draws no random numbers for this stop.
            if (!std::isfinite(h) || h > kTreeLine)
                continue;
            const float r1 = random.nextUnit(), r2 = random.nextUnit();
            // Steps grow with height, so trees thin out towards the tree line. With h at half of
            // kTreeLine, d0 = 4 and both random numbers 0.5, the step is 4.5 * 0.5 + 1.25 * 4 =
            // 7.25 metres.
            step = (1.0f + 7.0f * r2) * (h / kTreeLine) + (1.0f + 0.5f * r1) * d0;
            density_ = step;
            const float r3 = random.nextUnit(), r4 = random.nextUnit();
            // The tree stands 0.7 to 1.2 steps beyond the walk's point on each axis, which hides
            // the regular grid.
            const float tx = static_cast<float>(x) + (0.7f + 0.5f * r3) * step;
            const float tz = static_cast<float>(z) + (0.7f + 0.5f * r4) * step;
            int gx = 0, gz = 0;
            terrain_->worldToGrid(tx, tz, gx, gz);
            // Keeps the spot off the last column and row. Without a height field columns and rows
            // are 0, so no spot passes.
            if (!(gx >= 0 && gx < columns - 1 && gz >= 0 && gz < rows - 1))
                continue;
            float ty = 0.0f;
            terrain_->getHeight(tx, tz, ty);
            const Point3D n = getAveragedTerrainNormal(terrain_.get(), Point3D(tx, 0.0f, tz), kNormalSpacing);

            const float r5 = random.nextUnit(), r6 = random.nextUnit();
            Matrix4 t;
            const float s = 0.25f + 0.35f * r5;
            // These nine elements are the 3x3 part, so only the size changes, to between 0.25 and
            // 0.6; the translation is written afterwards.
            for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
                t.m[i] *= s;
            t = entitymath::withTranslation(t, Point3D(tx, ty, tz));
            // The rotation is the right-hand factor and acts on a point first, so the tree turns
            // about its own vertical axis and not about the world origin.
            t = entitymath::product(t, entitymath::euler(0.0f, 2.0f * static_cast<float>(M_PI) * r6, 0.0f));

            std::uint8_t kind = 0;
            float share = 0.0f;
            terrain_->getSurfaceType(tx, tz, kind, share);
            // An averaged normal with y slightly above 1 would give a negative gradient; it counts
            // as level.
            const float g = std::max(0.0f, 1.0f - n.y);
            // Once maxTrees_ is reached every further spot is refused, but the walk still runs to
            // its end.
            if (accepts(kind, share, g, minGradient_, maxGradient_, count, maxTrees_)) {
                plant(t);
                count += 1.0f;
            }
        }
    }
    logOutput(LOG_PROGRESS, "growing trees done..\n");
    setState("idle");
}
