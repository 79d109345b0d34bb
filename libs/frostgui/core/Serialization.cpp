/*
 * Keeps the factories in one list threaded through their own nextFactory fields, so the registry
 * allocates nothing and owns no factory.
 */
#include "frostgui/core/Serialization.h"

#include "frostgui/core/Exception.h"

namespace Frost {
namespace Core {

namespace {
// Initialised with a constant, so it is null before any global factory object in another file
// registers itself.
FactoryInterface* registryHead = nullptr;
} // namespace

void registerFactory(FactoryInterface* factory)
{
    // The toolkit's own classes come first, so a later registration of the same name wins.
    ensureBuiltinDescriptionsRegistered();
    factory->nextFactory = registryHead;
    registryHead = factory;
}

void unregisterFactory(FactoryInterface* factory)
{
    // Walks the links instead of the factories, so the head needs no special case; an unlisted
    // factory changes nothing.
    for (FactoryInterface** link = &registryHead; *link; link = &(*link)->nextFactory) {
        if (*link == factory) {
            *link = factory->nextFactory;
            return;
        }
    }
}

FactoryInterface& findFactoryByTypeName(const std::string& typeName)
{
    ensureBuiltinDescriptionsRegistered();
    FactoryInterface* factory = registryHead;
    while (factory && factory->typeName() != typeName)
        factory = factory->nextFactory;
    // Reached with null after the last entry, so the check must precede the dereference.
    FROST_ASSERT(factory != 0);
    return *factory;
}

FactoryInterface& findFactoryByClassName(const std::string& className)
{
    ensureBuiltinDescriptionsRegistered();
    FactoryInterface* factory = registryHead;
    while (factory && factory->className() != className)
        factory = factory->nextFactory;
    FROST_ASSERT(factory != 0);
    return *factory;
}

} // namespace Core
} // namespace Frost
