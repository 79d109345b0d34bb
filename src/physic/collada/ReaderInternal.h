#pragma once
// Inner workings of the physics asset reader shared by its source files.

#include "physic/collada/ClassInfo.h"
#include "physic/collada/Hash.h"
#include "physic/collada/PhysicsLibrary.h"
#include "physic/collada/XmlParse.h"

namespace nxml {

enum class ReaderClass {
    Sphere,
    Box,
    Plane,
    Capsule,
    Convex,
    TriMesh,
    Material,
    Shape,
    RigidBody,
    Placement,
    Joint,
    SceneDesc
};
const ClassInfo& readerClass(ReaderClass which);
// Written tag -> canonical tag.
Hash<String>& aliasTable();

// The id index of the document being read, built by the normalising pre-pass. Only one exists
// at a time.
class ColladaMap {
  public:
    ColladaMap();
    ~ColladaMap();
    ColladaMap(const ColladaMap&) = delete;
    ColladaMap& operator=(const ColladaMap&) = delete;

    // Normalises every element of the tree (tags, param names, aliases, attachments), enters
    // elements with an id in the index and records the transforms of nodes with an id.
    void build(XmlElement* root);
    XmlElement* find(const String& id) const { return index_.get(id); }

    static ColladaMap* current() { return current_; }

  private:
    Hash<XmlElement*> index_;
    static ColladaMap* current_;
};

// Registries of one load: objects read so far by id (generated names included) and the node
// transforms. Emptied at the end of every load, so references never reach into another file.
struct ReaderState {
    Library* library = nullptr;
    Hash<Geometry*> geometries;
    Hash<Material*> materials; // consulted, never filled: material references are read anew
    Hash<Shape*> shapes;
    Hash<RigidBody*> bodies;
    Hash<Joint*> joints;
    Hash<Transform34> nodeTransforms;
    // Depth of references being followed, so that an element referring to itself ends.
    int referenceDepth = 0;

    void clear();
};
ReaderState& readerState();

constexpr int kMaxReferenceDepth = 32;

// Follows a reference into the document's id index; false (with a message) when the chain of
// references is too long, as it is when an element refers to itself.
class ReferenceStep {
  public:
    explicit ReferenceStep(const String& id);
    ~ReferenceStep()
    {
        if (ok_)
            --readerState().referenceDepth;
    }
    bool ok() const { return ok_; }

  private:
    bool ok_;
};

// Generated names: prefix + a process-wide counter per kind that is never reset.
String generatedName(const char* prefix, int& counter);
extern int geometryCounter, materialCounter, shapeCounter, bodyCounter, jointCounter, modelCounter;
extern int bodyInstanceCounter, jointInstanceCounter;

// The library being read (a programming error outside a load).
Library& currentLibrary();
// A "float3" typed parameter into a velocity (unchanged when missing or malformed).
void loadVelocity(XmlElement* element, Vec3& velocity);

// Reference text without its leading "#"; logs warning (with the reference) when there was none.
String stripReference(const String& reference, const char* warning);

// Object readers.
Library* readLibrary(XmlElement* element);
Geometry* readGeometry(XmlElement* element);
Geometry* createGeometry(const String& kind);
Convex* readMesh(XmlElement* element);
Material* readMaterial(XmlElement* element);
Shape* readShape(XmlElement* element);
RigidBody* readRigidBody(XmlElement* element);
Joint* readJoint(XmlElement* element);
void readPlacement(XmlElement* element, Placement& placement);
Model* readModel(XmlElement* element);
Model* readEnvironment(XmlElement* element, Library* library);
void readNode(XmlElement* element, Model* model);
void readInstance(XmlElement* element, Model* model);
RigidBody* readBodyInstance(XmlElement* element);
Joint* readJointInstance(XmlElement* element);
void readAttachment(XmlElement* element, Joint* joint);
String readExtra(XmlElement* element);
String techniqueText(XmlElement* technique);

} // namespace nxml
