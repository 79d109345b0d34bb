// The editor's windows measured with the generated fonts in English and in German, each on the
// game's 800 x 600 screen where the editor opens it: the menu with every panel, the terrain-set
// tool bar, the parameter forms, the world, weather, forest, cloud and race windows. Each window
// is also drawn as it was measured (textfit/<language>_editor_*.png in the test output folder).
#include "TextFitFixture.h"

#include "data/WorldStruct.h"
#include "editor/windows/CloudHUD.h"
#include "editor/windows/DetailNoiseHUD.h"
#include "editor/windows/EditorMenu.h"
#include "editor/windows/ForestHUD.h"
#include "editor/windows/RaceEditorHUD.h"
#include "editor/windows/TerrainEditorHUD.h"
#include "editor/windows/TerrainParameterHUDs.h"
#include "editor/windows/WeatherHUD.h"
#include "editor/windows/WorldEditorHUD.h"
#include "sky/CloudShape.h"

#include <cctype>
#include <string>

using namespace Frost;
using namespace textfit;
using Menu = editorui::EditorMenu;
using namespace editorui;

namespace {

// The language comes from the test parameter, which SetUp has already put into the text table when
// a body starts. The windows are locals of the test bodies and are destroyed before TearDown
// resets the window manager, so each body takes its windows out of the manager itself.
class TextFitEditorTest : public TextFitTest {
  protected:
    // Measures a window, shown alone, and draws it.
    void checkShown(Checker& c, const std::string& name, Frost::Window& window)
    {
        wm->addWindow(&window);
        window.show();
        // Measured before drawing, because picture() moves the fake clock on by 2000 three times
        // and renders after each step.
        c.check(name, &window);
        picture(pictureName(name));
        wm->removeWindow(&window);
    }
    // A template because each form takes a record type of its own. The values go in before the
    // window is shown, so the texts measured are those of the filled form.
    template <class Form, class Record>
    void checkForm(Checker& c, const std::string& name, Form& form, const Record& record)
    {
        form.setValues(record);
        checkShown(c, name, form);
    }
    // A press on the middle of a button, as the pointer gives it.
    void press(const Frost::Window& button)
    {
        // The casts drop the fraction, which shifts the point by less than a pixel from the
        // middle. The press goes through the window manager, so it depends on where the layout has
        // put the button.
        const Frost::Vector2 at = button.rectangle().center();
        wm->onMouseMove(static_cast<int>(at.x), static_cast<int>(at.y));
        wm->onLeftButtonDown(static_cast<int>(at.x), static_cast<int>(at.y));
        wm->onLeftButtonUp(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    static std::string pictureName(std::string name)
    {
        // The cast matters: isalnum is undefined for a negative char. "editor terrain set" becomes
        // "editor_terrain_set", which picture() saves in the German run as
        // textfit/German_editor_terrain_set.png.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};

} // namespace

TEST_P(TextFitEditorTest, TheMenuWithEachPanel)
{
    Checker c = checker();
    Menu menu(nullptr, nullptr);
    menu.hide();
    menu.hideSubMenus();
    wm->addWindow(&menu);
    menu.showMenu();
    c.check("editor menu bar", &menu.frame(Menu::Bar));
    const std::pair<Menu::FrameId, const char*> panels[] = {{Menu::World, "world"},
                                                            {Menu::Race, "race"},
                                                            {Menu::Cloud, "cloud"},
                                                            {Menu::Options, "options"},
                                                            {Menu::Help, "help"}};
    // The second toggle undoes the first, so that one panel's state does not carry over into the
    // measurement and picture of the next.
    for (const auto& [id, name] : panels) {
        menu.togglePanel(&menu.frame(id));
        c.check(std::string("editor menu, ") + name + " panel", &menu.frame(id));
        picture(std::string("editor_menu_") + name);
        menu.togglePanel(&menu.frame(id));
    }
    // Both calls have to run while the local menu still exists.
    menu.detachFrames();
    wm->removeWindow(&menu);
    // Faults are gathered in the checker and judged once at the end, so a bad panel does not keep
    // later ones from being measured. A run that measured nothing fails too.
    expectFits(c);
}

TEST_P(TextFitEditorTest, TheTerrainSetWindowsAndForms)
{
    Checker c = checker();
    TerrainEditorHUD bar(nullptr);
    // The literal passes through bytePairs to match the encoding of the table's message before the
    // two are joined.
    bar.setText(GlobalMessageDatabase::instance()->getMessage(1411) + bytePairs("Glacier Bowl 12"));
    checkShown(c, "editor terrain set", bar);

    TerrainStruct set;
    // One set filled with the default mountain supplies the records of the four forms that follow.
    setDefaultMountain(set);
    FractalHUD fractal(nullptr);
    checkForm(c, "editor fractal form", fractal, set.fractal);
    ErosionHUD erosion(nullptr);
    checkForm(c, "editor erosion form", erosion, set.erosion);
    FilterHUD filter(nullptr);
    checkForm(c, "editor filter form", filter, set.filter);
    MeshHUD mesh(nullptr);
    checkForm(c, "editor mesh form", mesh, set.mesh);
    DetailNoiseHUD noise;
    noise.nameField().setText(bytePairs("Ridge A"));
    checkForm(c, "editor detail noise form", noise, DetailNoiseStruct());
    expectFits(c);
}

TEST_P(TextFitEditorTest, TheWorldWeatherForestCloudAndRaceWindows)
{
    Checker c = checker();
    WorldEditorHUD world(nullptr);
    world.setCaption(GlobalMessageDatabase::instance()->getMessage(1620) + bytePairs("Glacier Bowl"));
    checkShown(c, "editor world window", world);

    WeatherHUD weather(nullptr);
    weather.setValues(WeatherStruct());
    checkShown(c, "editor weather window", weather);

    ForestHUD forest;
    checkShown(c, "editor forest window", forest);

    CloudShapeLibrary shapes;
    shapes.createPresets();
    CloudHUD cloud(nullptr);
    // Added by hand instead of through checkShown, since the window has to stay up while button
    // presses take it through several states.
    wm->addWindow(&cloud);
    cloud.show();
    for (int i = 0; i < shapes.size(); ++i)
        cloud.addListEntry(shapes.getName(i));
    // Each value panel as Pos, Scale and Rot show it; the list window with the captions that
    // Shape, Modify and Delete give its buttons.
    const std::pair<CloudHUD::ButtonId, const char*> kinds[] = {
        {CloudHUD::Scale, "scale"}, {CloudHUD::Rot, "rotation"}, {CloudHUD::Pos, "position"}};
    for (const auto& [button, name] : kinds) {
        press(cloud.button(button));
        c.check(std::string("editor cloud window, ") + name, &cloud);
    }
    const std::pair<CloudHUD::ButtonId, const char*> lists[] = {
        {CloudHUD::Modify, "modify"}, {CloudHUD::Delete, "delete"}, {CloudHUD::Shape, "shapes"}};
    for (const auto& [button, name] : lists) {
        press(cloud.button(button));
        c.check(std::string("editor cloud list, ") + name, &cloud.listWindow());
    }
    // One picture for the whole sequence, showing the state after the last press, Shape.
    picture("editor_cloud_window");
    cloud.shutDown();
    wm->removeWindow(&cloud);

    RaceEditorHUD race(nullptr, RaceWindowGuard());
    wm->addWindow(&race);
    race.setRace("Pine Ridge", 3, "Slalom");
    race.setBuoyCount("Pine Ridge", 3);
    race.setVisible(true);
    // Figures of different shape: two digits, three digits and a negative number.
    race.setBuoyPosition(37, 120, -12);
    race.showBuoy("Pine Ridge", 2);
    c.check("editor race window", &race);
    c.check("editor buoy window", &race.buoyWindow());
    picture("editor_race_window");
    // The buoy window is measured apart from the race window and also removed apart from it, while
    // race is still alive.
    race.removeBuoyWindow();
    wm->removeWindow(&race);
    expectFits(c);
}

// languageName turns the values 1 and 2 into test name endings, as in TheMenuWithEachPanel/German.
INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFitEditorTest, ::testing::Values(kEnglish, kGerman), languageName);
