// One picture of each editor window drawn with the generated skins and texts (editor_*.png in
// the test output folder), each checked loosely: the window's area is not the background.

#include "../../ui/widgets/WidgetTestSupport.h"

#include "frostgui/GLTestSupport.h"

#include "editor/windows/DetailNoiseHUD.h"
#include "editor/windows/EditorMenu.h"
#include "editor/windows/ForestHUD.h"
#include "editor/windows/TerrainEditorHUD.h"
#include "editor/windows/TerrainParameterHUDs.h"
#include "editor/windows/WeatherHUD.h"
#include "editor/windows/WorldEditorHUD.h"

#include "data/WorldStruct.h"

#include <cstdio>

using namespace Frost;

using namespace editorui;
using Menu = editorui::EditorMenu;

namespace {

class EditorWindowPicturesGLTest : public guitest::WindowPicturesTest {
  protected:
    // The sky is read at the left edge, below the menu's bar and left of its world panel.
    EditorWindowPicturesGLTest() : WindowPicturesTest(2, guitest::kScreenHeight / 2) {}

    // Registers and shows a form filled from its record, draws it, takes it away again.
    template <class Form, class Record> void formPicture(const std::string& name, Form& form, const Record& record)
    {
        form.setValues(record);
        wm->addWindow(&form);
        form.show();
        picture(name, {&form, &form.okButton(), &form.field(0)});
        wm->removeWindow(&form);
    }
};

} // namespace

TEST_F(EditorWindowPicturesGLTest, MenuWithTheWorldPanelOpen)
{
    Menu menu(nullptr, nullptr);
    menu.hide();
    menu.hideSubMenus();
    wm->addWindow(&menu);
    menu.showMenu();
    menu.togglePanel(&menu.frame(Menu::World));
    picture("editor_menu",
            {&menu.frame(Menu::Bar), &menu.frame(Menu::World), &menu.frame(Menu::Help), &menu.exitButton()});
    menu.hideSubMenus();
    menu.detachFrames();
    wm->removeWindow(&menu);
}

TEST_F(EditorWindowPicturesGLTest, TerrainToolBarAndForms)
{
    TerrainEditorHUD bar(nullptr);
    bar.setText(GlobalMessageDatabase::instance()->getMessage(1411) + GlobalMessageDatabase::toUnicode("test7"));
    wm->addWindow(&bar);
    bar.show();
    picture("editor_terrain_toolbar", {&bar, &bar.button(TerrainEditorHUD::Save)});
    wm->removeWindow(&bar);

    TerrainStruct set;
    setDefaultMountain(set);
    FractalHUD fractal(nullptr);
    formPicture("editor_fractal", fractal, set.fractal);
    ErosionHUD erosion(nullptr);
    formPicture("editor_erosion", erosion, set.erosion);
    FilterHUD filter(nullptr);
    formPicture("editor_filter", filter, set.filter);
    MeshHUD mesh(nullptr);
    formPicture("editor_mesh", mesh, set.mesh);
    DetailNoiseHUD noise;
    noise.nameField().setText(GlobalMessageDatabase::toUnicode("Ridge A"));
    formPicture("editor_detail_noise", noise, DetailNoiseStruct());
}

TEST_F(EditorWindowPicturesGLTest, WorldWeatherAndForestWindows)
{
    // The world window at its place at the lower right, which it overlaps by 10 pixels.
    WorldEditorHUD world(nullptr);
    world.setCaption(GlobalMessageDatabase::instance()->getMessage(1620) +
                     GlobalMessageDatabase::toUnicode("Glacier Bowl"));
    wm->addWindow(&world);
    world.show();
    picture("editor_world_window", {&world.button(WorldEditorHUD::Weather), &world.button(WorldEditorHUD::ShowWorld),
                                    &world.button(WorldEditorHUD::Save)});
    wm->removeWindow(&world);

    WeatherHUD weather(nullptr);
    weather.setValues(WeatherStruct());
    wm->addWindow(&weather);
    weather.show();
    picture("editor_weather", {&weather, &weather.okButton(), &weather.box(WeatherHUD::Hour)});
    wm->removeWindow(&weather);

    ForestHUD forest;
    wm->addWindow(&forest);
    forest.show();
    picture("editor_forest", {&forest, &forest.okButton(), &forest.field(0)});
    wm->removeWindow(&forest);
}
