// Loading a physics asset file: parse, normalise, read the library element, post-process.

#include "physic/collada/PhysicsReader.h"

#include "ReaderInternal.h"
#include "ReaderLog.h"
#include "utils/Assert.h"

#include <exception>
#include <memory>

namespace nxml {

// Numbers for generated names. ReaderState::clear leaves them alone, so the numbering runs on from
// one load to the next.
int geometryCounter = 0, materialCounter = 0, shapeCounter = 0, bodyCounter = 0, jointCounter = 0, modelCounter = 0;
int bodyInstanceCounter = 0, jointInstanceCounter = 0;

// The one state shared by the reading functions during a load; loadTree asserts that no other load
// is using it.
ReaderState& readerState()
{
    static ReaderState state;
    return state;
}

void ReaderState::clear()
{
    // Drops the pointer without deleting the library, which by then belongs to the caller of the
    // load or has been deleted after a failure.
    library = nullptr;
    geometries.clear();
    materials.clear();
    shapes.clear();
    bodies.clear();
    joints.clear();
    nodeTransforms.clear();
    referenceDepth = 0;
}

// Uses the counter and then raises it: prefix "shape" with the counter at 4 gives "shape4" and
// leaves 5.
String generatedName(const char* prefix, int& counter)
{
    String name;
    name.format("%s%d", prefix, counter++);
    return name;
}

// Valid only while a load is running, from the moment readLibrary stores the library until the
// state is cleared.
Library& currentLibrary()
{
    QB_ASSERT(readerState().library != nullptr);
    return *readerState().library;
}

void loadVelocity(XmlElement* element, Vec3& velocity)
{
    // Starts from the present velocity, so a shorter value replaces only the leading components: a
    // single float 5 turns (1, 2, 3) into (5, 2, 3). On failure nothing changes.
    float v[3] = {velocity.x, velocity.y, velocity.z};
    if (LoadParam(element, v, 3, "float3"))
        velocity = vec3(v[0], v[1], v[2]);
}

// Counts one level of following references. The limit ends a chain that leads back to itself, and
// ok_ records whether this step was counted.
ReferenceStep::ReferenceStep(const String& id) : ok_(readerState().referenceDepth < kMaxReferenceDepth)
{
    if (ok_)
        ++readerState().referenceDepth;
    else
        readerLog(LOG_ERROR, "ERROR: references nested too deeply at %s\n", id.c_str());
}

// Turns "#box1" into "box1". The warning is a format string that takes the reference as its one
// argument; null skips the check for the leading mark.
String stripReference(const String& reference, const char* warning)
{
    if (warning && !reference.startsWith("#"))
        readerLog(LOG_WARNING, warning, reference.c_str());
    String id(reference);
    id.skipLeading("#");
    return id;
}

// Reads one to three floats in either of two forms: an element with a type attribute holds the
// numbers in its own text, otherwise a child named after the requested type holds them. dest
// changes only when the result is true.
bool LoadParam(XmlElement* element, float* dest, int destCount, const char* requested)
{
    String declared;
    const String* value = nullptr;
    if (element->hasAttribute("type")) {
        declared = element->attribute("type");
        value = &element->text;
    } else {
        declared = requested;
        XmlElement* child = element->firstChild(requested);
        if (!child) {
            readerLog(LOG_WARNING, "WARNING: requsted parameter format %s not found for %s. \n", requested,
                      element->tag.c_str());
            return false;
        }
        value = &child->text;
    }

    static const char* const kCodes[] = {"f", "ff", "fff"};
    // Serves as the number of floats and, less one, as the index into kCodes. An unknown type
    // gives 0 and is refused without a log entry.
    int n = declared == "float" ? 1 : declared == "float2" ? 2 : declared == "float3" ? 3 : 0;
    if (n == 0)
        return false;
    if (n > destCount) {
        // A wider value than its destination would write past it.
        readerLog(LOG_ERROR, "ERROR: <%s> holds a %s where at most %d numbers fit, ignored\n", element->tag.c_str(),
                  declared.c_str(), destCount);
        return false;
    }
    // Parsed into a local array first, so a malformed value leaves dest as it was.
    float values[3];
    const char* error = nullptr;
    if (!parseTypedData(value->c_str(), 1, kCodes[n - 1], values, &error)) {
        readerLog(LOG_ERROR, "ERROR: malformed value in <%s>: %s\n", element->tag.c_str(), error ? error : "");
        return false;
    }
    for (int i = 0; i < n; ++i)
        dest[i] = values[i];
    return true;
}

// True means that the tag is a transform, even if it changed nothing, so the caller can tell it
// from other elements.
bool applyTransform(XmlElement* element, Vec3& position, Quat& orientation)
{
    if (element->tag == "translate") {
        float v[3] = {0, 0, 0};
        readFloats(element->text.c_str(), v, 3);
        position = position + vec3(v[0], v[1], v[2]);
        return true;
    }
    if (element->tag == "rotate") {
        float v[4] = {1, 0, 0, 0};
        readFloats(element->text.c_str(), v, 4);
        Vec3 axis = vec3(v[0], v[1], v[2]);
        // A zero axis gives no direction, and quatFromAxisAngle would return a quaternion that is
        // not of unit length: for 90 degrees, (0, 0, 0, 0.707).
        if (axis == Vec3{})
            return true;
        // Multiplying on the right makes a later rotate element act within the frame turned by the
        // earlier ones.
        orientation = orientation * quatFromAxisAngle(axis, v[3]);
        return true;
    }
    return false;
}

namespace {

// The element read as the library: under a collada root, its last <library type="physics">
// child, else the collada element itself.
XmlElement* chooseLibraryElement(XmlElement* root)
{
    if (root->tag != "collada")
        return root;
    XmlElement* chosen = root;
    for (int i = 0; i < root->children.count(); ++i) {
        XmlElement* child = root->children[i];
        if (child->tag == "library" && child->attribute("type").equalsIgnoreCase("physics"))
            chosen = child;
    }
    return chosen;
}

Library* loadTree(XmlElement* root, const char* name)
{
    // Takes over the tree and frees it on return, whether reading succeeds or fails.
    std::unique_ptr<XmlElement> tree(root);
    // Has to come before reading, which finds fields through the member lists.
    registerMembers();
    ReaderState& state = readerState();
    QB_ASSERT(state.library == nullptr); // one load at a time

    Library* library = nullptr;
    try {
        // Built over the whole tree before the library is read, and kept alive until finishModels
        // is done.
        ColladaMap map;
        map.build(root);
        library = readLibrary(chooseLibraryElement(root));
        finishModels(library);
    } catch (const std::exception& e) {
        readerLog(LOG_ERROR, "ERROR: reading %s failed: %s\n", name, e.what());
        // When readLibrary throws, the local pointer is still null, so the partly read library can
        // be reached only through the state. If none was created yet, deleting null does nothing.
        delete state.library;
        library = nullptr;
    } catch (...) {
        readerLog(LOG_ERROR, "ERROR: reading %s failed\n", name);
        delete state.library;
        library = nullptr;
    }
    // Needed after a failure too, or the assertion above would stop the next load.
    state.clear();
    return library;
}

} // namespace

// Returns null when the file cannot be parsed or read; otherwise the caller owns the library.
Library* loadLibrary(const char* path)
{
    XmlElement* root = parseXmlFile(path);
    if (!root)
        return nullptr;
    return loadTree(root, path);
}

Library* loadLibraryFromText(const char* text, const char* name)
{
    XmlElement* root = parseXmlBuffer(text, name);
    if (!root)
        return nullptr;
    // The name ends up in log messages, which need a string even when the caller gave none.
    return loadTree(root, name ? name : "");
}

Library* readLibrary(XmlElement* element)
{
    ReaderState& state = readerState();
    Library* library = new Library();
    // Stored before any child is read, so that currentLibrary works in the functions called below
    // and loadTree can delete the library if one of them throws.
    state.library = library;

    // A different element is only warned about; its children are still read.
    if (element->tag != "library" || !element->attribute("type").equalsIgnoreCase("physics"))
        readerLog(LOG_WARNING, "WARNING: expecting root node <library type=\"physics\">\n");

    // Collects bodies and joints that stand directly under the library element, outside any model.
    Model* defaultModel = library->make<Model>();
    defaultModel->name = "__default";

    for (int i = 0; i < element->children.count(); ++i) {
        XmlElement* child = element->children[i];
        const String& tag = child->tag;
        if (tag == "physicsmodel") {
            library->models.append(readModel(child));
        } else if (tag == "geometry") {
            // A null geometry or material is skipped, and reading goes on with the next child.
            if (Geometry* g = readGeometry(child))
                library->geometries.append(g);
        } else if (tag == "physicsmaterial") {
            if (Material* m = readMaterial(child))
                library->materials.append(m);
        } else if (tag == "scenedesc") {
            readMembers(child, &library->sceneDesc, readerClass(ReaderClass::SceneDesc));
        } else if (tag == "rigidbody") {
            defaultModel->bodies.append(readRigidBody(child));
        } else if (tag == "joint") {
            defaultModel->joints.append(readJoint(child));
        } else if (tag == "physicsenvironment") {
            library->models.append(readEnvironment(child, library));
        } else if (tag == "extra") {
            library->extraTexts.append(readExtra(child));
        } else {
            readerLog(LOG_WARNING, "WARNING: within <%s> node found unexpected xml node <%s>\n", element->tag.c_str(),
                      tag.c_str());
        }
    }
    // Added after the loop, so the default model comes last and is instanced after the others;
    // when empty it is not listed.
    if (defaultModel->bodies.count() > 0 || defaultModel->joints.count() > 0)
        library->models.append(defaultModel);
    return library;
}

} // namespace nxml
