#pragma once
// Writers of the character-model files: Cal3D skeletons (.csf), meshes (.cmf), animations (.caf)
// and materials (.crf), built in memory and saved with the Cal3D library's own saver, and the text
// of a model configuration file (cal/<name>.cfg). Every writer returns the file's bytes, so the
// generator hands them to MediaWriter, which writes only what changed.
//
// Geometry is given in Cal3D's model axes (z up, metres). Rotations are ordinary right-handed
// unit quaternions; the writers turn them into Cal3D's convention (it rotates vectors by the
// conjugate), so callers never see that twist.

#include <deque>
#include <string>
#include <vector>

namespace mediagen::cal {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
float length(Vec3 a);
Vec3 normalized(Vec3 a); // (0, 0, 1) for a zero vector

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};
Quat operator*(Quat a, Quat b); // a after b: (a * b) v = a (b v)
Quat axisAngle(Vec3 axis, float radians);
Quat conjugate(Quat q);
Vec3 rotate(Quat q, Vec3 v);
Quat slerp(Quat a, Quat b, float t);

// A skeleton in its bind pose. Each bone has a parent (-1 for a root), a translation relative to
// the parent and a relative rotation (identity unless given). Ids are the order of add().
class Skeleton {
  public:
    struct Bone {
        std::string name;
        int parent = -1;
        Vec3 offset;
        Quat rotation;
    };
    int add(const std::string& name, int parent, Vec3 offset, Quat rotation = {});
    int find(const std::string& name) const; // -1 when missing
    const std::vector<Bone>& bones() const { return bones_; }
    Vec3 bindPosition(int bone) const;
    Quat bindRotation(int bone) const;

  private:
    std::vector<Bone> bones_;
};

// One vertex of a submesh: up to four bone influences (weights summing to 1).
struct Vertex {
    Vec3 position, normal;
    float u = 0, v = 0;
    int bones[4] = {0, -1, -1, -1};
    float weights[4] = {1, 0, 0, 0};
};

// A submesh draws with one material (its position among the model's `material` lines).
struct Submesh {
    int material = 0;
    std::vector<Vertex> vertices;
    std::vector<int> indices; // three per triangle, counter-clockwise seen from outside
    // Level-of-detail data, empty for none. The last lodCount vertices may collapse, the highest
    // first: vertex i onto collapseIds[i] (a lower vertex), taking faceCollapseCounts[i] faces off
    // the end of the triangle list with it.
    int lodCount = 0;
    std::vector<int> collapseIds, faceCollapseCounts;
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

struct Mesh {
    std::deque<Submesh> submeshes; // a deque: references to submeshes stay valid as more are added
    // The submesh of that material, appended when the mesh has none yet.
    Submesh& submesh(int material);
    int triangleCount() const;
};

// A keyframed clip: per bone, the relative translation and rotation at each key time. Keys are
// shared by all bones (a pose per key), and every bone gets a track, so a clip blended with
// others holds its whole figure.
struct Pose {
    std::vector<Quat> rotations; // one per bone
    std::vector<Vec3> offsets;   // one per bone
    static Pose bind(const Skeleton& skeleton);
};
struct Clip {
    float duration = 1.0f;
    std::vector<float> times; // ascending, 0 .. duration
    std::vector<Pose> poses;  // one per time
    void key(float time, const Pose& pose)
    {
        times.push_back(time);
        poses.push_back(pose);
    }
};

struct Rgba {
    unsigned char r = 255, g = 255, b = 255, a = 255;
};
struct Material {
    Rgba ambient, diffuse, specular;
    float shininess = 0;
    std::string map; // texture file name below cal/material/, empty for none
};

// File bytes. Empty on failure (the saver could not write its temporary file).
std::string saveSkeleton(const Skeleton& skeleton);
std::string saveMesh(const Mesh& mesh);
std::string saveClip(const Clip& clip);
std::string saveMaterial(const Material& material);

// The text of a model configuration file, one line per call, in call order; text() ends with a
// line feed so that the loader reads the last line too.
class ConfigText {
  public:
    ConfigText& comment(const std::string& text);
    ConfigText& scale(float scale);
    ConfigText& skeleton(const std::string& file);
    ConfigText& animation(const std::string& file);
    ConfigText& mesh(int set, const std::string& file);
    ConfigText& material(const std::string& file);
    ConfigText& info(int set, int group, const std::string& name);
    ConfigText& deps(int set, int dependentSet);
    ConfigText& fxid(int material, const std::string& kind);
    ConfigText& hwSkinned();
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

} // namespace mediagen::cal
