/*
 * Registers CloudObject with the entity factory under the name "CloudObject".
 */
#include "worldentities/CloudObject.h"

#include "entity/EntityFactory.h"

QB_REGISTER_ENTITY(CloudObject, "CloudObject")
