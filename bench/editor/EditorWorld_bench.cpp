// "Show World" of the world editor for the default world's packages: each package's world file
// read as the editor loads it, then every cloud and asset put into a running world and taken out
// again (live clouds are made once, for the records that have none, as Show World does). The
// entities are plain scene entities made by a creator of the benchmark's own (the
// game's asset entities load models and need GL), so the figure is the records' and the scene's
// share of the work; live clouds go to a counting sky.
#include "core/GameEngine.h"
#include "data/CloudService.h"
#include "data/WorldStruct.h"
#include "ui/launcher/SetupClient.h"
#include "world/WorldEntities.h"
#include "world/WorldManager.h"

#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class PlainEntity : public AbstractEntity {
  public:
    explicit PlainEntity(std::string type) : type_(std::move(type)) {}
    AbstractEntity* clone() const override { return new PlainEntity(type_); }
    const char* getTypeName() const override { return type_.c_str(); }
    bool isType(const std::type_info& t) const override { return t == typeid(*this); }
    void Init(const char*, float, float, float) override {}
    void Render() override {}

  private:
    std::string type_;
};

AbstractEntity* createPlain(const char* typeName, const char* instanceName, const char*, const Point3D& position,
                            const Matrix4* rotation, EntityParams*)
{
    PlainEntity* e = new PlainEntity(typeName ? typeName : "");
    e->setName(instanceName ? instanceName : "");
    if (rotation)
        e->setRotation(*rotation);
    e->setPosition(position);
    return e;
}

struct CountingSky : CloudService {
    RefPtr<Referenced> entity = new Referenced;
    Referenced* findCloudsEntity() override { return entity.get(); }
    Referenced* makeCloud(int, const Matrix4&, const Matrix4&, std::string& name) override
    {
        name = "Preset";
        return new Referenced;
    }
    void addCloud(Referenced*, Referenced*) override {}
    void removeCloud(Referenced*, Referenced*) override {}
};

void BM_ShowWorldDefaultPackages(benchmark::State& state)
{
    qbbench::QuietStdout quiet;
    GameEngine::instance();
    CountingSky sky;
    setCloudService(&sky);
    setWorldEntityCreator(&createPlain);
    WorldManager scene;
    std::vector<WorldStruct> worlds;
    for (const char* package : SetupClient::kPackageNames) {
        worlds.emplace_back();
        if (!readWorldFile(std::string(QB_MEDIA_DIR) + "worlddata/" + package + ".qbw", worlds.back()))
            worlds.pop_back();
        else
            worlds.back().assets.setWorldManager(&scene);
    }
    int assets = 0, clouds = 0;
    for (const WorldStruct& w : worlds) {
        assets += w.assets.getNumAssets();
        clouds += w.clouds.getNumClouds();
    }
    for (auto _ : state) {
        for (WorldStruct& w : worlds) {
            w.addAllClouds();
            w.addAllAssets();
        }
        state.PauseTiming();
        for (WorldStruct& w : worlds) {
            w.assets.removeAllFromWorld();
            w.clouds.removeAllCloudsFromWorld();
        }
        state.ResumeTiming();
    }
    state.counters["packages"] = static_cast<double>(worlds.size());
    state.counters["assets"] = assets;
    state.counters["clouds"] = clouds;
    setWorldEntityCreator(nullptr);
    setCloudService(nullptr);
}
BENCHMARK(BM_ShowWorldDefaultPackages)->Unit(benchmark::kMillisecond);

} // namespace
