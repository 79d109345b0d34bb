/*
 * Works out the camera matrix once from eye and target, and on each update derives the projection
 * from the current screen size, so that a resized window keeps the picture's proportions.
 */
#include "OverviewView.h"

#include "core/GameEngine.h"

#include <GL/glew.h>

OverviewView::OverviewView(const Point3D& eye, const Point3D& target) : eye_(eye)
{
    Matrix4 view;
    view.lookAt(eye, Point3D(0.0f, 1.0f, 0.0f), target);
    camera_ = view;
    // lookAt gives the world-to-view matrix; its inverse places the camera in the world.
    camera_.invert();
}

void OverviewView::update()
{
    int w = 0, h = 0;
    GameEngine::instance()->getScreenSize(w, h);
    // A height of 0 would divide by zero, so 4:3 is used then.
    const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 4.0f / 3.0f;
    Matrix4 projection;
    projection.perspective(kFieldOfView * 3.14159265f / 180.0f, aspect, kNearPlane, kFarPlane);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
}
