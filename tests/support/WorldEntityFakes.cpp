/*
 * Lets tests watch how world code creates and drives entities without the real ones.
 * FakeWorldScope hooks create and makeTerrain into the world code; create picks a fake by type
 * name and takes it through naming, placing and Init. The fakes keep what they were given in
 * public fields and write many of the calls to one shared log, whose order tests can compare.
 */
#include "WorldEntityFakes.h"

#include "core/GameEngine.h"
#include "data/TerrainStruct.h"

#include <gtest/gtest.h>

#include <any>

namespace fakeworld {

std::vector<std::string>& log()
{
    static std::vector<std::string> l;
    return l;
}

// The set lives as long as the program, and FakeWorldScope clears only the log, so a type added by
// one test stays refused in later ones.
std::set<std::string>& refusedTypes()
{
    static std::set<std::string> s = {"BlurBonus", "BlurShellEntity"};
    return s;
}

void RecordingEntity::Init(const char* name, float x, float y, float z)
{
    initName = name;
    initPosition = Point3D(x, y, z);
    // The parameters can be read only now, since create takes them away again after Init; that is
    // why the values are copied. A missing key leaves its field at -1, and a value that is not an
    // int makes any_cast throw.
    if (EntityParams* p = getCreationParams()) {
        hadParams = true;
        if (p->count("type"))
            paramType = std::any_cast<int>(p->at("type"));
        if (p->count("pattern"))
            paramPattern = std::any_cast<int>(p->at("pattern"));
    }
    log().push_back("Init " + type_ + " " + getName() + " '" + initName + "'");
}

void FakeBuoy::setHeading(float h)
{
    heading = h;
    // The logged heading loses its fraction, so 92.7 is written as 92, while the field keeps the
    // full value.
    log().push_back("setHeading " + getName() + " " + std::to_string(static_cast<int>(h)));
}

void FakeBuoy::updatePose()
{
    log().push_back("updatePose " + getName());
}

void FakeBuoy::buildTrack(bool rebuildNext)
{
    log().push_back("buildTrack " + getName() + (rebuildNext ? " true" : " false"));
}

void FakeBuoy::removeTrack()
{
    log().push_back("removeTrack " + getName());
}

void FakeBuoy::setBeamColour(float r, float g, float b, float a)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

void FakeForest::setParameters(float w, float l, float d, float maxTrees, float maxG, float minG)
{
    const float v[6] = {w, l, d, maxTrees, maxG, minG};
    for (int i = 0; i < 6; ++i)
        params[i] = v[i];
    log().push_back("setParameters " + getName());
}

void FakeForest::growTrees()
{
    log().push_back("growTrees " + getName());
}

bool FakeTerrain::load(const std::string& worldName, TerrainStruct& terrainSet, int width, int height)
{
    loadedWorld = worldName;
    loadWidth = width;
    loadHeight = height;
    // Single values are copied out so that a test can check them without holding on to the
    // caller's struct.
    terrainSetName = terrainSet.terrain_name;
    noiseCount = terrainSet.getNumDetailNoises();
    fractalOffset = terrainSet.fractal.offset;
    erosionEnabled = terrainSet.erosion.enabled;
    log().push_back("load terrain " + worldName);
    return true;
}

AbstractEntity* create(const char* typeName, const char* instanceName, const char* initName, const Point3D& position,
                       const Matrix4* rotation, EntityParams* params)
{
    const std::string type = typeName ? typeName : "";
    // Refusal comes before anything is allocated, so the caller gets null and the log line is the
    // only trace.
    if (refusedTypes().count(type)) {
        log().push_back("refused " + type);
        return nullptr;
    }
    RecordingEntity* e;
    if (type == "Buoy")
        e = new FakeBuoy;
    else if (type == "HudEntity")
        e = new FakeHud;
    else if (type == "Forest")
        e = new FakeForest;
    else if (type == "BonusAssetEntity")
        e = new FakeBonusAsset;
    else
        e = new RecordingEntity(type);
    // The same steps as the entity factory.
    e->setName(instanceName ? instanceName : "");
    // The rotation is set before Init and also kept apart, so a test still sees the one given at
    // creation if the entity is turned later.
    if (rotation) {
        e->setRotation(*rotation);
        e->hadRotation = true;
        e->rotationAtCreation = *rotation;
    }
    e->setPosition(position);
    e->setCreationParams(params);
    e->Init(initName ? initName : "", position.x, position.y, position.z);
    // The entity must not keep a pointer to parameters that belong to the caller.
    e->setCreationParams(nullptr);
    return e;
}

AbstractEntity* makeTerrain(const std::string& instanceName)
{
    FakeTerrain* t = new FakeTerrain;
    t->setName(instanceName);
    return t;
}

FakeWorldScope::FakeWorldScope()
{
    GameEngine::instance();
    setWorldEntityCreator(&create);
    setTerrainMaker(&makeTerrain);
    log().clear();
    // The hub has to exist before its scene can be counted; this count is what the destructor
    // compares with.
    sceneSizeAtStart_ = sceneSize();
}

FakeWorldScope::~FakeWorldScope()
{
    setWorldEntityCreator(nullptr);
    setTerrainMaker(nullptr);
    // Entities made during a test must be gone from the scene before the scope ends. EXPECT_EQ
    // marks the test as failed but lets the destructor finish.
    EXPECT_EQ(sceneSize(), sceneSizeAtStart_) << "a test left entities in the scene";
}

AbstractEntity* FakeWorldScope::find(const std::string& name)
{
    return GameEngine::instance()->getGraphicsEngine()->getObject(name);
}

std::size_t FakeWorldScope::sceneSize()
{
    return GameEngine::instance()->getGraphicsEngine()->getScene().size();
}

} // namespace fakeworld
