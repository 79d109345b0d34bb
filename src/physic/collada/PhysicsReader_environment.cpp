// Physics environments: instances of bodies and joints placed at transform nodes.

#include "ReaderInternal.h"
#include "ReaderLog.h"
#include "physic/collada/PhysicsReader.h"
#include "utils/Assert.h"

namespace nxml {

namespace {

// The object registered under id, or else the element of that id read on the spot.
template <class T> T* referenced(Hash<T*>& table, const String& id, T* (*read)(XmlElement*))
{
    // The table comes first, so an element already read yields the existing object and is not read
    // twice; the index is consulted only for ids not met so far, which lets a reference point
    // forward in the file.
    if (T* known = table.get(id))
        return known;
    ColladaMap* map = ColladaMap::current();
    XmlElement* target = map ? map->find(id) : nullptr;
    if (!target)
        return nullptr;
    // The step stays in scope while the target is read, so it covers any references followed
    // inside that read. When ok() is false the target is not read, and the caller sees null, the
    // same result as for an unknown id.
    ReferenceStep step(id);
    return step.ok() ? read(target) : nullptr;
}

} // namespace

// The model takes its bodies and joints from the nodes, while gravity goes into the scene
// description of the library passed in, not into the model.
Model* readEnvironment(XmlElement* element, Library* lib)
{
    Model* model = currentLibrary().make<Model>();
    model->name = element->hasAttribute("id") ? element->attribute("id") : generatedName("__model", modelCounter);
    for (int i = 0; i < element->children.count(); ++i) {
        XmlElement* child = element->children[i];
        if (child->tag == "node") {
            readNode(child, model);
        } else if (child->tag == "gravity") {
            loadVelocity(child, lib->sceneDesc.gravity);
        }
        // timestep and anything else: not used
    }
    return model;
}

// Only direct instance children are read. The node's transform is not applied here:
// ColladaMap::build has already accumulated it into nodeTransforms, where readBodyInstance looks
// it up by target.
void readNode(XmlElement* element, Model* model)
{
    for (int i = 0; i < element->children.count(); ++i)
        if (element->children[i]->tag == "instance")
            readInstance(element->children[i], model);
}

void readInstance(XmlElement* element, Model* model)
{
    // Document order matters: readAttachment finds bodies by table lookup alone, so a body
    // instance must be read before the joint instance that names it.
    for (int i = 0; i < element->children.count(); ++i) {
        XmlElement* child = element->children[i];
        if (child->tag == "rigidbody") {
            if (RigidBody* body = readBodyInstance(child))
                model->bodies.append(body);
        } else if (child->tag == "joint") {
            if (Joint* joint = readJointInstance(child))
                model->joints.append(joint);
        }
    }
}

// With a url the result is a renamed copy of the referenced body, otherwise a body read from this
// element itself. Null is returned only when the reference can't be resolved.
RigidBody* readBodyInstance(XmlElement* element)
{
    ReaderState& state = readerState();
    RigidBody* body = nullptr;
    if (element->hasAttribute("url")) {
        String ref = stripReference(element->attribute("url"),
                                    "Warn: intra file rigidbody references must begin with '#' in %s\n");
        RigidBody* source = referenced(state.bodies, ref, &readRigidBody);
        if (!source) {
            readerLog(LOG_ERROR, "ERROR: unable to find rigidbody %s\n", ref.c_str());
            return nullptr;
        }
        // The copy shares its Shape objects with the source; flattenShapes and alignCapsules keep
        // flags on the shape for that reason.
        body = currentLibrary().make<RigidBody>(*source);
        body->actor = nullptr;
        String suffix;
        // One counter serves all sources: with it at 3, an instance of crate becomes
        // crate_instance3 and a following instance of ball becomes ball_instance4.
        suffix.format("_instance%d", bodyInstanceCounter++);
        body->id = source->id + suffix;
        for (int i = 0; i < element->children.count(); ++i) {
            XmlElement* child = element->children[i];
            if (child->tag == "linearvelocity")
                loadVelocity(child, body->linearVelocity);
            else if (child->tag == "angularvelocity")
                loadVelocity(child, body->angularVelocity);
        }
    } else {
        body = readRigidBody(element);
    }

    if (element->hasAttribute("target")) {
        String target = stripReference(element->attribute("target"),
                                       "Warn: intra file target references must begin with '#' in %s\n");
        // The node's accumulated pose replaces the body's own pose and is not combined with it. An
        // unknown target leaves the pose as copied or read.
        if (const Transform34* node = state.nodeTransforms.find(target)) {
            body->position = node->translation;
            body->orientation = fromMatrix(node->rotation);
        }
    }
    // The instance is entered under the element's id so that attachments can name it, though
    // body->id keeps the suffixed name.
    if (element->hasAttribute("id"))
        state.bodies[element->attribute("id")] = body;
    return body;
}

// This works like readBodyInstance: copy and rename a referenced joint, or read an inline one,
// then apply the placements given on the instance.
Joint* readJointInstance(XmlElement* element)
{
    ReaderState& state = readerState();
    Joint* joint = nullptr;
    if (element->hasAttribute("url")) {
        String ref = stripReference(element->attribute("url"), nullptr);
        Joint* source = referenced(state.joints, ref, &readJoint);
        if (!source) {
            readerLog(LOG_ERROR, "ERROR: unable to find joint %s\n", ref.c_str());
            return nullptr;
        }
        joint = currentLibrary().make<Joint>(*source);
        joint->created = nullptr;
        String suffix;
        suffix.format("_instance%d", jointInstanceCounter++);
        joint->name = source->name + suffix;
    } else {
        joint = readJoint(element);
    }

    // A side without a placement element keeps the body and placement it already had, so an
    // instance can redirect just one end of the copied joint.
    for (int i = 0; i < element->children.count(); ++i) {
        XmlElement* child = element->children[i];
        if (child->tag == "parentplacement" || child->tag == "childplacement")
            readAttachment(child, joint);
    }
    if (element->hasAttribute("id"))
        state.joints[element->attribute("id")] = joint;
    return joint;
}

// This replaces one whole side of the joint, body and placement together. Starting from a fresh
// Placement means nothing of the source joint's placement on that side survives.
void readAttachment(XmlElement* element, Joint* joint)
{
    bool isChild = element->tag == "childplacement";
    RigidBody* body = nullptr;
    if (element->hasAttribute("body")) {
        String ref = stripReference(element->attribute("body"),
                                    "Warn: intra file attachment body references must begin with '#' in %s\n");
        // A missing body attribute or an unknown id leaves the body null. derivePlacement applies
        // no body transform for a null body, so that side's placement then counts as being in
        // world space.
        body = readerState().bodies.get(ref);
    }
    Placement placement;
    for (int i = 0; i < element->children.count(); ++i)
        applyTransform(element->children[i], placement.position, placement.orientation);
    Mat33 m = toMatrix(placement.orientation);
    placement.x = row(m, 0);
    placement.y = row(m, 1);
    placement.z = row(m, 2);
    placement.frame = isChild ? "child" : "parent";
    // This mark stops completeJointPlacements from deriving this side from the other one.
    placement.specified = 1;
    if (isChild) {
        joint->child = body;
        joint->childPlacement = placement;
    } else {
        joint->parent = body;
        joint->parentPlacement = placement;
    }
}

} // namespace nxml
