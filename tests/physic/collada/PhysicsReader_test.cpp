/*
 * Feeds short physics texts to the reader and checks the library it returns, along with the
 * messages logged on the way. No scene is built: results are judged from the fields of materials,
 * geometries, bodies, shapes and joints. Order within a text matters, as a geometry may be
 * referred to before its definition while a joint finds only bodies that were read earlier. The
 * alias test works differently, turning whole libraries into text with summary and comparing the
 * texts of two spellings. Message counts add up over all loads in one test.
 */
#include "ReaderTestSupport.h"

#include <cstdlib>
#include <sstream>
#include <string>

using namespace readertest;
using nxml::Quat;
using nxml::String;
using nxml::vec3;

namespace {

// The checks need a default Quat to be the identity rotation, not four zeros.
const Quat kIdentity{};
Quat about(float x, float y, float z, float degrees)
{
    return nxml::quatFromAxisAngle(vec3(x, y, z), degrees);
}

const char* const kBox = "<geometry><box><size>1 1 1</size></box></geometry>";

struct Reader : LogFixture {};

// What a library holds, as one text: the materials, geometries, bodies with their shapes and
// joints, and the environment's gravity. Two files read alike give the same text.
std::string summary(const nxml::Library& l)
{
    // Only what is written here can be compared. Mass, orientation and joint placements are left
    // out, so an alias that affects just one of these would look like an unread tag until its
    // field is added.
    std::ostringstream out;
    auto vec = [&out](const nxml::Vec3& v) { out << " (" << v.x << " " << v.y << " " << v.z << ")"; };
    for (int i = 0; i < l.materials.count(); ++i) {
        const nxml::Material& m = *l.materials[i];
        out << "material " << m.id.c_str() << " " << m.staticFriction << " " << m.dynamicFriction << " "
            << m.restitution << "\n";
    }
    for (int i = 0; i < l.geometries.count(); ++i)
        out << "geometry " << l.geometries[i]->id.c_str() << " " << static_cast<int>(l.geometries[i]->kind()) << "\n";
    for (int i = 0; i < l.models.count(); ++i) {
        const nxml::Model& model = *l.models[i];
        out << "model " << model.name.c_str() << "\n";
        for (int b = 0; b < model.bodies.count(); ++b) {
            const nxml::RigidBody& body = *model.bodies[b];
            out << " body " << body.id.c_str();
            vec(body.position);
            vec(body.linearVelocity);
            vec(body.angularVelocity);
            // A shape without geometry is written as -1, and a joint side without a body as "-",
            // so half-read libraries can be compared without following a null pointer.
            for (int k = 0; k < body.shapes.count(); ++k)
                out << " shape " << body.shapes[k]->id.c_str() << " "
                    << (body.shapes[k]->geometry ? static_cast<int>(body.shapes[k]->geometry->kind()) : -1);
            out << "\n";
        }
        for (int j = 0; j < model.joints.count(); ++j) {
            const nxml::Joint& joint = *model.joints[j];
            out << " joint " << joint.name.c_str() << " " << (joint.parent ? joint.parent->id.c_str() : "-") << " "
                << (joint.child ? joint.child->id.c_str() : "-");
            vec(joint.rotlimitmin);
            vec(joint.rotlimitmax);
            out << " " << joint.interpenetrate << "\n";
        }
    }
    vec(l.sceneDesc.gravity);
    return out.str();
}

// The file with every "@" written as the tag; "" when it does not load.
std::string readAs(const std::string& file, const std::string& tag)
{
    std::string text = file;
    // Opening and closing tags are both filled in: "<@>1 2 3</@>" with offset becomes "<offset>1 2
    // 3</offset>". The search goes on after the inserted tag, so it would end even for a tag that
    // held an "@" itself.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + tag.size()))
        text.replace(at, 1, tag);
    auto l = load(lib(text));
    // Gravity is written for every library, so a summary is never empty and "" can only mean that
    // the text did not load.
    return l ? summary(*l) : std::string();
}

} // namespace

// Files written with the underscore and older spellings, or in any case, read like the ones with
// the reader's own tags; an element under a tag the reader does not know is left unread.
TEST_F(Reader, AliasesAndCaseReadLikeTheReadersOwnTags)
{
    const std::string body2 = "<rigidbody id=\"A\">" + std::string(kBox) + "</rigidbody><rigidbody id=\"B\">" +
                              std::string(kBox) + "</rigidbody>";
    // Stops just inside the open tag. Each case adds the value and the closing tags, as in joint +
    // "1</@></joint>".
    const std::string joint = body2 + "<joint id=\"j\" parent=\"#A\" child=\"#B\"><parentplacement>"
                                      "<position>1 0 0</position></parentplacement><@>";
    const std::string material = "<physicsmaterial id=\"m\"><technique><@><float>0.4</float></@>"
                                 "</technique></physicsmaterial>";
    const std::string hull = "<source id=\"pts\"><float_array count=\"12\">0 0 0 1 0 0 0 1 0 0 0 1</float_array>"
                             "</source><vertices><input source=\"#pts\"/></vertices>";
    // Bodies, joints, materials and outer shapes carry ids on purpose. Some generated names are
    // numbered onwards from one load to the next, so without ids two equal readings could give
    // different summaries.
    const struct {
        const char* written;
        const char* own; // the reader's own tag; null: the spelling is no alias and stays unread
        std::string file;
    } cases[] = {
        {"physics_material", "physicsmaterial",
         "<@ id=\"m\"><technique><staticfriction><float>0.4</float></staticfriction></technique></@>"},
        {"static_friction", "staticfriction", material},
        {"dynamic_friction", "dynamicfriction", material},
        {"elasticity", "restitution", material},
        {"constraint", "joint", body2 + "<@ id=\"j\" parent=\"#A\" child=\"#B\"><parentplacement/></@>"},
        {"rigid_constraint", "joint", body2 + "<@ id=\"j\" parent=\"#A\" child=\"#B\"><parentplacement/></@>"},
        {"physics_environment", "physicsenvironment", "<@ id=\"Env\"><gravity type=\"float3\">0 -9.8 0</gravity></@>"},
        {"offset", "position", "<rigidbody id=\"b\"><@>1 2 3</@></rigidbody>"},
        {"bodycollide", "interpenetrate", joint + "1</@></joint>"},
        {"limitmin", "rotlimitmin", joint + "1 2 3</@></joint>"},
        {"limitmax", "rotlimitmax", joint + "1 2 3</@></joint>"},
        {"rot_limit_min", "rotlimitmin", joint + "1 2 3</@></joint>"},
        {"rot_limit_max", "rotlimitmax", joint + "1 2 3</@></joint>"},
        {"rigid_body", "rigidbody", "<@ id=\"b\"><position>1 2 3</position></@>"},
        {"Rigid_Body", "rigidbody", "<@ id=\"b\"><position>1 2 3</position></@>"},
        {"convex_mesh", "convexmesh", "<geometry id=\"hull\"><@>" + hull + "</@></geometry>"},
        {"initial_linear_velocity", "linearvelocity", "<rigidbody id=\"b\"><@ type=\"float3\">1 0 0</@></rigidbody>"},
        {"linear_velocity", "linearvelocity", "<rigidbody id=\"b\"><@ type=\"float3\">1 0 0</@></rigidbody>"},
        {"SHAPE", "shape", "<rigidbody id=\"b\"><@ id=\"s\"><geometry><sphere/></geometry></@></rigidbody>"},
        {"angular_velocity", nullptr, "<rigidbody id=\"b\"><@ type=\"float3\">0 2 0</@></rigidbody>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // The baseline is the same text under a tag the reader does not know, that is, what is
        // read when the element is ignored.
        const std::string unread = readAs(c.file, "unknowntag");
        ASSERT_FALSE(unread.empty());
        // Only angular_velocity takes this branch. It looks like a partner to the alias
        // linear_velocity, but it must leave the body exactly as an unknown tag would.
        if (!c.own) {
            EXPECT_EQ(readAs(c.file, c.written), unread);
            continue;
        }
        const std::string own = readAs(c.file, c.own);
        // Without this check a case could pass for nothing: if the reader ignored the element
        // under both spellings, the two summaries would be equal as well.
        EXPECT_NE(own, unread) << "the element under its own tag changes what is read";
        EXPECT_EQ(readAs(c.file, c.written), own);
    }
}

TEST_F(Reader, ParamFormsCaseAndAliasesSetMaterialValues)
{
    // The values come in different forms: a param that names its target, an element holding a
    // typed child, an element with a type attribute, and a plain number directly under the
    // material.
    auto l = load(lib("<physics_material id=\"ice\"><technique>"
                      "<PARAM name=\"STATIC_FRICTION\" type=\"float\">0.4</PARAM>"
                      "<dynamic_friction><float2>0.3 0.2</float2></dynamic_friction>"
                      "<elasticity><float>0.5</float></elasticity>"
                      "</technique></physics_material>"
                      "<physicsmaterial id=\"plain\"><technique>"
                      "<staticfriction><float>0.7</float></staticfriction>"
                      "<restitution type=\"float3\">1 2 3</restitution>"
                      "</technique></physicsmaterial>"
                      "<physicsmaterial id=\"members\"><restitution>0.25</restitution><INDEX>3</INDEX>"
                      "</physicsmaterial>"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->materials.count(), 3);
    const nxml::Material* ice = l->materials[0];
    EXPECT_EQ(ice->id, "ice");
    EXPECT_FLOAT_EQ(ice->staticFriction, 0.4f);
    // Two numbers fill both dynamicFriction and dynamicFrictionV, in that order.
    EXPECT_FLOAT_EQ(ice->dynamicFriction, 0.3f);
    EXPECT_FLOAT_EQ(ice->dynamicFrictionV, 0.2f);
    EXPECT_FLOAT_EQ(ice->restitution, 0.5f);
    // A material without an index element has -1, which tells it apart from one that asks for
    // index 0.
    EXPECT_EQ(ice->index, -1);
    const nxml::Material* plain = l->materials[1];
    EXPECT_FLOAT_EQ(plain->staticFriction, 0.7f); // read again as "float"
    EXPECT_FLOAT_EQ(plain->restitution, 0.0f);    // a float3 does not fit one number
    // A float2 is asked for first and a single float is the fallback, with one warning for it. The
    // odd spelling is that of the logged message, so changing it only here would bring the count
    // to 0.
    EXPECT_EQ(count("WARNING: requsted parameter format float2 not found for staticfriction. "), 1);
    EXPECT_EQ(count("ERROR: <restitution> holds a float3"), 1);
    // Values placed straight under the material, with no technique around them, are read too.
    EXPECT_FLOAT_EQ(l->materials[2]->restitution, 0.25f);
    EXPECT_EQ(l->materials[2]->index, 3);
}

TEST_F(Reader, LibrarySelectionUnderCollada)
{
    auto l = load("<COLLADA><library type=\"physics\"><rigidbody id=\"first\"/></library>"
                  "<Library type=\"Physics\"><rigidbody id=\"second\"/></Library>"
                  "<library type=\"geometry\"><rigidbody id=\"third\"/></library></COLLADA>");
    ASSERT_TRUE(l);
    ASSERT_EQ(l->models.count(), 1);
    // Bodies that stand outside any physicsmodel are gathered in a model of this name.
    EXPECT_EQ(l->models[0]->name, "__default");
    ASSERT_EQ(l->models[0]->bodies.count(), 1);
    // Of two physics libraries the later one is read, with the type compared regardless of case.
    // The library of type geometry comes last but does not count.
    EXPECT_EQ(l->models[0]->bodies[0]->id, "second");
    EXPECT_EQ(count("expecting root node"), 0);

    // A root of another name is still read as the library, with a warning, and an unknown element
    // inside costs one more warning but not the rest of the file.
    auto other = load("<physics><rigidbody id=\"read anyway\"/><bogus/></physics>");
    ASSERT_TRUE(other);
    EXPECT_TRUE(body(*other, "read anyway"));
    EXPECT_EQ(count("WARNING: expecting root node <library type=\"physics\">"), 1);
    EXPECT_EQ(count("WARNING: within <physics> node found unexpected xml node <bogus>"), 1);
}

TEST_F(Reader, BodyMembersTransformsAndFlags)
{
    auto l = load(lib("<rigidbody id=\"static\"><dynamic>false</dynamic><mass>5</mass>"
                      "<translate>1 2 3</translate><rotate>0 0 0 45</rotate><rotate>0 1 0 90</rotate>"
                      "<inertia>1 0 0 0 2 0 0 0 3</inertia><com>0 0.5 0</com>"
                      "<linear_velocity type=\"float3\">1 0 0</linear_velocity>"
                      "<angularvelocity><float3>0 2 0</float3></angularvelocity>" +
                      std::string(kBox) + "</rigidbody><rigidbody id=\"dyn\"><dynamic>true</dynamic></rigidbody>"));
    ASSERT_TRUE(l);
    nxml::RigidBody* s = body(*l, "static");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->dynamic, 0);
    // The reader keeps the mass of a body that is not dynamic; leaving it unused is up to whoever
    // builds the actor.
    EXPECT_FLOAT_EQ(s->mass, 5);
    EXPECT_TRUE(near(s->position, vec3(1, 2, 3)));
    EXPECT_TRUE(near(s->orientation, about(0, 1, 0, 90))); // the zero-axis rotate changed nothing
    // The nine numbers fill m in file order, so index 4 is the middle of the diagonal.
    EXPECT_FLOAT_EQ(s->inertia.m[4], 2);
    EXPECT_TRUE(near(s->com, vec3(0, 0.5f, 0)));
    // The two velocities are written differently, one with a type attribute and one with a float3
    // child, and both have to arrive.
    EXPECT_TRUE(near(s->linearVelocity, vec3(1, 0, 0)));
    EXPECT_TRUE(near(s->angularVelocity, vec3(0, 2, 0)));
    ASSERT_EQ(s->shapes.count(), 1); // a bare geometry becomes a shape
    // A shape made from a bare geometry has an empty id, unlike a shape element without one, which
    // gets a numbered name.
    EXPECT_EQ(s->shapes[0]->id, "");
    EXPECT_EQ(body(*l, "dyn")->dynamic, 1);
}

TEST_F(Reader, GeometriesOfEveryKind)
{
    auto l =
        load(lib("<geometry id=\"b\"><box><size>2 4 6</size></box></geometry>"
                 "<geometry id=\"s\"><sphere><radius>0.5</radius></sphere></geometry>"
                 "<geometry id=\"p\"><PLANE><normal>0 0 1</normal><d>2</d></PLANE></geometry>"
                 "<geometry id=\"c\"><capsule><radius>0.2</radius><p0>0 0 0</p0><p1>0 1 0</p1></capsule></geometry>"
                 "<geometry id=\"t\"><trimesh><vertices count=\"3\">0 0 0 1 0 0 0 0 1</vertices>"
                 "<triangles count=\"1\">0 1 2</triangles></trimesh></geometry>"
                 "<geometry id=\"hull\"><convex_mesh><source id=\"pts\">"
                 "<float_array count=\"12\">0 0 0 1 0 0 0 1 0 0 0 1</float_array></source>"
                 "<vertices><input source=\"#pts\"/></vertices></convex_mesh></geometry>"
                 "<geometry><cone/></geometry><geometry><box/><box/></geometry>"));
    ASSERT_TRUE(l);
    // Eight geometry elements are written and six kept: the unknown cone and the one with two
    // boxes are dropped, each with an error. The casts below are unchecked and rely on this count
    // and on file order.
    ASSERT_EQ(l->geometries.count(), 6);
    auto* box = static_cast<nxml::Box*>(l->geometries[0]);
    // The file's size is the full edge, so 2 4 6 has half extents 1 2 3.
    EXPECT_TRUE(near(box->halfExtents(), vec3(1, 2, 3)));
    EXPECT_FLOAT_EQ(static_cast<nxml::Sphere*>(l->geometries[1])->radius, 0.5f);
    auto* plane = static_cast<nxml::Plane*>(l->geometries[2]);
    EXPECT_TRUE(near(plane->normal, vec3(0, 0, 1)));
    EXPECT_FLOAT_EQ(plane->d, 2);
    EXPECT_EQ(l->geometries[3]->kind(), nxml::GeometryKind::Capsule);
    auto* mesh = static_cast<nxml::TriMesh*>(l->geometries[4]);
    ASSERT_EQ(mesh->triangles.count(), 1);
    EXPECT_EQ(mesh->triangles[0].c, 2);
    auto* hull = static_cast<nxml::Convex*>(l->geometries[5]);
    EXPECT_EQ(hull->id, "hull");
    // The hull's points come through the input's reference to the source, where 12 numbers make 4
    // vertices.
    ASSERT_EQ(hull->vertices.count(), 4);
    EXPECT_TRUE(near(hull->vertices[3], vec3(0, 0, 1)));
    EXPECT_EQ(count("ERROR: unknown geometry type <cone> "), 1);
    EXPECT_EQ(count("ERROR: <geometry> expects exactly one child "), 1);
}

TEST_F(Reader, GeometryReferencedBeforeItsDefinition)
{
    auto l = load(lib("<rigidbody id=\"b\"><shape><geometry url=\"#g\"/></shape>"
                      "<shape><geometry url=\"nohash\"/></shape><shape><geometry url=\"#missing\"/></shape></rigidbody>"
                      "<geometry id=\"g\"><box><size>1 2 3</size></box></geometry>"
                      "<geometry id=\"nohash\"><sphere/></geometry>"));
    ASSERT_TRUE(l);
    nxml::RigidBody* b = body(*l, "b");
    // The first reference is found although its definition comes later, and the second although it
    // lacks the "#", at the price of a warning. Only the third finds nothing.
    ASSERT_EQ(b->shapes.count(), 2); // the shape without geometry is left out
    nxml::Geometry* first = b->shapes[0]->geometry;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, "g");
    // The library lists the two definitions. The shape holds a separate object with the same id,
    // so a change made to the listed geometry would not reach the shape.
    ASSERT_EQ(l->geometries.count(), 2);
    EXPECT_NE(l->geometries[0], first); // read again at the definition
    EXPECT_EQ(l->geometries[0]->id, "g");
    EXPECT_EQ(count("Warn: intra file geometry references must begin with '#' in nohash"), 1);
    EXPECT_EQ(count("ERROR: unable to find geometry missing"), 1);
    EXPECT_EQ(count("has no geometry and is left out"), 1);
}

TEST_F(Reader, ReferenceLoopsEnd)
{
    // Following a url means reading its target, which here has a url of its own leading back to
    // the start. Only a limit on the depth ends this, both for an element naming itself and for a
    // pair naming each other.
    auto l = load(lib("<geometry id=\"loop\" url=\"#loop\"/>"
                      "<geometry id=\"a\" url=\"#b\"/><geometry id=\"b\" url=\"#a\"/>"
                      "<physicsmaterial id=\"m\" url=\"#m\"/>"
                      "<__fake_end_node>stray</__fake_end_node>"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->geometries.count(), 0);
    EXPECT_EQ(l->materials.count(), 0);
    // A lower bound, because the pair of geometries can be entered from either end and the exact
    // number of messages is not the point.
    EXPECT_GE(count("ERROR: references nested too deeply"), 3);
}

TEST_F(Reader, NestedShapesAreFlattened)
{
    auto l = load(lib("<rigidbody id=\"b\"><shape id=\"outer\"><translate>0 0 1</translate>"
                      "<rotate>0 1 0 90</rotate>" +
                      std::string(kBox) +
                      "<shape id=\"inner\"><position>1 0 0</position>"
                      "<geometry><sphere/></geometry></shape></shape></rigidbody>"));
    ASSERT_TRUE(l);
    nxml::RigidBody* b = body(*l, "b");
    ASSERT_EQ(b->shapes.count(), 2);
    EXPECT_EQ(b->shapes[0]->id, "outer");
    EXPECT_EQ(b->shapes[1]->id, "inner");
    // The inner offset is turned with the outer shape before it is added: 90 degrees about y takes
    // (1,0,0) to (0,0,-1), and with the outer (0,0,1) that gives zero. Without the turn it would
    // be (1,0,1).
    EXPECT_TRUE(near(b->shapes[1]->position, vec3(0, 0, 0)));
    EXPECT_TRUE(near(b->shapes[1]->orientation, about(0, 1, 0, 90)));
    // Flattening moves the inner shape into the body's list and empties the nested one, so a walk
    // over both lists does not meet it twice.
    EXPECT_EQ(b->shapes[0]->nested.count(), 0);
}

TEST_F(Reader, CapsulesAreCentredAndTurnedUpright)
{
    auto l =
        load(lib("<geometry id=\"cap\"><capsule><radius>0.3</radius><p0>0 0 0</p0><p1>2 0 0</p1></capsule></geometry>"
                 "<rigidbody id=\"b\"><shape id=\"one\"><geometry url=\"#cap\"/></shape>"
                 "<shape id=\"two\"><position>0 5 0</position><geometry url=\"#cap\"/></shape>"
                 "<shape id=\"dot\"><geometry><capsule><p0>1 1 1</p0><p1>1 1 1</p1></capsule></geometry></shape>"
                 "</rigidbody>"));
    ASSERT_TRUE(l);
    nxml::RigidBody* b = body(*l, "b");
    ASSERT_EQ(b->shapes.count(), 3);
    auto* cap = static_cast<nxml::Capsule*>(b->shapes[0]->geometry);
    // The height is the distance from p0 to p1, and the end points are rewritten around the centre
    // on local y, at half the height either way. The position and turn they lose go into the
    // shapes.
    EXPECT_FLOAT_EQ(cap->height, 2);
    EXPECT_TRUE(near(cap->p0, vec3(0, -1, 0)));
    EXPECT_TRUE(near(cap->p1, vec3(0, 1, 0)));
    // Both shapes that use the capsule are moved to its centre and turned so local y runs along x.
    EXPECT_TRUE(near(b->shapes[0]->position, vec3(1, 0, 0)));
    EXPECT_TRUE(near(b->shapes[0]->orientation, about(0, 0, 1, -90)));
    // The capsule's centre is added to the shape's own offset, (0,5,0) + (1,0,0). This shape has
    // to be moved by the original end points as well, not by the ones already centred for the
    // first shape.
    EXPECT_TRUE(near(b->shapes[1]->position, vec3(1, 5, 0)));
    EXPECT_TRUE(near(b->shapes[1]->orientation, about(0, 0, 1, -90)));
    EXPECT_TRUE(near(nxml::rotate(b->shapes[0]->orientation, vec3(0, 1, 0)), vec3(1, 0, 0)));
    // Coinciding points: moved to them, orientation and height kept.
    auto* dot = static_cast<nxml::Capsule*>(b->shapes[2]->geometry);
    // With both points equal there is no direction to turn towards, and a measured height would be
    // 0, so the height stays at 1.
    EXPECT_FLOAT_EQ(dot->height, 1);
    EXPECT_TRUE(near(b->shapes[2]->position, vec3(1, 1, 1)));
    EXPECT_TRUE(near(b->shapes[2]->orientation, kIdentity));
    // Running it again changes nothing.
    nxml::alignCapsules(b);
    // After the first pass the end points are (0,-1,0) and (0,1,0). Their centre is zero and their
    // axis is already y, so another pass has nothing to add.
    EXPECT_TRUE(near(b->shapes[0]->position, vec3(1, 0, 0)));
    EXPECT_FLOAT_EQ(cap->height, 2);
}

TEST_F(Reader, ModelWithTwoBodiesAndAJoint)
{
    auto l = load(lib("<physicsmodel id=\"pair\">"
                      "<rigidbody id=\"A\"><position>1 0 0</position><rotate>0 0 1 90</rotate>" +
                      std::string(kBox) +
                      "</rigidbody>"
                      "<rigidbody id=\"B\"><position>0 2 0</position>" +
                      std::string(kBox) +
                      "</rigidbody>"
                      "<joint id=\"j\" parent=\"#A\" child=\"#B\"><parentplacement frame=\"hinge\">"
                      "<position>1 0 0</position></parentplacement><spring/><rotlimitmax>1 2 3</rotlimitmax>"
                      "</joint></physicsmodel>"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->models.count(), 1); // no default model
    EXPECT_EQ(l->models[0]->name, "pair");
    nxml::Joint* j = joint(*l, "j");
    ASSERT_TRUE(j);
    // The url style "#A" is resolved to the body itself, so the joint points at the same objects
    // that the model lists.
    EXPECT_EQ(j->parent, body(*l, "A"));
    EXPECT_EQ(j->child, body(*l, "B"));
    EXPECT_EQ(j->parentPlacement.frame, "hinge");
    EXPECT_TRUE(near(j->rotlimitmax, vec3(1, 2, 3)));
    // The derived child placement is the same world frame in B's coordinates: world point
    // (1,0,0) + rot90z(1,0,0) = (1,1,0), axis x turned to (0,1,0).
    const nxml::Placement& c = j->childPlacement;
    // The file gives only a parent placement, so the flag here was set by deriving the other side.
    // The derived frame is called "child", while the given one keeps its name from the file.
    EXPECT_EQ(c.specified, 1);
    EXPECT_EQ(c.frame, "child");
    // Body B sits at (0,2,0) without a turn, so the world point (1,1,0) becomes (1,-1,0) in its
    // coordinates.
    EXPECT_TRUE(near(c.position, vec3(1, -1, 0)));
    EXPECT_TRUE(near(c.x, vec3(0, 1, 0)));
    EXPECT_TRUE(near(c.z, vec3(0, 0, 1)));
}

TEST_F(Reader, StaticSidesHoldOnToTheWorld)
{
    auto l = load(lib("<rigidbody id=\"S\"><dynamic>0</dynamic><position>0 5 0</position></rigidbody>"
                      "<rigidbody id=\"D\"><position>0 3 0</position></rigidbody>"
                      "<joint id=\"j\"><parentplacement body=\"#S\"><position>0 -1 0</position></parentplacement>"
                      "<childplacement body=\"D\"><translate>0 1 0</translate><rotate>0 0 1 90</rotate>"
                      "</childplacement></joint>"
                      "<joint id=\"early\" child=\"#later\"><parentplacement/></joint>"
                      "<rigidbody id=\"later\"/>"
                      "<joint id=\"bare\"/>"));
    ASSERT_TRUE(l);
    nxml::Joint* j = joint(*l, "j");
    // A body that is not dynamic is replaced by null, which stands for the world, so its placement
    // has to be turned into world coordinates as well.
    EXPECT_EQ(j->parent, nullptr);
    // The body is at y = 5 and the placement at -1 in the body's own frame, which makes 4 in the
    // world.
    EXPECT_TRUE(near(j->parentPlacement.position, vec3(0, 4, 0)));
    EXPECT_EQ(j->child, body(*l, "D"));
    // A placement turned by its rotate takes its axes from the rotation's rows.
    EXPECT_TRUE(near(j->childPlacement.position, vec3(0, 1, 0)));
    // For 90 degrees about z the first row of the rotation is (0,-1,0) and the first column
    // (0,1,0), so this value tells the two readings apart.
    EXPECT_TRUE(near(j->childPlacement.x, vec3(0, -1, 0)));
    // The element is reported as unexpected, yet the position checked above shows that its value
    // was used.
    EXPECT_EQ(count("WARNING: Unexpected child node <translate> found in <childplacement>"), 1);

    // The body exists but comes later in the text than the joint. Bodies are looked up as the
    // joint is read, so the side stays null and a warning is logged.
    EXPECT_EQ(joint(*l, "early")->child, nullptr);
    EXPECT_EQ(count("WARNING: cant find child  rigidbody later for joint early "), 1);
    nxml::Joint* bare = joint(*l, "bare");
    // With no placement on either side there is nothing to derive the other from, so both stay
    // unspecified and the joint is kept with one warning.
    EXPECT_EQ(bare->childPlacement.specified, 0);
    EXPECT_EQ(bare->parentPlacement.specified, 0);
    EXPECT_EQ(count("WARNING: found joint bare without placement specified"), 1);
}

TEST_F(Reader, EnvironmentInstancesAtNodes)
{
    auto l = load(lib("<physicsmodel id=\"M\"><rigid_body id=\"Block\"><mass>2</mass>"
                      "<shape id=\"hull\">" +
                      std::string(kBox) +
                      "<shape id=\"knob\"><position>0 1 0</position><geometry><sphere/></geometry></shape></shape>"
                      "</rigid_body><rigid_constraint id=\"J\"><attachment body=\"#Block\"/></rigid_constraint>"
                      "</physicsmodel>"
                      "<physics_environment id=\"Env\"><gravity type=\"float3\">0 -9.8 0</gravity><timestep/>"
                      "<node id=\"outer\"><rotate>0 1 0 90</rotate><translate>5 0 0</translate>"
                      "<node id=\"inner\"><translate>1 0 0</translate></node></node>"
                      "<node><instance><rigidbody url=\"#Block\" target=\"#inner\" id=\"B1\">"
                      "<linear_velocity type=\"float3\">0 0 3</linear_velocity></rigidbody>"
                      "<rigidbody url=\"Block\" target=\"#outer\" id=\"B2\"/><rigidbody url=\"#nothing\"/>"
                      "<joint url=\"#J\"><attachment body=\"#B1\"/><attachment body=\"#B2\"/></joint>"
                      "<joint url=\"#J\" id=\"third\"><attachment body=\"#B1\"/><attachment body=\"#B2\"/>"
                      "<attachment/></joint>"
                      "</instance></node></physics_environment>"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->models.count(), 2);
    EXPECT_TRUE(near(l->sceneDesc.gravity, vec3(0, -9.8f, 0)));
    nxml::Model* env = model(*l, "Env");
    ASSERT_TRUE(env);
    // Three bodies are asked for and two made, since "#nothing" has no body to copy; the instances
    // after it are not affected.
    ASSERT_EQ(env->bodies.count(), 2);
    nxml::RigidBody* b1 = env->bodies[0];
    nxml::RigidBody* b2 = env->bodies[1];
    // The name is built from the body that was copied, not from the id B1. That id still serves
    // inside the instance, where the attachments find the body by it.
    EXPECT_TRUE(b1->id.startsWith("Block_instance"));
    EXPECT_FLOAT_EQ(b1->mass, 2);
    // The inner node adds its translation unrotated to the outer node's.
    EXPECT_TRUE(near(b1->position, vec3(6, 0, 0)));
    EXPECT_TRUE(near(b1->orientation, about(0, 1, 0, 90)));
    // The velocity is taken as written and not turned by the node's 90 degrees.
    EXPECT_TRUE(near(b1->linearVelocity, vec3(0, 0, 3)));
    EXPECT_TRUE(near(b2->position, vec3(5, 0, 0)));
    EXPECT_EQ(count("Warn: intra file rigidbody references must begin with '#' in Block"), 1);
    EXPECT_EQ(count("ERROR: unable to find rigidbody nothing"), 1);
    // Instances share the shapes of the body they copy, nested ones included.
    nxml::RigidBody* block = body(*l, "Block");
    ASSERT_EQ(block->shapes.count(), 2);
    ASSERT_EQ(b1->shapes.count(), 2);
    // The pointers are equal, so changing a shape through one instance changes it for the original
    // body and the other instances too.
    EXPECT_EQ(b1->shapes[1], block->shapes[1]);
    EXPECT_TRUE(near(b1->shapes[1]->position, vec3(0, 1, 0)));

    ASSERT_EQ(env->joints.count(), 2);
    nxml::Joint* j = env->joints[0];
    EXPECT_TRUE(j->name.startsWith("J_instance"));
    // Attachments are told apart by order alone: the first one is the parent side, the second the
    // child side.
    EXPECT_EQ(j->parent, b1);
    EXPECT_EQ(j->child, b2);
    EXPECT_EQ(j->parentPlacement.frame, "parent");
    EXPECT_EQ(j->childPlacement.frame, "child");
    // A third attachment is a child placement too: here it attaches the child side to the world.
    EXPECT_EQ(env->joints[1]->parent, b1);
    // The third attachment names no body, and being read last it replaces the side that the second
    // had set to B2.
    EXPECT_EQ(env->joints[1]->child, nullptr);
    // The model's own joint got its child placement derived from the parent one.
    EXPECT_EQ(joint(*l, "J")->childPlacement.specified, 1);
}

TEST_F(Reader, ExtraTechniques)
{
    auto l = load(lib("<extra><technique profile=\"NXFLUID_emitter\">rate 5</technique>"
                      "<technique>none</technique><other/></extra>"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->extraTexts.count(), 1);
    // The text is kept with two line breaks before and after it. Of the two techniques only the
    // one with a profile is collected; the other just gives a warning.
    EXPECT_EQ(l->extraTexts[0], "\n\nrate 5\n\n");
    EXPECT_EQ(count("WARNING: technique missing profile<technique>"), 1);
}

TEST_F(Reader, GeneratedNamesContinueAcrossFiles)
{
    const std::string file = lib("<rigidbody><shape>" + std::string(kBox) + "</shape></rigidbody>");
    auto first = load(file);
    auto second = load(file);
    ASSERT_TRUE(first && second);
    const String& a = first->models[0]->bodies[0]->shapes[0]->id;
    const String& b = second->models[0]->bodies[0]->shapes[0]->id;
    // The prefix is asserted first because the check below skips exactly its six characters to
    // reach the number.
    ASSERT_TRUE(a.startsWith("shape_"));
    ASSERT_TRUE(b.startsWith("shape_"));
    // The counter lasts longer than one library, so its value depends on what was loaded before.
    // Only the step of one between two loads can be relied on.
    EXPECT_EQ(std::atoi(b.c_str() + 6), std::atoi(a.c_str() + 6) + 1);
    EXPECT_TRUE(first->models[0]->bodies[0]->id.startsWith("__rigidbody"));
}

TEST_F(Reader, ShapeMaterialsAreCollectedOnce)
{
    auto l = load(lib("<physicsmaterial id=\"ice\"><staticFriction>0.1</staticFriction></physicsmaterial>"
                      "<rigidbody id=\"b\"><shape>" +
                      std::string(kBox) +
                      "<physicsmaterial url=\"#ice\"/></shape>"
                      "<shape>" +
                      std::string(kBox) +
                      "<physicsmaterial url=\"#ice\"/><physicsmaterial url=\"#ice\"/></shape>"
                      "<shape>" +
                      std::string(kBox) + "<physicsmaterial url=\"#lost\"/></shape></rigidbody>"));
    ASSERT_TRUE(l);
    nxml::RigidBody* b = body(*l, "b");
    ASSERT_EQ(b->shapes.count(), 3);
    ASSERT_TRUE(b->shapes[0]->material);
    EXPECT_NE(b->shapes[0]->material, b->shapes[1]->material); // each reference reads its own copy
    EXPECT_FLOAT_EQ(b->shapes[1]->material->staticFriction, 0.1f);
    // A material that cannot be found leaves the shape in place with a null material, whereas a
    // shape without geometry is left out altogether.
    EXPECT_EQ(b->shapes[2]->material, nullptr);
    EXPECT_EQ(l->materials.count(), 3); // the library's own, then one per shape
    // The second reference within one shape is reported and not read, which is why the list above
    // has no fourth material.
    EXPECT_EQ(count("more than one <physicsmaterial>"), 1);
    EXPECT_EQ(count("ERROR: unable to find material lost"), 1);
}

TEST_F(Reader, MissingOrBrokenFilesGiveNoLibrary)
{
    EXPECT_EQ(nxml::loadLibrary(dir.file("none.pml").c_str()), nullptr);
    // The elements are never closed, and a text that is not well-formed gives no library at all,
    // not one holding the part read so far.
    EXPECT_FALSE(load("<library type=\"physics\"><rigidbody>"));
    // The counterpart to the failures above: a good file in the same directory loads, so the null
    // for the missing file is not down to the path.
    ASSERT_TRUE(qbtest::writeFile(dir.file("x.pml"), lib("<rigidbody id=\"r\"/>")));
    std::unique_ptr<nxml::Library> l(nxml::loadLibrary(dir.file("x.pml").c_str()));
    ASSERT_TRUE(l);
    EXPECT_TRUE(body(*l, "r"));
}
