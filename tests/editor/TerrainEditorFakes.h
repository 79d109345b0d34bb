/*
 * Lets tests run the terrain-set editor without a game and see what it asks for. The fixture
 * points the data directory at a temporary folder, installs makers for recording forms and builds
 * the editor over FakeServices. The editor owns these services and forms, so what they record is
 * kept where the test can reach it: calls in the fixture's Record, and bare pointers to the forms
 * in forms(). SetUp must install the makers before it builds the editor, and TearDown destroys the
 * editor before it clears those pointers.
 */
#pragma once
// Recording fakes of what the terrain-set and detail-noise editors drive: the running game's
// services, the live terrain's passes, the parameter forms and the detail-noise form; and a
// fixture that builds the terrain-set editor over them in a temporary data and media folder.

#include "../ui/hud/HudTestSupport.h"

#include "editor/EditorDetailNoise.h"
#include "editor/EditorTerrain.h"
#include "editor/EditorWindows.h"

#include "data/TerrainStruct.h"
#include "data/TerrainStructManager.h"
#include "services/DataDirectory.h"
#include "ui/dialogs/MasterListBox.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace terraintest {

// Each call becomes one line of text in a single list, so a test can check which passes ran and in
// what order, for example "contour A" followed by "filter A".
struct FakeRebuilds : TerrainRebuilds {
    void regenerateContour(const TerrainStruct& set) override { calls.push_back("contour " + set.getName()); }
    void regenerateFiltering(const TerrainStruct& set) override { calls.push_back("filter " + set.getName()); }
    void regenerateNoises(const std::vector<DetailNoiseStruct>& list) override
    {
        // The line holds only the number of noises; the list itself is kept in noises, where each
        // call replaces the one before.
        calls.push_back("noises " + std::to_string(list.size()));
        noises = list;
    }
    void generate(const TerrainStruct& set) override { calls.push_back("generate " + set.getName()); }
    // Writes a small stand-in file when writes is set.
    bool writeCache(const std::string& path) override
    {
        calls.push_back("write " + path);
        // The stamp goes into the file, so files written for different fields differ. With writes
        // false the call is still recorded, but no file appears and the caller is told of the
        // failure.
        if (writes)
            std::ofstream(path) << "field " << stamp;
        return writes;
    }
    std::uint64_t fieldStamp() override { return stamp; }
    std::vector<std::string> calls;
    std::vector<DetailNoiseStruct> noises;
    bool writes = true;
    // The live field's stamp: a test changes it to stand for a field changed behind the editor.
    std::uint64_t stamp = 7;
};

// One marker as the editor asked for it, in the argument order of addDebugShape().
struct Shape {
    Point3D position, normal, size, colour;
};

// The terrain of the scan: its extent, and one answer for every height query.
struct FakeNoiseServices : DetailNoiseServices {
    explicit FakeNoiseServices(MessageQueue& q) : queue(q) {}
    // An extent of 0 or less plays a terrain that is not there: the sizes are still filled in, but
    // the answer is false.
    bool terrainExtent(float& x, float& z) override
    {
        x = extent;
        z = extent;
        return extent > 0.0f;
    }
    void heightAndNormal(float x, float z, float& h, Point3D& n) override
    {
        // The position is only recorded; the answer is the same everywhere, so a test steers the
        // scan through height and normal.
        queries.push_back({x, z});
        h = height;
        n = normal;
    }
    // Counts the reset and drops the shapes even when haveDebugEntity is false; the flag changes
    // only the answer.
    bool resetDebugShapes() override
    {
        ++resets;
        shapes.clear();
        return haveDebugEntity;
    }
    void addDebugShape(const Point3D& p, const Point3D& n, const Point3D& s, const Point3D& c) override
    {
        shapes.push_back({p, n, s, c});
    }
    void setMultiShapeMode(int mode) override { modes.push_back(mode); }
    void setMultiShapeKind(int kind) override { kinds.push_back(kind); }
    void setMultiShapeStyle(int marker) override { markers.push_back(marker); }
    // Position, rotation and size are ignored; of the multi-shape calls only mode, kind, marker
    // and radii are recorded.
    void setMultiShapePosition(float, float, float) override {}
    void setMultiShapeRotation(float, float, float) override {}
    void setMultiShapeSize(float, float, float) override {}
    // The three numbers are packed into a point: x is the base radius, y the top radius, z the
    // height.
    void setMultiShapeRadii(float base, float top, float h) override { radii.push_back({base, top, h}); }
    // Windows go to the real window manager, so a test can ask whether they are registered. Null
    // is ignored.
    void addWindow(Frost::Window* w) override
    {
        if (w)
            Frost::WindowManager::instance()->addWindow(w);
    }
    void removeWindow(Frost::Window* w) override
    {
        if (w)
            Frost::WindowManager::instance()->removeWindow(w);
    }
    MessageQueue& messages() override { return queue; }

    // A reference to the queue passed in, which therefore has to outlive these services.
    MessageQueue& queue;
    float extent = 1000.0f;
    float height = 100.0f;
    Point3D normal{0.0f, 0.5f, 0.0f};
    bool haveDebugEntity = true;
    int resets = 0;
    std::vector<std::pair<float, float>> queries;
    std::vector<Shape> shapes;
    std::vector<int> modes, kinds, markers;
    std::vector<Point3D> radii;
};

// What the fakes record, shared with the test (the editor owns the services).
struct Record {
    int debugEntities = 0;
    // With false, terrain() answers null, as if no terrain were running.
    bool haveTerrain = true;
    FakeRebuilds rebuilds;
    std::vector<Frost::Window*> added, removed;
    // Null until the editor asks for detail-noise services. It points into an object the caller
    // owns, so it is valid only as long as that object lives.
    FakeNoiseServices* noise = nullptr;
};

// Holds a reference to the test's Record instead of data of its own, because the editor takes
// ownership of this object.
struct FakeServices : TerrainEditorServices {
    FakeServices(Record& r, std::string media, MessageQueue& q) : record(r), mediaFolder(std::move(media)), queue(q) {}
    void createDebugEntity(WorldManager&) override { ++record.debugEntities; }
    TerrainRebuilds* terrain() override { return record.haveTerrain ? &record.rebuilds : nullptr; }
    std::string mediaDir() override { return mediaFolder; }
    void addWindow(Frost::Window* w) override
    {
        // Recorded before the null check, so a null window shows up in the list too, though it is
        // not passed on to the window manager.
        record.added.push_back(w);
        if (w)
            Frost::WindowManager::instance()->addWindow(w);
    }
    void removeWindow(Frost::Window* w) override
    {
        record.removed.push_back(w);
        if (w)
            Frost::WindowManager::instance()->removeWindow(w);
    }
    std::unique_ptr<DetailNoiseServices> makeDetailNoiseServices() override
    {
        auto services = std::make_unique<FakeNoiseServices>(queue);
        // The pointer is noted before ownership goes to the caller; afterwards the test has no
        // other way to reach the object.
        record.noise = services.get();
        return services;
    }
    Record& record;
    std::string mediaFolder;
    MessageQueue& queue;
};

// A form that remembers what it showed and reads back what the test typed.
template <class R> struct RecordingForm : TerrainParameterWindow<R> {
    void setVisible(bool v) override { visible = v; }
    // Keeps the last record shown and counts the calls, so a test can tell a repeated fill with
    // equal values from no fill at all.
    void setValues(const R& r) override
    {
        ++fills;
        shown = r;
    }
    void getValues(R& r) override
    {
        // Without a typed function the record stays as the caller passed it, like a form the user
        // did not touch.
        if (typed)
            typed(r);
    }
    bool visible = false;
    int fills = 0;
    R shown{};
    std::function<void(R&)> typed;
};

struct RecordingNoiseForm : DetailNoiseWindow {
    void setVisible(bool v) override { visible = v; }
    // Only the number of fills is kept here, not the values.
    void setValues(const DetailNoiseStruct&) override { ++fills; }
    void getValues(DetailNoiseStruct& n) override
    {
        // Fixed values by which a test can recognise that the form was read; the other fields keep
        // what the caller passed.
        n.octaves = 7.0f;
        n.scale = 9.0f;
    }
    std::string getName() const override { return name; }
    bool visible = false;
    int fills = 0;
    std::string name;
};

// The forms the editor makes; the last made of each kind (null before).
struct Forms {
    RecordingForm<FractalStruct>* fractal = nullptr;
    RecordingForm<ErosionStruct>* erosion = nullptr;
    RecordingForm<FilterStruct>* filter = nullptr;
    RecordingForm<MeshStruct>* mesh = nullptr;
    RecordingNoiseForm* noise = nullptr;
};
// A static in an inline function is one object for the whole program, so the makers and every test
// source that includes this header share it.
inline Forms& forms()
{
    static Forms made;
    return made;
}

// Each form maker stores a bare pointer in forms() and then hands the form to the editor. Making a
// form again replaces the pointer, so the latest one counts.
inline void installRecordingForms()
{
    EditorWindowMakers makers;
    makers.toolBar = [](EditorTerrain*) -> std::unique_ptr<Frost::FrameWindow> {
        // The tool bar is a real frame window rather than a recording one, since the tests read
        // its title through title().
        return std::make_unique<Frost::FrameWindow>(Frost::Rectangle(0, 0, 300, 400), nullptr,
                                                    hudtest::bytePairs("Terrain"));
    };
    makers.fractal = [](EditorTerrain*) -> std::unique_ptr<FractalWindow> {
        auto form = std::make_unique<RecordingForm<FractalStruct>>();
        forms().fractal = form.get();
        return form;
    };
    makers.erosion = [](EditorTerrain*) -> std::unique_ptr<ErosionWindow> {
        auto form = std::make_unique<RecordingForm<ErosionStruct>>();
        forms().erosion = form.get();
        return form;
    };
    makers.filter = [](EditorTerrain*) -> std::unique_ptr<FilterWindow> {
        auto form = std::make_unique<RecordingForm<FilterStruct>>();
        forms().filter = form.get();
        return form;
    };
    makers.mesh = [](EditorTerrain*) -> std::unique_ptr<MeshWindow> {
        auto form = std::make_unique<RecordingForm<MeshStruct>>();
        forms().mesh = form.get();
        return form;
    };
    makers.detailNoise = []() -> std::unique_ptr<DetailNoiseWindow> {
        auto form = std::make_unique<RecordingNoiseForm>();
        forms().noise = form.get();
        return form;
    };
    setEditorWindowMakers(makers);
}

// Record is declared before the editor and so is destroyed after it; the services inside the
// editor refer to it until the end.
class TerrainEditorTest : public hudtest::HudTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A set file in the data folder (damaged: a few bytes that are no archive).
    void writeSet(const std::string& name, bool damaged = false);
    // The editor's lines on standard output while f runs.
    std::vector<std::string> lines(const std::function<void()>& f);
    int row(const std::string& fileName) const;
    bool listShown() const;
    std::string title() const;

    std::filesystem::path folder;
    std::string media;
    std::string dataDirectoryBefore;
    Record record;
    std::unique_ptr<TerrainStructManager> manager;
    std::unique_ptr<TerrainSetEditor> editor;
    Frost::FrameWindow* bar = nullptr;
    bool typesFileExisted = false;
    bool userFolderExisted = false;
};

inline void TerrainEditorTest::SetUp()
{
    hudtest::HudTest::SetUp();
    // The folder carries the test's name, so different tests do not share one. Remains of an
    // earlier run are removed before it is filled.
    folder = std::filesystem::temp_directory_path() /
             ("terraed_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "worlddata");
    std::filesystem::create_directories(folder / "media" / "cache");
    // The slash at the end belongs to the value that mediaDir() hands out.
    media = (folder / "media").string() + "/";
    dataDirectoryBefore = DataDirectory::getDirectory();
    DataDirectory::setDirectory((folder / "worlddata").string());
    // Notes what was there before the test, so that TearDown removes only what appeared during it.
    typesFileExisted = std::filesystem::exists(kDetailNoiseTypesFile);
    userFolderExisted = std::filesystem::exists("userdata");
    std::filesystem::create_directories("userdata");
    installRecordingForms();
    manager = std::make_unique<TerrainStructManager>();
    editor = std::make_unique<TerrainSetEditor>(std::make_unique<FakeServices>(record, media, queue));
    // Run inside lines() only to keep the editor's start-up output out of the test log.
    lines([&] { editor->init(nullptr); });
    bar = editor->toolBar();
}

inline void TerrainEditorTest::TearDown()
{
    // A test may already have destroyed the editor itself.
    if (editor) {
        editor->hideAll();
        editor->removeWindows();
    }
    editor.reset();
    manager.reset();
    // Makers and forms are shared by the whole program. They are reset after the editor has gone,
    // as the stored pointers then lead nowhere.
    setEditorWindowMakers(EditorWindowMakers());
    forms() = Forms();
    DataDirectory::setDirectory(dataDirectoryBefore);
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    if (!typesFileExisted)
        std::filesystem::remove(kDetailNoiseTypesFile, ec);
    if (!userFolderExisted)
        std::filesystem::remove("userdata", ec); // only when empty
    std::filesystem::remove_all(folder);
    hudtest::HudTest::TearDown();
}

inline void TerrainEditorTest::writeSet(const std::string& name, bool damaged)
{
    const std::string path = DataDirectory::makeTerrainFileName(name);
    if (damaged) {
        // Plain text at the path of a set file: the file is there and gets listed by name, but
        // cannot be read as a set.
        std::ofstream(path) << "not a terrain set";
        return;
    }
    TerrainStruct set;
    set.setName(name);
    // A failure here is fatal only for this helper: it returns, and the calling test runs on with
    // the failure recorded.
    ASSERT_TRUE(writeTerrainFile(path, set));
}

inline std::vector<std::string> TerrainEditorTest::lines(const std::function<void()>& f)
{
    hudtest::StdoutLines out;
    f();
    return out.take();
}

// Index of the first listed file with exactly this name, or -1 if there is none.
inline int TerrainEditorTest::row(const std::string& fileName) const
{
    const auto& files = editor->listedFiles();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i] == fileName)
            return static_cast<int>(i);
    return -1;
}

inline bool TerrainEditorTest::listShown() const
{
    return hudtest::isShown(*editor->listBox());
}

inline std::string TerrainEditorTest::title() const
{
    return GlobalMessageDatabase::toAscii(bar->text());
}

} // namespace terraintest
