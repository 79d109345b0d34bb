#pragma once
// The whole rigid-body runtime.

#include "physic/runtime/NxActor.h"
#include "physic/runtime/NxCooking.h"
#include "physic/runtime/NxDebugRenderable.h"
#include "physic/runtime/NxFluid.h"
#include "physic/runtime/NxFoundation.h"
#include "physic/runtime/NxJoint.h"
#include "physic/runtime/NxMaterial.h"
#include "physic/runtime/NxMeshes.h"
#include "physic/runtime/NxPhysicsSDK.h"
#include "physic/runtime/NxScene.h"
#include "physic/runtime/NxShape.h"
#include "physic/runtime/NxStream.h"
#include "physic/runtime/NxUserOutputStream.h"
#include "physic/runtime/NxUserReports.h"
#include "physic/runtime/NxUtilLib.h"
