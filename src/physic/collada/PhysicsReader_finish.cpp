// Post-processing of the models read: nested shapes, joint placements, capsules, materials.

#include "ReaderInternal.h"
#include "ReaderLog.h"
#include "physic/collada/PhysicsReader.h"

namespace nxml {

void finishModels(Library* library)
{
    for (int m = 0; m < library->models.count(); ++m) {
        Model* model = library->models[m];
        for (int i = 0; i < model->bodies.count(); ++i)
            flattenShapes(model->bodies[i]);
        for (int i = 0; i < model->joints.count(); ++i)
            completeJointPlacements(model->joints[i]);
        for (int i = 0; i < model->bodies.count(); ++i)
            alignCapsules(model->bodies[i]);
        collectMaterials(library, model);
    }
}

void flattenShapes(RigidBody* body)
{
    // The list grows while it is walked: a nested shape is appended and flattened in its turn.
    // A shape remembers what it gave up, so that an instance sharing it receives the same
    // shapes as the body it copies.
    for (int i = 0; i < body->shapes.count(); ++i) {
        Shape* shape = body->shapes[i];
        if (!shape->flattened) {
            shape->flattened = true;
            while (shape->nested.count() > 0) {
                Shape* n = shape->nested.last();
                shape->nested.removeLast();
                n->position = shape->position + rotate(shape->orientation, n->position);
                n->orientation = shape->orientation * n->orientation;
                shape->flattenedOut.append(n);
            }
        }
        for (int k = 0; k < shape->flattenedOut.count(); ++k)
            body->shapes.append(shape->flattenedOut[k]);
    }
    for (int i = body->shapes.count() - 1; i >= 0; --i) {
        if (body->shapes[i]->geometry)
            continue;
        readerLog(LOG_ERROR, "ERROR: shape %s of rigidbody %s has no geometry and is left out\n",
                  body->shapes[i]->id.c_str(), body->id.c_str());
        body->shapes.removeAt(i);
    }
}

void transformPlacement(Placement& placement, const Vec3& p, const Quat& q)
{
    placement.x = rotate(q, placement.x);
    placement.y = rotate(q, placement.y);
    placement.z = rotate(q, placement.z);
    placement.position = p + rotate(q, placement.position);
}

namespace {

// Into the frame of a body at (p, q): the inverse of transformPlacement.
void untransformPlacement(Placement& placement, const Vec3& p, const Quat& q)
{
    Quat inverse = conjugate(q);
    placement.x = rotate(inverse, placement.x);
    placement.y = rotate(inverse, placement.y);
    placement.z = rotate(inverse, placement.z);
    placement.position = rotate(inverse, placement.position - p);
}

// The placement of one side expressed in the other side's body frame, through world space.
Placement derivePlacement(const Placement& known, const RigidBody* knownBody, const RigidBody* otherBody,
                          const char* label)
{
    Placement derived = known;
    if (knownBody)
        transformPlacement(derived, knownBody->position, knownBody->orientation);
    if (otherBody)
        untransformPlacement(derived, otherBody->position, otherBody->orientation);
    derived.frame = label;
    derived.specified = 1;
    return derived;
}

} // namespace

void completeJointPlacements(Joint* joint)
{
    if (!joint->parentPlacement.specified && !joint->childPlacement.specified) {
        readerLog(LOG_WARNING, "WARNING: found joint %s without placement specified\n", joint->name.c_str());
        return;
    }
    if (!joint->childPlacement.specified)
        joint->childPlacement = derivePlacement(joint->parentPlacement, joint->parent, joint->child, "child");
    else if (!joint->parentPlacement.specified)
        joint->parentPlacement = derivePlacement(joint->childPlacement, joint->child, joint->parent, "parent");

    // A static body holds nothing: that side holds on to the world, at the same place.
    if (joint->parent && !joint->parent->dynamic) {
        transformPlacement(joint->parentPlacement, joint->parent->position, joint->parent->orientation);
        joint->parent = nullptr;
    }
    if (joint->child && !joint->child->dynamic) {
        transformPlacement(joint->childPlacement, joint->child->position, joint->child->orientation);
        joint->child = nullptr;
    }
}

void alignCapsules(RigidBody* body)
{
    for (int i = 0; i < body->shapes.count(); ++i) {
        Shape* shape = body->shapes[i];
        if (!shape->geometry || shape->geometry->kind() != GeometryKind::Capsule || shape->capsuleAligned)
            continue;
        Capsule* capsule = static_cast<Capsule*>(shape->geometry);
        if (!capsule->aligned) {
            // The points are changed once; every shape using the capsule takes the same
            // correction into its own pose.
            Vec3 m = (capsule->p0 + capsule->p1) * 0.5f;
            capsule->p0 = capsule->p0 - m;
            capsule->p1 = capsule->p1 - m;
            Quat r;
            Vec3 d = capsule->p1 - capsule->p0;
            if (!(d == Vec3{})) {
                r = shortestArc(d, vec3(0, 1, 0));
                capsule->p0 = rotate(r, capsule->p0);
                capsule->p1 = rotate(r, capsule->p1);
                capsule->height = capsule->p1.y - capsule->p0.y;
            }
            capsule->aligned = true;
            capsule->alignOffset = m;
            capsule->alignRotation = r;
        }
        shape->position = shape->position + rotate(shape->orientation, capsule->alignOffset);
        shape->orientation = shape->orientation * conjugate(capsule->alignRotation);
        shape->capsuleAligned = true;
    }
}

void collectMaterials(Library* library, Model* model)
{
    for (int b = 0; b < model->bodies.count(); ++b) {
        RigidBody* body = model->bodies[b];
        for (int s = 0; s < body->shapes.count(); ++s) {
            Material* m = body->shapes[s]->material;
            if (m && library->materials.indexOf(m) < 0)
                library->materials.append(m);
        }
    }
}

} // namespace nxml
