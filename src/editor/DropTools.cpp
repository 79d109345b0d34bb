/*
 * Sets up the editor's pointer-driven drop tools and registers them with the entity factory. The
 * shared base class logs its life cycle and loads the decals in Init, while the derived
 * constructors only hand it their class name.
 */
#include "editor/DropTools.h"

#include "utils/Log.h"

#include "entity/EntityFactory.h"
#include "gfx/Texture.h"
#include "services/ResourceEngine.h"

#include <cstdio>
#include <string>

namespace {

// Without a resource engine (or a picture) the tool simply has no decal.
Texture* loadTexture(const char* name)
{
    // A resource that is not a Texture also ends as null through the cast.
    ResourceEngine* engine = ResourceEngine::instance();
    return engine ? dynamic_cast<Texture*>(engine->getResourceWithArgs(name, 0, 1, std::string())) : nullptr;
}

} // namespace

// Only the pointer is kept, so the name must outlive the tool; the string literals passed below
// do.
PointerDropTool::PointerDropTool(const char* className) : className_(className)
{
    logOutput(LOG_DEBUG, "%s: Constructor:%s\n", className_, getName().c_str());
}

PointerDropTool::~PointerDropTool()
{
    dropTexture_ = nullptr;
    noDropTexture_ = nullptr;
    markerTexture_ = nullptr;
}

// The arguments are ignored. Decals are loaded here and not in the constructor, so a tool has none
// until Init has run.
void PointerDropTool::Init(const char*, float, float, float)
{
    logOutput(LOG_DEBUG, "%s::Init\n", className_);
    noDropTexture_ = loadTexture(kNoDropTexture);
    dropTexture_ = loadTexture(kDropTexture);
}

EntityDropBonus::EntityDropBonus() : PointerDropTool("EntityDropBonus") {}

EntityDropBox::EntityDropBox() : PointerDropTool("EntityDropBox") {}

EntityDropCone::EntityDropCone() : PointerDropTool("EntityDropCone") {}

DropBuoyEntity::DropBuoyEntity() : PointerDropTool("DropBuoyEntity") {}

// These names are the keys that DropGuard::init passes to the factory; changing one here alone
// would make its creation fail.
QB_REGISTER_ENTITY(EntityDropBonus, "DropBonus")
QB_REGISTER_ENTITY(EntityDropBox, "DropBox")
QB_REGISTER_ENTITY(DropBuoyEntity, "DropBuoy")
QB_REGISTER_ENTITY(EntityDropCone, "DropCone")
QB_REGISTER_ENTITY(EntityDropMultiShape, "DropMultiShape")
