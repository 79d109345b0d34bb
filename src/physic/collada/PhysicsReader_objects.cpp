// Readers of the library's objects: geometries, materials, shapes, rigid bodies, joints and
// their placements, models and extra texts.

#include "ReaderInternal.h"
#include "ReaderLog.h"
#include "physic/collada/PhysicsReader.h"
#include "utils/Assert.h"

namespace nxml {

namespace {

// The first tag is the enclosing element, the second the child that no reader accepted.
const char* const kWithinWarning = "WARNING: within <%s> node found unexpected xml node <%s>\n";

// The counter is passed by reference and left alone when the element has its own id, so each kind
// of object numbers its unnamed elements separately.
String idOr(XmlElement* element, const char* prefix, int& counter)
{
    if (element->hasAttribute("id"))
        return element->attribute("id");
    return generatedName(prefix, counter);
}

// The ids come from ColladaMap::build, so the pre-pass must have run. Without a current map the
// result is null, which callers handle like an unknown id.
XmlElement* indexed(const String& id)
{
    ColladaMap* map = ColladaMap::current();
    return map ? map->find(id) : nullptr;
}

// The cast and the reader class in each case must name the same kind as g->kind(). A new geometry
// kind needs a case here as well as a branch in createGeometry.
void readGeometryMembers(XmlElement* kindElement, Geometry* g)
{
    switch (g->kind()) {
    case GeometryKind::Box:
        readMembers(kindElement, static_cast<Box*>(g), readerClass(ReaderClass::Box));
        break;
    case GeometryKind::Sphere:
        readMembers(kindElement, static_cast<Sphere*>(g), readerClass(ReaderClass::Sphere));
        break;
    case GeometryKind::Plane:
        readMembers(kindElement, static_cast<Plane*>(g), readerClass(ReaderClass::Plane));
        break;
    case GeometryKind::Capsule:
        readMembers(kindElement, static_cast<Capsule*>(g), readerClass(ReaderClass::Capsule));
        break;
    case GeometryKind::Convex:
        readMembers(kindElement, static_cast<Convex*>(g), readerClass(ReaderClass::Convex));
        break;
    case GeometryKind::TriMesh:
        readMembers(kindElement, static_cast<TriMesh*>(g), readerClass(ReaderClass::TriMesh));
        break;
    }
}

// A friction value: "float2" requested (the value and its anisotropic counterpart); without a
// type attribute or a float2 child, read again with "float" requested.
void loadFriction(XmlElement* element, float& value, float& anisotropic)
{
    // The array starts from the present values, so a component that neither load writes goes back
    // unchanged.
    float v[2] = {value, anisotropic};
    if (!LoadParam(element, v, 2, "float2") && !element->hasAttribute("type") && !element->firstChild("float2"))
        LoadParam(element, v, 1, "float");
    value = v[0];
    anisotropic = v[1];
}

} // namespace

// Returns null for an unknown kind and leaves the message to the caller. The mesh and convexmesh
// tags are absent because readGeometry sends them to readMesh.
Geometry* createGeometry(const String& kind)
{
    if (kind.equalsIgnoreCase("box"))
        return currentLibrary().make<Box>();
    if (kind.equalsIgnoreCase("sphere"))
        return currentLibrary().make<Sphere>();
    if (kind.equalsIgnoreCase("plane"))
        return currentLibrary().make<Plane>();
    if (kind.equalsIgnoreCase("capsule"))
        return currentLibrary().make<Capsule>();
    if (kind.equalsIgnoreCase("convex"))
        return currentLibrary().make<Convex>();
    if (kind.equalsIgnoreCase("trimesh"))
        return currentLibrary().make<TriMesh>();
    return nullptr;
}

// Follows a url or reads the single child that gives the kind. The result may be shared: two
// shapes with the same url can hold the same Geometry, so a change made through one shape is seen
// by the other.
Geometry* readGeometry(XmlElement* element)
{
    ReaderState& state = readerState();
    if (element->hasAttribute("url")) {
        String ref = stripReference(element->attribute("url"),
                                    "Warn: intra file geometry references must begin with '#' in %s\n");
        if (Geometry* known = state.geometries.get(ref))
            return known;
        if (XmlElement* target = indexed(ref)) {
            ReferenceStep step(ref);
            // The target may itself carry a url, in which case the recursive call follows the
            // chain one more step. Once read, the geometry is registered under its own id, and
            // later references take the branch above.
            return step.ok() ? readGeometry(target) : nullptr;
        }
        readerLog(LOG_ERROR, "ERROR: unable to find geometry %s\n", ref.c_str());
        return nullptr;
    }

    // Zero children and two children are both rejected, since the child's tag alone decides the
    // kind.
    if (element->children.count() != 1) {
        readerLog(LOG_ERROR, "ERROR: <geometry> expects exactly one child \n");
        return nullptr;
    }
    XmlElement* kindElement = element->children[0];
    Geometry* g = nullptr;
    if (kindElement->tag == "mesh" || kindElement->tag == "convexmesh") {
        g = readMesh(kindElement);
    } else {
        g = createGeometry(kindElement->tag);
        if (!g) {
            readerLog(LOG_ERROR, "ERROR: unknown geometry type <%s> \n", kindElement->tag.c_str());
            return nullptr;
        }
        readGeometryMembers(kindElement, g);
    }
    // Only readMesh can bring a null this far; it has already logged the error, and returning here
    // keeps a null out of the table.
    if (!g)
        return nullptr;
    g->id = idOr(element, "__geometry", geometryCounter);
    state.geometries[g->id] = g;
    return g;
}

// Follows the chain from vertices to input to source to float_array, where source is found by id
// through the index. Any broken link leaves the later pointers null, so a single check reports
// them all. Both mesh tags produce a Convex; only the points are read, no faces.
Convex* readMesh(XmlElement* element)
{
    XmlElement* vertices = element->firstChild("vertices");
    XmlElement* input = vertices ? vertices->firstChild("input") : nullptr;
    XmlElement* source = input ? indexed(stripReference(input->attribute("source"), nullptr)) : nullptr;
    XmlElement* floats = source ? source->firstChild("float_array") : nullptr;
    if (!floats) {
        readerLog(LOG_ERROR, "ERROR: <%s> lacks its vertices, input or float_array\n", element->tag.c_str());
        return nullptr;
    }
    int count = floats->attribute("count").asInt();
    // The count attribute gives single floats, and a point takes three: 24 gives 8 points, 25 also
    // gives 8 with the remainder dropped, and zero or a negative count gives none.
    int points = count > 0 ? count / 3 : 0;
    const char* error = nullptr;
    void* block = parseTypedData(floats->text.c_str(), points, "fff", nullptr, &error);
    if (error) {
        readerLog(LOG_ERROR, "ERROR: malformed value in <%s>: %s\n", floats->tag.c_str(), error);
        return nullptr;
    }
    // The object is made only after the data has parsed, so malformed text adds no empty Convex to
    // the library.
    Convex* convex = currentLibrary().make<Convex>();
    // A null block is paired with a count of zero, so the vertex list never claims points it has
    // no storage for.
    convex->vertices.adopt(block, block ? points : 0);
    return convex;
}

// The material made here is not entered in state.materials, unlike a geometry in its table. Two
// urls resolved through the index therefore give two objects, and collectMaterials, which compares
// pointers, lists both.
Material* readMaterial(XmlElement* element)
{
    ReaderState& state = readerState();
    if (element->hasAttribute("url")) {
        // Every reference reads its own copy of the referenced element.
        String ref = stripReference(element->attribute("url"), nullptr);
        if (Material* known = state.materials.get(ref))
            return known;
        if (XmlElement* target = indexed(ref)) {
            ReferenceStep step(ref);
            return step.ok() ? readMaterial(target) : nullptr;
        }
        readerLog(LOG_ERROR, "ERROR: unable to find material %s\n", ref.c_str());
        return nullptr;
    }

    Material* m = currentLibrary().make<Material>();
    m->id = idOr(element, "__material", materialCounter);
    // A technique child takes over completely: its three known parameters are read, others are
    // passed over without a message, and the member table used in the other branch is not
    // consulted.
    if (XmlElement* technique = element->firstChild("technique")) {
        for (int i = 0; i < technique->children.count(); ++i) {
            XmlElement* param = technique->children[i];
            if (param->tag == "staticfriction")
                loadFriction(param, m->staticFriction, m->staticFrictionV);
            else if (param->tag == "dynamicfriction")
                loadFriction(param, m->dynamicFriction, m->dynamicFrictionV);
            else if (param->tag == "restitution")
                LoadParam(param, &m->restitution, 1, "float");
        }
    } else {
        readMembers(element, m, readerClass(ReaderClass::Material));
    }
    return m;
}

// Children are offered to the member table first, then to the named tags, then to applyTransform,
// and whatever is left draws a warning. Transforms act on the shape's pose in document order, so
// swapping two of them can change the result.
Shape* readShape(XmlElement* element)
{
    Shape* shape = currentLibrary().make<Shape>();
    shape->id = idOr(element, "shape_", shapeCounter);
    // Registration comes before the children are read; a later shape with the same id takes over
    // the table entry.
    readerState().shapes[shape->id] = shape;

    for (int i = 0; i < element->children.count(); ++i) {
        XmlElement* child = element->children[i];
        if (readMember(child, shape, readerClass(ReaderClass::Shape)))
            continue;
        const String& tag = child->tag;
        if (tag == "geometry") {
            Geometry* g = readGeometry(child);
            // The geometry has been read by this point, so even one that is dropped here stays
            // registered and can be referenced by its id. A failed read returns null and doesn't
            // count as the first.
            if (g && shape->geometry)
                readerLog(LOG_WARNING, "WARNING: shape %s has more than one <geometry>, the first is kept\n",
                          shape->id.c_str());
            else if (g)
                shape->geometry = g;
        } else if (tag == "physicsmaterial") {
            Material* m = readMaterial(child);
            if (m && shape->material)
                readerLog(LOG_WARNING, "WARNING: shape %s has more than one <physicsmaterial>, the first is kept\n",
                          shape->id.c_str());
            else if (m)
                shape->material = m;
        } else if (applyTransform(child, shape->position, shape->orientation)) {
        } else if (tag == "shape") {
            // The nested shape's pose stays relative to this shape until flattenShapes combines
            // the two and moves it into the body's list.
            shape->nested.append(readShape(child));
        } else {
            readerLog(LOG_WARNING, kWithinWarning, element->tag.c_str(), tag.c_str());
        }
    }
    return shape;
}

// Always returns a body, even when all its children are rejected. It is registered before its
// children are read, and a later body with the same id replaces it in the table.
RigidBody* readRigidBody(XmlElement* element)
{
    RigidBody* body = currentLibrary().make<RigidBody>();
    body->id = idOr(element, "__rigidbody", bodyCounter);
    readerState().bodies[body->id] = body;

    for (int i = 0; i < element->children.count(); ++i) {
        XmlElement* child = element->children[i];
        if (readMember(child, body, readerClass(ReaderClass::RigidBody)))
            continue;
        const String& tag = child->tag;
        if (tag == "shape") {
            body->shapes.append(readShape(child));
        } else if (tag == "geometry") {
            if (Geometry* g = readGeometry(child)) {
                // A geometry placed directly in the body gets a shape of its own, because bodies
                // hold shapes only. This shape keeps its default pose and is not entered in the
                // shapes table, so nothing can refer to it by id.
                Shape* shape = currentLibrary().make<Shape>();
                shape->id = "";
                shape->geometry = g;
                body->shapes.append(shape);
            }
        } else if (tag == "linearvelocity") {
            loadVelocity(child, body->linearVelocity);
        } else if (tag == "angularvelocity") {
            loadVelocity(child, body->angularVelocity);
        } else if (!applyTransform(child, body->position, body->orientation)) {
            readerLog(LOG_WARNING, kWithinWarning, element->tag.c_str(), tag.c_str());
        }
    }
    return body;
}

// Unlike readAttachment, this fills the placement it is given and leaves the body reference to
// readJoint.
void readPlacement(XmlElement* element, Placement& placement)
{
    for (int i = 0; i < element->children.count(); ++i)
        applyTransform(element->children[i], placement.position, placement.orientation);
    readMembers(element, &placement, readerClass(ReaderClass::Placement));
    // A w of exactly 1 means no rotation was given, so the axes the placement holds by now are
    // kept. With a rotation, say a quarter turn where w is about 0.707, the matrix rows replace
    // all three axes.
    if (placement.orientation.w != 1.0f) {
        Mat33 m = toMatrix(placement.orientation);
        placement.x = row(m, 0);
        placement.y = row(m, 1);
        placement.z = row(m, 2);
    }
    placement.frame = element->attribute("frame");
    // Set even if the element was empty: an empty placement still counts as given, so readJoint
    // refuses a second one and completeJointPlacements does not derive it.
    placement.specified = 1;
}

// Placements are read in the loop, but the bodies are resolved only afterwards, once it is settled
// which reference applies to each side.
Joint* readJoint(XmlElement* element)
{
    Joint* joint = currentLibrary().make<Joint>();
    joint->name = idOr(element, "__joint", jointCounter);
    readerState().joints[joint->name] = joint;

    String childRef, parentRef;
    for (int i = 0; i < element->children.count(); ++i) {
        XmlElement* child = element->children[i];
        if (readMember(child, joint, readerClass(ReaderClass::Joint)))
            continue;
        const String& tag = child->tag;
        bool isChild = tag == "childplacement";
        if (isChild || tag == "parentplacement") {
            Placement& placement = isChild ? joint->childPlacement : joint->parentPlacement;
            // Each side accepts one placement. The check must come before readPlacement, which
            // would otherwise apply the second element's transforms on top of the first's.
            if (placement.specified) {
                readerLog(LOG_WARNING, "WARNING: joint %s has a second <%s>, ignored\n", joint->name.c_str(),
                          tag.c_str());
                continue;
            }
            readPlacement(child, placement);
            (isChild ? childRef : parentRef) = child->attribute("body");
        } else if (tag == "spring" || tag == "enabled") {
            // accepted, not used
        } else {
            readerLog(LOG_WARNING, kWithinWarning, element->tag.c_str(), tag.c_str());
        }
    }

    // A child or parent attribute on the joint wins over the body attribute of the matching
    // placement.
    if (element->hasAttribute("child"))
        childRef = element->attribute("child");
    if (element->hasAttribute("parent"))
        parentRef = element->attribute("parent");
    if (!childRef.isEmpty()) {
        String ref = stripReference(childRef, nullptr);
        // Only bodies already read are found, as nothing is read on the spot here. A body that
        // comes after the joint in the model gives the warning and a null side; an empty reference
        // gives null without a message.
        joint->child = readerState().bodies.get(ref);
        if (!joint->child)
            readerLog(LOG_WARNING, "WARNING: cant find child  rigidbody %s for joint %s \n", ref.c_str(),
                      joint->name.c_str());
    }
    if (!parentRef.isEmpty()) {
        String ref = stripReference(parentRef, nullptr);
        joint->parent = readerState().bodies.get(ref);
        if (!joint->parent)
            readerLog(LOG_WARNING, "WARNING: cant find parent rigidbody %s for joint %s \n", ref.c_str(),
                      joint->name.c_str());
    }
    return joint;
}

// Children are read in document order, which is why bodies should precede the joints that name
// them.
Model* readModel(XmlElement* element)
{
    Model* model = currentLibrary().make<Model>();
    model->name = idOr(element, "__model", modelCounter);
    for (int i = 0; i < element->children.count(); ++i) {
        XmlElement* child = element->children[i];
        if (child->tag == "rigidbody")
            model->bodies.append(readRigidBody(child));
        else if (child->tag == "joint")
            model->joints.append(readJoint(child));
        else
            readerLog(LOG_WARNING, kWithinWarning, element->tag.c_str(), child->tag.c_str());
    }
    return model;
}

// The profile is matched by prefix, so any profile beginning with NXFLUID is accepted. Other
// techniques give a warning and an empty string.
String techniqueText(XmlElement* technique)
{
    if (technique->attribute("profile").startsWith("NXFLUID"))
        return technique->text;
    readerLog(LOG_WARNING, "WARNING: technique missing profile<%s>\n", technique->tag.c_str());
    return String("");
}

// Joins the technique texts, each preceded by two line breaks, including the first: texts a and b
// give two breaks, a, two breaks, b. A technique with a different profile still adds its two
// breaks.
String readExtra(XmlElement* element)
{
    String text("");
    for (int i = 0; i < element->children.count(); ++i) {
        XmlElement* child = element->children[i];
        if (child->tag != "technique")
            continue;
        // The result is built in a separate string because text is itself an argument of the
        // format and must stay intact while it is being read.
        String joined;
        joined.format("%s\n\n%s", text.c_str(), techniqueText(child).c_str());
        text = joined;
    }
    return text;
}

} // namespace nxml
