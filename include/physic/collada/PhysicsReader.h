#pragma once
// The physics asset reader: turns a physics asset file (".pml", a subset of COLLADA physics) into
// an nxml::Library. It parses the file, normalises the element tree (case, aliases, param names,
// attachments, node transforms), reads the library element into objects and post-processes the
// models (nested shapes flattened, joint placements completed, capsules aligned, materials
// collected). Problems in the file are logged and the load goes on; the affected object lacks
// the missing part.
//
// The reader keeps its registries in process-wide state: one load at a time, on one thread.

#include "physic/collada/PhysicsLibrary.h"
#include "physic/collada/XmlParse.h"

namespace nxml {

// The library of the file at path (or path + ".xml"); null when the file cannot be opened or
// is not well-formed XML. The caller owns the result.
Library* loadLibrary(const char* path);
// The same, under the name the resource loader of physics assets uses.
inline Library* loadPhysicsCollection(const char* path)
{
    return loadLibrary(path);
}
// The library of a text held in memory; name labels messages.
Library* loadLibraryFromText(const char* text, const char* name);

// The tag an element is read under: lower-cased, then mapped through the alias table of
// underscore and older spellings ("rigid_body" -> "rigidbody", "limitmin" -> "rotlimitmin").
String canonicalTag(const String& written);

// Reads a typed parameter into dest (room for destCount floats). The declared format is the
// element's "type" attribute with the element's own text as value; without one, the requested
// format, with the text of the element's first child of that tag. Formats: "float", "float2",
// "float3". False (dest unchanged) when the value is missing, of another format, malformed or
// longer than dest.
bool LoadParam(XmlElement* element, float* dest, int destCount, const char* requested);

// Applies a "translate" (adds three numbers to position) or "rotate" (axis x y z and an angle in
// degrees, multiplied on the right of orientation) element; false for any other tag.
bool applyTransform(XmlElement* element, Vec3& position, Quat& orientation);

// Post-processing of every model of a library, in four rounds (see the functions below).
void finishModels(Library* library);
// Moves nested shapes into the body's shape list with their poses made body-relative; shapes
// left without a geometry are dropped with a message.
void flattenShapes(RigidBody* body);
// Derives a missing placement from the other one and attaches the sides of static bodies to the
// world. A joint without any placement is reported and left as it is.
void completeJointPlacements(Joint* joint);
// Centres each capsule on its shape and turns it to run along the shape's y axis.
void alignCapsules(RigidBody* body);
// Appends the shape materials not yet in the library's list.
void collectMaterials(Library* library, Model* model);
// Axes turned by q; position := p + q(position). The placement's orientation is kept.
void transformPlacement(Placement& placement, const Vec3& p, const Quat& q);

} // namespace nxml
