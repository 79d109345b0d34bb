/*
 * Collects effect creators, turns them into registered effects with stable ids and looks them up
 * by name or id. Creators are catalogued first; the global factory pulls the new ones on each
 * access, sorts them and registers them. Init then creates the shared tools and initialises the
 * registered effects, after which Find may be used. An effect registered after Init is initialised
 * on the spot.
 */
#include "gfx/EffectFactory.h"

#include "gfx/EffectTools.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

namespace {

std::unique_ptr<EffectFactory>& globalFactory()
{
    static std::unique_ptr<EffectFactory> factory;
    return factory;
}

// A function-local static exists from its first use, so creators can be catalogued during static
// initialisation in whatever order the files run.
std::vector<EffectFactory::Creator>& catalogue()
{
    static std::vector<EffectFactory::Creator> creators;
    return creators;
}

} // namespace

const std::vector<std::string>& EffectFactory::ListedOrder()
{
    // The draw loops index their per-effect lists by id and the render bins are sized by the
    // count, so the ids must not depend on link or static-initialisation order.
    static const std::vector<std::string> order = {
        "BumpEffect",
        "CelEffect",
        "SkinnedCelEffect",
        "CloudEffect",
        "EMBM",
        "SkinnedEMBM",
        "FlagEffect",
        "FlagBannerEffect",
        "GlassEffect",
        "SkinnedGlassEffect",
        "Ice",
        "IceConvex",
        "PowderEffect",
        "Rock",
        "ShadowEffect",
        "SkinnedShadowEffect",
        "Snow",
        "TerrainBase",
        "Wireframe",
    };
    return order;
}

// An unlisted name yields the list's size, 19, and so sorts behind the listed ones, which yield 0
// to 18.
size_t EffectFactory::OrderOf(const std::string& name)
{
    const auto& order = ListedOrder();
    return static_cast<size_t>(std::find(order.begin(), order.end(), name) - order.begin());
}

void EffectFactory::Catalogue(Creator creator)
{
    if (creator)
        catalogue().push_back(creator);
}

EffectFactory& EffectFactory::instance()
{
    auto& f = globalFactory();
    if (!f)
        f = std::make_unique<EffectFactory>(true);
    // Pulling on each access picks up creators catalogued after the factory was made.
    f->pullCatalogue();
    return *f;
}

bool EffectFactory::exists()
{
    return globalFactory() != nullptr;
}

void EffectFactory::destroy()
{
    globalFactory().reset();
}

EffectFactory::EffectFactory(bool withCatalogue) : withCatalogue_(withCatalogue) {}

EffectFactory::~EffectFactory()
{
    // The factory lets go of its effects while the tools still exist.
    byId_.clear();
    byName_.clear();
    if (initialized_)
        EffectTools::destroy();
}

void EffectFactory::pullCatalogue()
{
    if (!withCatalogue_)
        return;
    const auto& creators = catalogue();
    if (cataloguePulled_ >= creators.size())
        return;
    std::vector<RefPtr<Effect>> fresh;
    // The counter remembers how far the catalogue has been read, so no creator runs twice for this
    // factory. Sorting covers just this batch: a later batch gets higher ids even if its names are
    // listed earlier.
    for (; cataloguePulled_ < creators.size(); ++cataloguePulled_)
        fresh.emplace_back(creators[cataloguePulled_]());
    RegisterInOrder(std::move(fresh));
}

void EffectFactory::RegisterInOrder(std::vector<RefPtr<Effect>> effects)
{
    std::vector<std::pair<std::string, RefPtr<Effect>>> named;
    for (auto& e : effects)
        if (e)
            named.emplace_back(e->GetName(), e);
    // Unlisted effects share one rank and are ordered by name. Equal names keep their catalogue
    // order, so the first one is registered and the later ones are ignored.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        const size_t oa = OrderOf(a.first), ob = OrderOf(b.first);
        if (oa != ob)
            return oa < ob;
        return a.first < b.first;
    });
    for (auto& [name, e] : named)
        Register(e.get());
}

bool EffectFactory::Register(Effect* effect)
{
    QB_ASSERT(effect && "fx");
    RefPtr<Effect> hold(effect); // an ignored effect nobody else holds is deleted with this
    const std::string name = effect->GetName();
    if (byName_.count(name)) {
        logStream(LOG_WARNING) << "WARNING: Effect" << name << "already registered. Ignoring this one." << std::endl;
        return false;
    }
    if (!byName_.emplace(name, hold).second) {
        logStream(LOG_ERROR) << "fx: " << name << " effect map insertion failed!!" << std::endl;
        return false;
    }
    logStream(LOG_DEBUG) << "fx: " << name << " registered." << std::endl;
    // The id is the index the effect is about to take in byId_, so it must be read before the
    // push. Ignored effects returned earlier and leave no gap.
    effect->SetId(static_cast<int>(byId_.size()));
    byId_.push_back(effect);
    if (initialized_)
        effect->Init();
    return true;
}

bool EffectFactory::Init()
{
    pullCatalogue();
    initialized_ = true;
    // The tools come before the effects' Init, so that the effects can use them there. On a
    // repeated call the existing tools are kept and initialised effects return at once.
    EffectTools::create();
    for (auto& [name, effect] : byName_) {
        logMessage(&LOG_PROGRESS, "- fx: %s", name.c_str());
        effect->Init();
    }
    logMessage(&LOG_PROGRESS, "FX Init done!");
    return true;
}

Effect* EffectFactory::Find(const std::string& name)
{
    if (!initialized_) {
        logStream(LOG_WARNING) << "Factor not initialized!!" << std::endl;
        QB_ASSERT(initialized_ && "Effect Factory not initialized! Use fx::Init()!");
    }
    auto it = byName_.find(name);
    if (it == byName_.end()) {
        logStream(LOG_WARNING) << "Effect " << name << " not found!!!" << std::endl;
        logStream(LOG_DEBUG) << "NumOfEffects: " << byName_.size() << std::endl;
        return nullptr;
    }
    return it->second.get();
}

// An id out of range gives null; a negative int passed here converts to a huge value and is
// refused as well.
Effect* EffectFactory::GetByIndex(unsigned int id) const
{
    return id < byId_.size() && id < byName_.size() ? byId_[id] : nullptr;
}

namespace fx {

void Register(Effect* effect)
{
    EffectFactory::instance().Register(effect);
}

bool Init()
{
    return EffectFactory::instance().Init();
}

// Unlike Find, this treats an unknown name as a setup error and asserts.
Effect* Get(const std::string& name)
{
    Effect* effect = EffectFactory::instance().Find(name);
    QB_ASSERT(effect && "Effect not registered! Check if its part of the building process!");
    return effect;
}

int GetNumEffects()
{
    return EffectFactory::instance().GetNumEffects();
}

Effect* GetByIndex(unsigned int id)
{
    return EffectFactory::instance().GetByIndex(id);
}

void Shutdown()
{
    EffectFactory::destroy();
}

} // namespace fx
