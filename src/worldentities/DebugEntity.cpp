/*
 * Draws one wireframe box and a list of coloured spheres in world coordinates. addShape and
 * clearShapes edit the list, and Render walks it between pushWorldView and the matching
 * glPopMatrix. Each Shape owns its GLU quadric and frees it on destruction, so emptying the list
 * releases the quadrics too.
 */
#include "worldentities/DebugEntity.h"

#include "utils/Log.h"

#include "DebugBox.h"
#include "entity/EntityFactory.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <GL/glu.h>

#include <cstdio>

QB_REGISTER_ENTITY(DebugEntity, "DebugEntity")

DebugEntity::Shape::~Shape()
{
    if (quadric)
        gluDeleteQuadric(static_cast<GLUquadric*>(quadric));
}

DebugEntity::DebugEntity() = default;

DebugEntity::~DebugEntity()
{
    shapes_.clear();
}

void DebugEntity::Init(const char*, float x, float y, float z)
{
    logOutput(LOG_DEBUG, "DebugEntity::Init\n");
    boxPosition_.set(x, y, z);
}

void DebugEntity::clearShapes()
{
    busy_ = 1;
    shapes_.clear();
    busy_ = 0;
}

void DebugEntity::addShape(ShapeDesc desc)
{
    busy_ = 1;
    auto shape = std::make_unique<Shape>();
    shape->desc = std::move(desc);
    // The quadric holds no GL object, so making it here needs no context.
    shape->quadric = gluNewQuadric();
    shapes_.push_back(std::move(shape));
    busy_ = 0;
}

void DebugEntity::FrameMove()
{
    QB_PROFILE("DebugEntity_FrameMove");
}

void DebugEntity::Render()
{
    QB_PROFILE("DebugEntity_Render");
    if (!isDrawing())
        return;
    glLineWidth(5.0f);
    // On false no matrix was pushed, so leaving here without glPopMatrix keeps the stack balanced.
    if (!entitydraw::pushWorldView())
        return;
    glLineWidth(1.0f);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT, GL_FILL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    // The box goes first; drawDebugBox leaves the polygon mode at filled, so the spheres below
    // come out solid.
    entitydraw::drawDebugBox(boxPosition_, boxSize_, boxRotation_);
    for (const auto& s : shapes_) {
        const ShapeDesc& d = s->desc;
        glPushMatrix();
        glColor3fv(d.colour);
        glTranslatef(d.position.x, d.position.y, d.position.z);
        // The angles are used with their own sign here, whereas drawDebugBox negates its angles.
        glRotatef(d.rotation.x, 1.0f, 0.0f, 0.0f);
        glRotatef(d.rotation.y, 0.0f, 1.0f, 0.0f);
        glRotatef(d.rotation.z, 0.0f, 0.0f, 1.0f);
        glScalef(d.scale.x, d.scale.y, d.scale.z);
        // Four slices and four stacks give a coarse ball, which the scale above can stretch into
        // an ellipsoid.
        gluSphere(static_cast<GLUquadric*>(s->quadric), kSphereRadius, 4, 4);
        glPopMatrix();
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DEPTH_TEST);
    // Undoes the push made by pushWorldView.
    glPopMatrix();
}
