/*
 * Lets tests run the world editor on a temporary data directory with no game behind it. The
 * fixture registers a fake sky and makers for fake windows, then builds the editor over
 * RecordingServices. Calls that would reach the running game become lines of a log, while world
 * records, cloud shapes and the weather service are real objects of the fixture. The editor owns
 * the windows, so the makers leave bare pointers in made(), which SetUp copies for the test.
 * Makers and weather service must be in place before init().
 */
#pragma once
// Recording fakes for the world and asset editors: services that log every drop-guard call and
// hand out the test's own records, sky and weather service; windows that log what the editor
// does to them; and a fixture with a world editor on a temporary data directory.

#include "data/CloudService.h"
#include "data/WorldStructManager.h"
#include "editor/EditorAsset.h"
#include "editor/EditorWorldServices.h"
#include "editor/WorldEditor.h"
#include "editor/WorldWindows.h"
#include "services/DataDirectory.h"
#include "services/GlobalMessageDatabase.h"
#include "sky/CloudShape.h"
#include "sky/Enviro.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/NewDialog.h"

#include "frostgui/GuiTestSupport.h"
#include "support/TestSupport.h"
#include "support/WorldEntityFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace worldtest {

using Log = std::vector<std::string>;

inline std::string three(const char* what, float a, float b, float c)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s %g %g %g", what, a, b, c);
    return text;
}

// Shown and not fading out.
inline bool isShown(const Frost::Window& window)
{
    // Only frame windows carry an animation; for other windows visibility alone decides. A frame
    // that is fading out still reports itself visible, yet counts as not shown here.
    const auto* frame = dynamic_cast<const Frost::FrameWindow*>(&window);
    const Frost::CWindowAnimation* animation = frame ? frame->animation() : nullptr;
    return window.isVisible() && !(animation && animation->isFadingOut());
}

// A flat ground of snow, noise 0.3 everywhere (inside the initial clamp 0.2 .. 0.4).
struct FlatGround : AssetGenerationGround {
    float noise(float, float) override { return 0.3f; }
    // Every position has ground at height 50, so no spot is refused for want of a height.
    bool height(float, float, float& h) override
    {
        h = 50.0f;
        return true;
    }
    // One surface kind takes the whole share, whatever the position.
    void surface(float, float, int& kind, float& share) override
    {
        kind = 0;
        share = 1.0f;
    }
    void extent(float& minX, float& maxX, float& minZ, float& maxZ) override
    {
        // A square of 2000 by 2000 centred on the origin.
        minX = minZ = -1000.0f;
        maxX = maxZ = 1000.0f;
    }
};

// Members up to debugShapes are set by the test; the overrides hand them out or turn a call into a
// line of the log. One log for box and shape calls keeps their order visible.
struct RecordingServices : EditorWorldServices {
    // The three pointers are borrowed from the test and stay null until it sets them, in which
    // case the editor is given null.
    WorldStructManager* records = nullptr;
    CloudShapeLibrary* shapes = nullptr;
    Enviro* weather = nullptr;
    MessageQueue queue;
    Log log;
    std::map<std::string, int> outfits{{"Goggles", 7}, {"Board", 3}};
    // With false, resetDebugShapes() reports failure and later shapes are dropped, as if there
    // were nothing to draw them on.
    bool hasDebug = true;
    bool hasGround = true;
    std::vector<Point3D> debugShapes;

    WorldStructManager* worlds() override { return records; }
    CloudShapeLibrary* cloudShapes() override { return shapes; }
    Enviro* enviro() override { return weather; }
    MessageQueue& messageQueue() override { return queue; }
    void setBoxShown(bool on) override { log.push_back(on ? "box shown" : "box hidden"); }
    void setBoxDropMode(bool on) override { log.push_back(on ? "box drop on" : "box drop off"); }
    void setBoxPosition(float x, float y, float z) override { log.push_back(three("box at", x, y, z)); }
    void setBoxRotation(float x, float y, float z) override { log.push_back(three("box turn", x, y, z)); }
    void setBoxScale(float a, float b, float c) override { log.push_back(three("box scale", a, b, c)); }
    void setMultiShapeMode(int mode) override { log.push_back("shape mode " + std::to_string(mode)); }
    void setMultiShapeKind(int kind) override { log.push_back("shape kind " + std::to_string(kind)); }
    void setMultiShapeStyle(int marker) override { log.push_back("shape marker " + std::to_string(marker)); }
    void setMultiShapePosition(float x, float y, float z) override { log.push_back(three("shape at", x, y, z)); }
    void setMultiShapeRotation(float x, float y, float z) override { log.push_back(three("shape turn", x, y, z)); }
    void setMultiShapeSize(float x, float y, float z) override { log.push_back(three("shape size", x, y, z)); }
    void setMultiShapeRadii(float a, float b, float c) override { log.push_back(three("shape radii", a, b, c)); }
    std::map<std::string, int> bonusItems() override { return outfits; }
    bool resetDebugShapes() override
    {
        debugShapes.clear();
        return hasDebug;
    }
    void addDebugShape(const Point3D& p, const Point3D&, const Point3D&) override
    {
        // Only the position is kept; the other two points are ignored.
        if (hasDebug)
            debugShapes.push_back(p);
    }
    std::unique_ptr<AssetGenerationGround> makeGround(const NoiseDistributionParams&) override
    {
        // The parameters are ignored: each call gives a new flat ground, or null when the test
        // switches hasGround off.
        return hasGround ? std::make_unique<FlatGround>() : nullptr;
    }
    // The log since the last call.
    Log take()
    {
        Log out;
        // The swap hands over the lines and leaves the log empty in one step, so each call returns
        // only what happened since the last.
        out.swap(log);
        return out;
    }
};

// Windows that log what the editor does to them (in one shared log).
struct FakeWorldWindow : WorldEditorWindow {
    Log* log = nullptr;
    bool visible = false, enabled = true, saveEnabled = true;
    std::string caption;
    void setVisible(bool v) override { visible = v; }
    // Stored as ASCII, so that tests can compare the caption with plain text.
    void setCaption(const std::string& c) override { caption = GlobalMessageDatabase::toAscii(c); }
    void setEnabled(bool e) override { enabled = e; }
    void setSaveEnabled(bool e) override { saveEnabled = e; }
};

// The weather window with the live effect of its controls: every value it is given goes to the
// weather service at once, as the real controls do.
struct FakeWeatherWindow : WeatherWindow {
    // While this is null the controls change only the shown values and no service follows.
    Enviro* service = nullptr;
    WeatherStruct shown;
    bool visible = false;
    void setVisible(bool v) override { visible = v; }
    void setValues(const WeatherStruct& w) override
    {
        // The whole record is kept, but of its values only hour and minute are passed on to the
        // service.
        shown = w;
        if (service)
            service->setTime(w.hour, w.minute);
    }
    // Returns the record last set, with any hour the test has turned since.
    void getValues(WeatherStruct& w) override { w = shown; }
    // The user turns the hour control: the service follows at once.
    void turnHour(int hour)
    {
        shown.hour = hour;
        // The minute is passed along unchanged: turning to 15 while 9:30 is shown sets the service
        // to 15:30.
        if (service)
            service->setTime(hour, shown.minute);
    }
};

// The entries are the list as it stands now, emptied by clearList(); the calls are a history that
// only grows.
struct FakeCloudWindow : CloudWindow {
    bool visible = false;
    Log entries;
    Log calls;
    void setVisible(bool v) override { visible = v; }
    void clearList() override { entries.clear(); }
    void addListEntry(const std::string& e) override { entries.push_back(e); }
    void setPositionFields(float x, float y, float z) override { calls.push_back(three("position", x, y, z)); }
    void setRotationFields(float p, float r, float y) override { calls.push_back(three("rotation", p, r, y)); }
    void hideListWindow() override { calls.push_back("hide list"); }
    void shutDown() override { calls.push_back("shut down"); }
};

struct FakeForestWindow : ForestWindow {
    // What the user would have typed; a test replaces the values before it presses OK.
    std::vector<float> values{120, 80, 0.5f, 30};
    std::string label = "Density";
    bool visible = false;
    void setVisible(bool v) override { visible = v; }
    std::vector<float> getValues() const override { return values; }
    void setFirstLabel(const std::string& text) override { label = text; }
    // These run the base window's own callbacks, which the editor must have set before, just as
    // pressing the buttons would.
    void pressOk() { ok_(); }
    void pressCancel() { cancel_(); }
};

// The windows the last world editor made.
struct MadeWindows {
    // Bare pointers into windows the editor owns. They are valid only while the editor keeps those
    // windows.
    FakeWorldWindow* world = nullptr;
    FakeWeatherWindow* weather = nullptr;
    FakeCloudWindow* cloud = nullptr;
    FakeForestWindow* forest = nullptr;
    // An input, unlike the others: the weather maker reads it and gives it to the window it makes.
    Enviro* service = nullptr;
};
// One object shared by the makers and the tests. It outlives each single test, so SetUp starts it
// afresh.
inline MadeWindows& made()
{
    static MadeWindows windows;
    return windows;
}

inline void installFakeWindows()
{
    WorldWindowMakers makers;
    makers.world = [](WorldWindowOwner*) -> std::unique_ptr<WorldEditorWindow> {
        auto w = std::make_unique<FakeWorldWindow>();
        made().world = w.get();
        return w;
    };
    makers.weather = [](WorldWindowOwner*) -> std::unique_ptr<WeatherWindow> {
        auto w = std::make_unique<FakeWeatherWindow>();
        // Copied at the moment the window is made; setting made().service later does not reach
        // this window.
        w->service = made().service;
        made().weather = w.get();
        return w;
    };
    makers.cloud = [](WorldWindowOwner*) -> std::unique_ptr<CloudWindow> {
        auto w = std::make_unique<FakeCloudWindow>();
        made().cloud = w.get();
        return w;
    };
    makers.forest = []() -> std::unique_ptr<ForestWindow> {
        auto w = std::make_unique<FakeForestWindow>();
        made().forest = w.get();
        return w;
    };
    setWorldWindowMakers(makers);
}

// A fake sky: live clouds are plain records of their shape; "Clouds" holds them.
struct FakeSky : CloudService {
    // What is left of a cloud: the preset number and the world matrix it was made with.
    struct Live : Referenced {
        int shape = 0;
        Matrix4 matrix;
    };
    struct Entity : Referenced {
        // Bare pointers without a reference, so being listed here does not keep a cloud alive.
        std::vector<Referenced*> clouds;
    };
    // The reference held here keeps the entity alive as long as the sky, whatever the editor does
    // with the pointer it is given.
    RefPtr<Entity> entity = new Entity;
    int made = 0;
    Referenced* findCloudsEntity() override { return entity.get(); }
    Referenced* makeCloud(int shape, const Matrix4& w, const Matrix4&, std::string& name) override
    {
        // Valid presets run from 0 to kPresetCount - 1. For any other number the answer is null,
        // and neither the counter nor the name changes.
        if (shape < 0 || shape >= CloudShapeLibrary::kPresetCount)
            return nullptr;
        ++made;
        // The name depends only on the preset, so two clouds of preset 1 are both called
        // "Preset1".
        name = "Preset" + std::to_string(shape);
        Live* live = new Live;
        live->shape = shape;
        live->matrix = w;
        return live;
    }
    // The cast relies on the entity being the one from findCloudsEntity().
    void addCloud(Referenced* e, Referenced* c) override { static_cast<Entity*>(e)->clouds.push_back(c); }
    void removeCloud(Referenced* e, Referenced* c) override
    {
        auto& v = static_cast<Entity*>(e)->clouds;
        // Removes every entry for this cloud; one that is not listed changes nothing.
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
    }
};

// A world editor on a temporary data directory, with the fake windows, sky and services, the
// test's own world records, preset library and weather service, and the hub's scene with the
// recording entity creator.
class WorldEditorTest : public ::testing::Test {
  protected:
    // The globals the editor relies on are set first: window manager, data directory, cloud
    // service and window makers. Only then is the editor built and initialised.
    void SetUp() override
    {
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        Frost::WindowManager::instance()->setScreenSize(800, 600);
        previousDirectory = DataDirectory::getDirectory();
        DataDirectory::setDirectory(dir.path());
        setCloudService(&sky);
        // The presets are created before the editor starts, so that it finds a filled library.
        shapes.createPresets();
        services.records = &records;
        services.shapes = &shapes;
        services.weather = &weather;
        // Cleared first so that no pointer of an earlier test remains; the service is set after
        // that, or the reset would wipe it.
        made() = MadeWindows();
        made().service = &weather;
        installFakeWindows();
        scene = new WorldManager;
        editor = std::make_unique<WorldEditor>(services);
        ::testing::internal::CaptureStdout();
        editor->init(scene);
        ::testing::internal::GetCapturedStdout();
        // Copied after init(), once the makers have run and the pointers are filled.
        windows = made();
        // Drops the calls made during init(), so a test's first take() shows only its own actions.
        services.take();
    }
    // Works from the user inwards: the editor closes its windows and goes, then the assets leave
    // the scene, then the scene is deleted. Only after that are the globals put back.
    void TearDown() override
    {
        if (editor) {
            editor->closeWindows();
            editor.reset();
        }
        // The world's assets leave the scene before it goes.
        if (WorldStruct* w = records.getCurrentWorld())
            w->assets.removeAllFromWorld();
        delete scene;
        setWorldWindowMakers(WorldWindowMakers());
        // The sky is a member of this fixture and is destroyed with it, so the global pointer must
        // be cleared here.
        setCloudService(nullptr);
        DataDirectory::setDirectory(previousDirectory);
        guitest::resetWindowManager();
    }

    // Creates a world through the new-world dialog.
    void createWorld(const std::string& name)
    {
        editor->openNewWorldDialog();
        // The dialog delivers Unicode text, so the name is converted as if it had been typed.
        editor->onNameEntered(GlobalMessageDatabase::toUnicode(name));
        // A failure ends only this helper; the calling test goes on with the failure recorded.
        ASSERT_NE(editor->getCurrentWorld(), nullptr) << name;
        // The calls made while creating the world are dropped, so tests start from an empty log.
        services.take();
    }
    std::string worldFile(const std::string& name) const { return dir.file(name + ".qbw"); }
    bool worldFileExists(const std::string& name) const { return std::filesystem::exists(worldFile(name)); }

    // Declared first, so it is set up before the other members and destroyed after them.
    fakeworld::FakeWorldScope scope;
    WorldManager* scene = nullptr;
    qbtest::TempDir dir;
    std::string previousDirectory;
    FakeSky sky;
    WorldStructManager records;
    CloudShapeLibrary shapes;
    Enviro weather;
    // Declared before the editor, which is built on it, so it is also destroyed later.
    RecordingServices services;
    std::unique_ptr<WorldEditor> editor;
    MadeWindows windows;
};

} // namespace worldtest
