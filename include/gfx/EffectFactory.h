#pragma once
// The registry of effects by name. Each effect class registers itself with QB_REGISTER_EFFECT in
// its own source file; the factory registers the catalogued effects in one fixed order (the
// effect ids, which draw loops use to index their per-effect lists, follow it), whichever of
// them are built in. fx::Init (from the graphics engine, once GL is up) lets every effect choose
// its technique; fx::Get hands them out by name.

#include "gfx/Effect.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <map>
#include <string>
#include <vector>

class EffectFactory {
  public:
    // The process-wide factory, created on first use (with the catalogued effects registered).
    static EffectFactory& instance();
    static bool exists();
    // Destroys the process-wide factory; every effect it alone holds goes with it.
    static void destroy();

    // withCatalogue: register the catalogued effects (the process-wide factory does); tests
    // build empty factories.
    explicit EffectFactory(bool withCatalogue);
    ~EffectFactory();
    EffectFactory(const EffectFactory&) = delete;
    EffectFactory& operator=(const EffectFactory&) = delete;

    // Registers under effect->GetName() with the next id, printing "fx: <name> registered.";
    // a taken name prints the "already registered" warning and the effect is not kept (it is
    // deleted unless the caller holds a reference). After Init the effect is initialised at
    // once. A null effect is fatal. True when registered.
    bool Register(Effect* effect);
    // Registers the effects in the fixed order (names not in it after, by name).
    void RegisterInOrder(std::vector<RefPtr<Effect>> effects);
    // Marks the factory initialised, creates EffectTools and initialises every effect in name
    // order.
    bool Init();
    bool IsInitialized() const { return initialized_; }
    // The effect of that name, or null (with two lines on standard output). Fatal before Init.
    Effect* Find(const std::string& name);
    int GetNumEffects() const { return static_cast<int>(byName_.size()); }
    // Null when the id is not below the number of effects.
    Effect* GetByIndex(unsigned int id) const;

    // The registration order of the system's effects; ids follow it.
    static const std::vector<std::string>& ListedOrder();
    // Position of a name in ListedOrder, or ListedOrder().size() for other names.
    static size_t OrderOf(const std::string& name);

    // Catalogue of effect classes, filled by QB_REGISTER_EFFECT before main runs.
    using Creator = Effect* (*)();
    static void Catalogue(Creator creator);

  private:
    void pullCatalogue();

    std::map<std::string, RefPtr<Effect>> byName_;
    bool initialized_ = false;
    std::vector<Effect*> byId_;
    bool withCatalogue_;
    size_t cataloguePulled_ = 0;
};

namespace fx {
void Register(Effect* effect);
bool Init();
// Fatal when the name is not registered.
Effect* Get(const std::string& name);
int GetNumEffects();
Effect* GetByIndex(unsigned int id);
void Shutdown();

template <class T> struct Registrar {
    Registrar()
    {
        EffectFactory::Catalogue([]() -> Effect* { return new T; });
    }
};
} // namespace fx

// In an effect's source file: QB_REGISTER_EFFECT(CelEffect)
#define QB_REGISTER_EFFECT(Class) static ::fx::Registrar<Class> qb_effect_registrar_##Class
