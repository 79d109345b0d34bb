#pragma once
// Shared by the model tests: small Cal3D files written with the media generator's writers into a
// scratch media folder, configuration texts, the model services pointed at that folder with a
// clock and entities the test controls, and recording effects that draw nothing.

#include "CalFile.h"
#include "mesh/Cal3DObject.h"
#include "mesh/MeshServices.h"
#include "support/RecordingTechnique.h"
#include "support/TestSupport.h"
#include "support/WorldEntityFakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace meshtest {

namespace mc = mediagen::cal;

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// One triangle per submesh, all on bone 0; submesh i uses material i.
inline mc::Mesh meshOf(int submeshes, float size = 0.5f)
{
    mc::Mesh m;
    for (int i = 0; i < submeshes; ++i) {
        mc::Submesh& s = m.submesh(i);
        for (int k = 0; k < 3; ++k) {
            mc::Vertex v;
            v.position = {k == 1 ? size : 0.0f, 0.0f, k == 2 ? size : 0.0f};
            v.position.y = static_cast<float>(i) * 0.1f;
            v.normal = {0, -1, 0};
            s.vertices.push_back(v);
            s.indices.push_back(k);
        }
    }
    return m;
}

// A recording effect: one technique that logs "<effect name> <operation>".
class RecordingEffect : public Effect {
  public:
    RecordingEffect(std::string name, std::vector<std::string>* log) : Effect(0), name_(std::move(name)), log_(log)
    {
        Init();
    }
    Effect* Clone() const override { return new RecordingEffect(name_, log_); }
    std::string GetName() const override { return name_; }
    void RegisterTechniques() override { AddTechnique(new qbtest::RecordingTechnique(name_, 10, log_)); }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

// A scratch media folder with "cal/" fixtures, and the services aimed at it. The clock stands
// still until the test moves it; entities are looked up in `entities`.
class MeshTest : public testing::Test {
  protected:
    void SetUp() override
    {
        media = dir.path() + "/";
        MeshServices& s = meshServices();
        s.mediaDir = [this] { return media; };
        s.now = [this] { return clock; };
        s.findEntity = [this](const std::string& name) -> AbstractEntity* {
            auto it = entities.find(name);
            return it == entities.end() ? nullptr : it->second.get();
        };
        s.geometricDetail = [] { return 1.0f; };
        s.texture = [](const std::string&) -> Resource* { return nullptr; };
        s.effect = [this](const std::string& name) -> Effect* {
            RefPtr<Effect>& e = effects[name];
            if (!e)
                e = new RecordingEffect(name, &drawLog);
            return e.get();
        };
        // A skeleton of three bones: the root, a bone at model (1, 2, 3), its child one unit
        // further along x; and a plain material and clip.
        mc::Skeleton sk;
        const int root = sk.add("Bip01", -1, {0, 0, 0});
        const int b = sk.add("Bip01 Pelvis", root, {1, 2, 3});
        sk.add("Bip01 Spine", b, {1, 0, 0});
        skeleton = sk;
        writeFile(media + "cal/t/t.csf", mc::saveSkeleton(sk));
        writeFile(media + "cal/t/m.crf", mc::saveMaterial(mc::Material()));
        mc::Clip clip;
        clip.duration = 1.0f;
        clip.key(0.0f, mc::Pose::bind(sk));
        clip.key(1.0f, mc::Pose::bind(sk));
        writeFile(media + "cal/t/c.caf", mc::saveClip(clip));
        for (int n = 1; n <= 4; ++n)
            writeFile(media + "cal/t/s" + std::to_string(n) + ".cmf", mc::saveMesh(meshOf(n)));
    }
    void TearDown() override { resetMeshServices(); }

    // Writes cal/<name>.cfg with the text and returns its full path.
    std::string config(const std::string& name, const std::string& text)
    {
        const std::string path = media + "cal/" + name + ".cfg";
        writeFile(path, text);
        return path;
    }
    // n material lines.
    static std::string materials(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "material = t/m.crf\n";
        return s;
    }

    qbtest::TempDir dir;
    std::string media;
    float clock = 100.0f;
    std::map<std::string, RefPtr<AbstractEntity>> entities;
    std::map<std::string, RefPtr<Effect>> effects;
    std::vector<std::string> drawLog;
    mc::Skeleton skeleton;
};

} // namespace meshtest
