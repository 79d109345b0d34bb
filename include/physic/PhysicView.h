#pragma once
// The camera the physics reports to (the camera sphere's contacts and triggers) and draws its debug
// view from: the scene's camera manager, which the hub supplies while it runs; null without one.

class SceneView;

SceneView* physicsView();
// Sets where physicsView() looks (null: nowhere).
void setPhysicsViewSource(SceneView* (*source)());
