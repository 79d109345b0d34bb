#pragma once
// The shape collision groups and actor groups the physic models put their shapes and actors in.
// The engine's collision table (PhysicEngine.cpp) decides which shape groups meet; contact
// reports are asked for per pair of actor groups. Plain enums: they pass as the runtime's
// group numbers.

// Shape collision groups (0..31; groups 14 and above meet every group).
enum PhysicCollisionGroup {
    COLLISION_GROUP_GROUND = 0,       // terrain, static ground, trigger spheres; where a model sets none
    COLLISION_GROUP_BOARD = 1,        // the rider's board
    COLLISION_GROUP_CAMERA = 6,       // the camera sphere: meets only the ground and group 10
    COLLISION_GROUP_BUOY_MESH = 7,    // the solid meshes of buoys and gates
    COLLISION_GROUP_HELICOPTER = 9,   // the helicopter's body sphere
    COLLISION_GROUP_LOG = 10,         // tree logs and the boxes of the ice bridge
    COLLISION_GROUP_GHOST_BOARD = 11, // a ghost rider's board
    COLLISION_GROUP_SPRAY = 12,       // spray particles
    COLLISION_GROUP_TREE = 13,        // forest trees
};

// Actor groups (0 when a model sets none).
enum PhysicActorGroup {
    ACTOR_GROUP_NONE = 0,
    ACTOR_GROUP_GROUND = 1,  // the ground and static bumps
    ACTOR_GROUP_RIDER = 2,   // the board, the ragdoll's parts and hands, the camera sphere, the helicopter
    ACTOR_GROUP_TRIGGER = 3, // trigger spheres, buoys, static meshes, tree logs, the ice bridge
    ACTOR_GROUP_TREE = 4,    // forest trees
};
