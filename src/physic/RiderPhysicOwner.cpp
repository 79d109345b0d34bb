/*
 * Finds an entity's rider interface by dynamic_cast, null if it has none.
 */
#include "physic/RiderPhysicOwner.h"

#include "entity/AbstractEntity.h"

RiderPhysicOwner* RiderPhysicOwner::of(AbstractEntity* entity)
{
    return dynamic_cast<RiderPhysicOwner*>(entity);
}
