#pragma once
// The stand-in world models: buildings, camps, adverts, bonuses, the run flag, props, the ice
// bridge and the forest's tree. Every world model is rigid: one root bone carries every vertex,
// nothing is hardware-skinned (the geometry map, the forest, the buoys and the ice bridge draw the
// chunks without a skeleton), and one still clip is the configuration's only `animation` line, so
// that the entities may blend index 0 (the pose animation the loader makes at that line) or 1.
//
// Axes are Cal3D model axes (z up, metres); the entities turn them with the model-matrix axis
// change (model x backwards, y to the left, z up). The two models drawn without that change (the
// plain bonus icon and the ice bridge) say so where they are built.

#include "CalFile.h"
#include "CalMaterials.h"
#include "CalModels.h"

#include <string>
#include <utility>
#include <vector>

namespace mediagen::cal {

constexpr int kRootBone = 0;

struct WorldModel {
    WorldModel(std::string modelName, std::vector<std::string> materialNames)
        : name(std::move(modelName)), materials(std::move(materialNames))
    {
    }
    std::string name; // cal/<name>.cfg; its meshes are cal/world/<name>*.cmf
    MaterialList materials;
    float scale = 1.0f;
    std::vector<std::pair<int, Mesh>> sets; // mesh set number and its mesh, in file order

    int mat(const char* material) const { return materials.id(material); }
    Mesh& set(int number); // the mesh of that set, appended when missing
};

// Puts every vertex of the mesh rigidly on the root bone.
void bindToRoot(Mesh& mesh);

// A cone (or pyramid) of `sides` faces from a base circle of radius r around `base` to the apex
// `tip`; `cap` closes the base. sides triangles, plus sides - 2 for the cap.
void addCone(Submesh& s, Vec3 base, Vec3 tip, float r, int sides, bool cap = true, float phase = 0.0f);
// A gable roof over [x0, x1] x [y0, y1] at eave height z0, ridge along x at z1, closed below.
void addGableRoof(Submesh& s, float x0, float x1, float y0, float y1, float z0, float z1);
// A box between two corners.
void addSlab(Submesh& s, Vec3 lo, Vec3 hi);
// The upper half of an ellipsoid standing on the plane z = center.z, open below: `slices` around
// z, `stacks` from the ground to the top; texture coordinates repeat uRepeat times around and
// vRepeat times up. 2 * slices * stacks - slices triangles.
void addDome(Submesh& s, Vec3 center, Vec3 radii, int slices, int stacks, float uRepeat = 1.0f, float vRepeat = 1.0f);

// A vault along x: a half-ellipse of half width `halfWidth` and height `height` in the y-z plane
// around (y, z) = (0, z0), extruded from x0 to x1.
void addVault(Submesh& s, float x0, float x1, float halfWidth, float height, int segments, float z0 = 0.0f);
// The frame that turns an outline's x, y, z into the model's y, z, x (for addPrism: an outline
// drawn in the y-z plane, extruded along +x).
Quat alongX();

// The groups of world models, each in a fixed order.
std::vector<WorldModel> buildingModels(); // igloo, huts, trunk, parked helicopters, totem, broken tree, log, rock
std::vector<WorldModel> campModels();     // military, science and helicopter base parts, the UFO
std::vector<WorldModel> advertModels();   // billboard, banner, tower, pennant, the two advert flags
std::vector<WorldModel> runModels();      // bonus icons, hidden equipment, run flag, ice bridge
WorldModel treeModel();                   // the forest's fir, with level-of-detail data

// Materials of the world models (appended to the shared material table) and their pictures.
std::vector<MaterialSpec> worldMaterialSpecs();
MediaFiles worldPictures();

} // namespace mediagen::cal
