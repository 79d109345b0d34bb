/*
 * Holds the tables that connect element names in a physics file with fields of the reader's
 * classes. The ClassInfo objects enter themselves in the class registry when constructed, but
 * their member lists stay empty until registerMembers runs, which loadTree does before it reads
 * anything. The same call fills the alias table, which maps other spellings to the names the
 * reader compares with. Once filled, the tables serve later loads too.
 */
#include "physic/collada/PhysicsLibrary.h"

#include "ReaderInternal.h"
#include "physic/collada/ClassInfo.h"

namespace nxml {

namespace {

// The classes the reader knows, registered before the program's main work starts. Their member
// lists are filled by registerMembers at the first load.
ClassInfo sphereClass("Sphere");
ClassInfo boxClass("Box");
ClassInfo planeClass("Plane");
ClassInfo capsuleClass("Capsule");
ClassInfo convexClass("Convex");
ClassInfo triMeshClass("TriMesh");
ClassInfo materialClass("Material");
ClassInfo shapeClass("Shape");
ClassInfo rigidBodyClass("RigidBody");
ClassInfo placementClass("Placement");
ClassInfo jointClass("Joint");
ClassInfo sceneDescClass("SceneDesc");

// Guards the lists against a second filling, since registerMembers is called on each load and
// append would add the same rows again.
bool membersRegistered = false;

} // namespace

// Maps an alternative tag to the tag the reader knows. The table is created on first use and is
// empty until registerMembers has run.
Hash<String>& aliasTable()
{
    static Hash<String> aliases(31);
    return aliases;
}

// The returned class has no members before registerMembers. A value outside the enumeration gets
// the box class.
const ClassInfo& readerClass(ReaderClass which)
{
    switch (which) {
    case ReaderClass::Sphere:
        return sphereClass;
    case ReaderClass::Box:
        return boxClass;
    case ReaderClass::Plane:
        return planeClass;
    case ReaderClass::Capsule:
        return capsuleClass;
    case ReaderClass::Convex:
        return convexClass;
    case ReaderClass::TriMesh:
        return triMeshClass;
    case ReaderClass::Material:
        return materialClass;
    case ReaderClass::Shape:
        return shapeClass;
    case ReaderClass::RigidBody:
        return rigidBodyClass;
    case ReaderClass::Placement:
        return placementClass;
    case ReaderClass::Joint:
        return jointClass;
    case ReaderClass::SceneDesc:
        return sceneDescClass;
    }
    return boxClass;
}

void registerMembers()
{
    if (membersRegistered)
        return;
    membersRegistered = true;

    // A row ties a field to its element name and a format with one letter for each number.
    // checkedMember asserts that the format's size equals the field's: three floats make 12 bytes,
    // as a Vec3 does. Changing a field's type therefore means changing its format here.
    boxClass.members.append(QB_NXML_MEMBER(Box, size, "size", "fff"));
    sphereClass.members.append(QB_NXML_MEMBER(Sphere, radius, "radius", "f"));
    capsuleClass.members.append(QB_NXML_MEMBER(Capsule, radius, "radius", "f"));
    // The file describes a capsule by two points and a radius; the height that the builder reads
    // has no row of its own.
    capsuleClass.members.append(QB_NXML_MEMBER(Capsule, p0, "p0", "fff"));
    capsuleClass.members.append(QB_NXML_MEMBER(Capsule, p1, "p1", "fff"));
    planeClass.members.append(QB_NXML_MEMBER(Plane, normal, "normal", "fff"));
    planeClass.members.append(QB_NXML_MEMBER(Plane, d, "d", "f"));
    // For an array the format describes one element, so the vertices are read in groups of three
    // floats and the indices below one by one.
    convexClass.members.append(QB_NXML_ARRAY_MEMBER(Convex, Vec3, vertices, "vertices", "fff"));
    // Indices and faces are read, but the builder cooks the hull from the vertices alone.
    convexClass.members.append(QB_NXML_ARRAY_MEMBER(Convex, int, indices, "indices", "d"));
    convexClass.members.append(QB_NXML_ARRAY_MEMBER(Convex, int, faces, "faces", "d"));
    triMeshClass.members.append(QB_NXML_ARRAY_MEMBER(TriMesh, Vec3, vertices, "vertices", "fff"));
    triMeshClass.members.append(QB_NXML_ARRAY_MEMBER(TriMesh, Int3, triangles, "triangles", "ddd"));
    sceneDescClass.members.append(QB_NXML_MEMBER(SceneDesc, eye, "eye", "fff"));
    sceneDescClass.members.append(QB_NXML_MEMBER(SceneDesc, lookat, "lookat", "fff"));
    sceneDescClass.members.append(QB_NXML_MEMBER(SceneDesc, up, "up", "fff"));
    // createScene uses this when it has to make the scene itself.
    sceneDescClass.members.append(QB_NXML_MEMBER(SceneDesc, gravity, "gravity", "fff"));
    materialClass.members.append(QB_NXML_MEMBER(Material, restitution, "restitution", "f"));
    // findMember ignores case, so this row also matches the all-lower-case name that the alias
    // table produces.
    materialClass.members.append(QB_NXML_MEMBER(Material, staticFriction, "staticFriction", "f"));
    materialClass.members.append(QB_NXML_MEMBER(Material, dynamicFriction, "dynamicFriction", "f"));
    // A file that sets this to 0 or more picks an existing scene material, and materialIndex then
    // ignores the friction and restitution given beside it.
    materialClass.members.append(QB_NXML_MEMBER(Material, index, "index", "d"));
    shapeClass.members.append(QB_NXML_MEMBER(Shape, position, "position", "fff"));
    shapeClass.members.append(QB_NXML_MEMBER(Shape, orientation, "orientation", "ffff"));
    shapeClass.members.append(QB_NXML_MEMBER(Shape, mass, "mass", "f"));
    // Counts when the shape's mass is not positive, as buildShapeDesc then passes a mass of -1.
    shapeClass.members.append(QB_NXML_MEMBER(Shape, density, "density", "f"));
    rigidBodyClass.members.append(QB_NXML_MEMBER(RigidBody, mass, "mass", "f"));
    // Read as an integer; 0 makes bodyMassSettings leave the body out, which gives a static actor.
    rigidBodyClass.members.append(QB_NXML_MEMBER(RigidBody, dynamic, "dynamic", "d"));
    rigidBodyClass.members.append(QB_NXML_MEMBER(RigidBody, position, "position", "fff"));
    rigidBodyClass.members.append(QB_NXML_MEMBER(RigidBody, orientation, "orientation", "ffff"));
    // Nine floats for a full 3 by 3 tensor. It is used when its first element is positive;
    // otherwise the inertia follows from the shapes.
    rigidBodyClass.members.append(QB_NXML_MEMBER(RigidBody, inertia, "inertia", "fffffffff"));
    rigidBodyClass.members.append(QB_NXML_MEMBER(RigidBody, com, "com", "fff"));
    rigidBodyClass.members.append(QB_NXML_MEMBER(RigidBody, density, "density", "f"));
    // Of the three axes, createJoint uses z as the joint axis and x as its normal.
    placementClass.members.append(QB_NXML_MEMBER(Placement, x, "x", "fff"));
    placementClass.members.append(QB_NXML_MEMBER(Placement, y, "y", "fff"));
    placementClass.members.append(QB_NXML_MEMBER(Placement, z, "z", "fff"));
    placementClass.members.append(QB_NXML_MEMBER(Placement, position, "position", "fff"));
    placementClass.members.append(QB_NXML_MEMBER(Placement, orientation, "orientation", "ffff"));
    // Limits are in degrees; jointSettings clamps them to -180 and 180 and converts them to
    // radians.
    jointClass.members.append(QB_NXML_MEMBER(Joint, rotlimitmin, "rotlimitmin", "fff"));
    jointClass.members.append(QB_NXML_MEMBER(Joint, rotlimitmax, "rotlimitmax", "fff"));
    jointClass.members.append(QB_NXML_MEMBER(Joint, interpenetrate, "interpenetrate", "d"));

    // Underscore and older spellings of the same elements.
    static const char* const kAliases[][2] = {
        {"physics_material", "physicsmaterial"},
        {"static_friction", "staticfriction"},
        {"dynamic_friction", "dynamicfriction"},
        {"constraint", "joint"},
        {"rigid_constraint", "joint"},
        {"physics_environment", "physicsenvironment"},
        {"elasticity", "restitution"},
        {"offset", "position"},
        {"bodycollide", "interpenetrate"},
        {"limitmin", "rotlimitmin"},
        {"limitmax", "rotlimitmax"},
        {"rot_limit_min", "rotlimitmin"},
        {"rot_limit_max", "rotlimitmax"},
        {"rigid_body", "rigidbody"},
        {"convex_mesh", "convexmesh"},
        {"initial_linear_velocity", "linearvelocity"},
        {"linear_velocity", "linearvelocity"},
    };
    // No replacement is itself an alias in this list, so one lookup gives the final name:
    // rigid_constraint leads straight to joint. A new row should keep to that and use the
    // lower-case spelling that readLibrary compares with.
    for (const auto& a : kAliases)
        aliasTable()[String(a[0])] = String(a[1]);
}

} // namespace nxml
