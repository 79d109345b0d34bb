/*
 * Holds a replaceable function that supplies the current view, null until set.
 */
#include "physic/PhysicView.h"

namespace {
SceneView* (*g_source)() = nullptr;
} // namespace

SceneView* physicsView()
{
    return g_source ? g_source() : nullptr;
}

void setPhysicsViewSource(SceneView* (*source)())
{
    g_source = source;
}
