// The alien's controller: one behaviour update on the ground, with its call of the generated AI
// script's think (the riders "rider0" and "alien0" stand on a flat ground of their own).

#include "ai/AIScriptController.h"
#include "lua/LuaObject.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderServices.h"
#include "utils/Log.h"

#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

void BM_AIScriptController_updateBehaviours(benchmark::State& state)
{
    std::map<std::string, RefPtr<RiderEntity>> riders;
    RiderServices& s = riderServices();
    s.findEntity = [&riders](const std::string& name) -> AbstractEntity* {
        auto it = riders.find(name);
        return it == riders.end() ? nullptr : it->second.get();
    };
    s.groundHeight = [](float, float, float& h) {
        h = 0.0f;
        return true;
    };
    s.updateInterval = [] { return 8; };
    int tick = 1;
    s.gameTicks = [&tick] { return tick; };
    s.findConfiguration = [](const std::string&) -> RiderConfiguration* { return nullptr; };
    const int savedMask = Logger::instance().mask();
    Logger::instance().setMask(0);
    {
        qbbench::QuietStdout quiet;
        for (const char* name : {"rider0", "alien0"}) {
            riders[name] = new RiderEntity;
            riders[name]->setGamePlayParams(new RiderGamePlayParams(name, name));
        }
        riders["rider0"]->getParams()->physics().position = Point3D(30, 0, 40);
        riders["rider0"]->getParams()->physics().velocity = Point3D(0, 0, 10);
        RiderGamePlayParams* alien = riders["alien0"]->getParams();
        alien->airGround().status = AirGroundParams::kOnGround;
        alien->physics().forward = Point3D(0, 0, 1);

        LuaObject lua("LuaObject", QB_MEDIA_DIR);
        AIWorld world;
        AIScriptController controller(lua.getGlobalObject("AlienAI"), world);
        for (auto _ : state) {
            // Report ticks (every 20th) print the lists: the ticks between them are measured.
            tick = tick % 20 == 19 ? tick + 2 : tick + 1;
            controller.updateBehaviours();
            benchmark::DoNotOptimize(controller.getRightX());
        }
    }
    Logger::instance().setMask(savedMask);
    resetRiderServices();
}
BENCHMARK(BM_AIScriptController_updateBehaviours);

} // namespace
