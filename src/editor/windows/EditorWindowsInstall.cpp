/*
 * Gives the editor a maker for each of its windows, so that code opening a window can work through
 * the interface the maker returns. installEditorWindows fills one table for the terrain windows
 * and one for the world windows and hands each to its setter; the menu and race makers are passed
 * on their own. No window is built during installation: a maker builds one when it is called, and
 * the returned unique_ptr makes the caller its owner.
 */
#include "editor/windows/EditorWindowsInstall.h"

#include "editor/EditorWindows.h"
#include "editor/WorldWindows.h"
#include "editor/windows/CloudHUD.h"
#include "editor/windows/DetailNoiseHUD.h"
#include "editor/windows/EditorMenu.h"
#include "editor/windows/ForestHUD.h"
#include "editor/windows/RaceEditorHUD.h"
#include "editor/windows/TerrainEditorHUD.h"
#include "editor/windows/TerrainParameterHUDs.h"
#include "editor/windows/WeatherHUD.h"
#include "editor/windows/WorldEditorHUD.h"

#include "core/GameEngine.h"

namespace {

// The engine is looked up when the menu is made, not at installation, and its pointer is used
// unchecked, so it must exist by then.
std::unique_ptr<EditorMenu> makeMenu()
{
    GameEngine* engine = GameEngine::instance();
    return std::make_unique<editorui::EditorMenu>(engine->getGameStateManager(), engine->getMessageQueue());
}

// Callers name the concrete class and the interface; the unique_ptr converts to the interface on
// return.
template <class Window, class Interface> std::unique_ptr<Interface> makeForm(EditorTerrain* owner)
{
    return std::make_unique<Window>(owner);
}

} // namespace

void installEditorWindows()
{
    setEditorMenuMaker(&makeMenu);
    EditorWindowMakers makers;
    makers.toolBar = [](EditorTerrain* owner) -> std::unique_ptr<Frost::FrameWindow> {
        return std::make_unique<editorui::TerrainEditorHUD>(owner);
    };
    makers.fractal = &makeForm<editorui::FractalHUD, FractalWindow>;
    makers.erosion = &makeForm<editorui::ErosionHUD, ErosionWindow>;
    makers.filter = &makeForm<editorui::FilterHUD, FilterWindow>;
    makers.mesh = &makeForm<editorui::MeshHUD, MeshWindow>;
    makers.detailNoise = []() -> std::unique_ptr<DetailNoiseWindow> {
        return std::make_unique<editorui::DetailNoiseHUD>();
    };
    setEditorWindowMakers(makers);

    WorldWindowMakers world;
    world.world = [](WorldWindowOwner* owner) -> std::unique_ptr<WorldEditorWindow> {
        return std::make_unique<editorui::WorldEditorHUD>(owner);
    };
    world.weather = [](WorldWindowOwner* owner) -> std::unique_ptr<WeatherWindow> {
        return std::make_unique<editorui::WeatherHUD>(owner);
    };
    // The forest window takes no owner: it reports through its own signals and callbacks.
    world.forest = []() -> std::unique_ptr<ForestWindow> { return std::make_unique<editorui::ForestHUD>(); };
    world.cloud = [](WorldWindowOwner* owner) -> std::unique_ptr<CloudWindow> {
        return std::make_unique<editorui::CloudHUD>(owner, editorui::gameCloudGeneratorServices());
    };
    setWorldWindowMakers(world);
    setRaceWindowMaker(&editorui::makeRaceEditorHUD);
}
