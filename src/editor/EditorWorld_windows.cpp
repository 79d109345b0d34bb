#include "editor/WorldWindows.h"

namespace {
WorldWindowMakers g_makers;

template <class Window, class Maker, class... Args> std::unique_ptr<Window> make(Maker maker, Args... args)
{
    std::unique_ptr<Window> window = maker ? maker(args...) : nullptr;
    return window ? std::move(window) : std::make_unique<Window>();
}
} // namespace

void setWorldWindowMakers(const WorldWindowMakers& makers)
{
    g_makers = makers;
}

std::unique_ptr<WorldEditorWindow> makeWorldEditorWindow(WorldWindowOwner* owner)
{
    return make<WorldEditorWindow>(g_makers.world, owner);
}

std::unique_ptr<WeatherWindow> makeWeatherWindow(WorldWindowOwner* owner)
{
    return make<WeatherWindow>(g_makers.weather, owner);
}

std::unique_ptr<CloudWindow> makeCloudWindow(WorldWindowOwner* owner)
{
    return make<CloudWindow>(g_makers.cloud, owner);
}

std::unique_ptr<ForestWindow> makeForestWindow()
{
    return make<ForestWindow>(g_makers.forest);
}
