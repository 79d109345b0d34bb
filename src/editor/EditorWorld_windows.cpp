/*
 * Builds the editor's windows through replaceable maker functions, falling back to the default
 * window class. setWorldWindowMakers has to run before a window is made to affect it.
 */
#include "editor/WorldWindows.h"

namespace {
WorldWindowMakers g_worldMakers;

// A missing maker and one that returns null are treated alike, so the result is never null;
// WorldEditor::init relies on that.
template <class Window, class Maker, class... Args> std::unique_ptr<Window> makeWorldWindow(Maker maker, Args... args)
{
    std::unique_ptr<Window> window = maker ? maker(args...) : nullptr;
    return window ? std::move(window) : std::make_unique<Window>();
}
} // namespace

void setWorldWindowMakers(const WorldWindowMakers& makers)
{
    g_worldMakers = makers;
}

std::unique_ptr<WorldEditorWindow> makeWorldEditorWindow(WorldWindowOwner* owner)
{
    return makeWorldWindow<WorldEditorWindow>(g_worldMakers.world, owner);
}

std::unique_ptr<WeatherWindow> makeWeatherWindow(WorldWindowOwner* owner)
{
    return makeWorldWindow<WeatherWindow>(g_worldMakers.weather, owner);
}

std::unique_ptr<CloudWindow> makeCloudWindow(WorldWindowOwner* owner)
{
    return makeWorldWindow<CloudWindow>(g_worldMakers.cloud, owner);
}

std::unique_ptr<ForestWindow> makeForestWindow()
{
    return makeWorldWindow<ForestWindow>(g_worldMakers.forest);
}
