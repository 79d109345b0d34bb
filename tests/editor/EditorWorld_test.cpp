// The world editor against recording windows and services: the dialog modes, the cloud modes
// with their angle order and truncation, the box preview, Save and Save As with and without a
// current world, Show World and the weather window's Ok and Cancel.
#include "WorldEditorSupport.h"

#include "data/WorldStruct.h"

#include <fstream>
#include <tuple>

using namespace worldtest;

namespace {

// Looks a cloud record up through the editor on each call. World and index are dereferenced
// unchecked, so the tests assert the number of clouds before they come here.
const CloudObjectStruct& record(WorldEditor& editor, int i)
{
    return *editor.getCurrentWorld()->clouds.getCloud(i);
}

} // namespace

// The setters take pitch, roll, yaw, while the record keeps yaw in rotx, pitch in roty and roll in
// rotz. With 10, 20, 30 the record must hold 30, 10, 20 and the dialog must read back 10, 20, 30.
// Three different angles make any swap on either path visible.
TEST_F(WorldEditorTest, ACloudAddedWithPitchRollYawReadsBackInModifyModeWithTheRecordsAngleOrder)
{
    createWorld("Alps");
    editor->openCloudWindow();
    EXPECT_EQ(editor->dialogMode(), WorldEditor::CloudDialog);
    // take() hands over what was recorded since the last take, so each comparison covers just the
    // steps in between.
    EXPECT_EQ(services.take(), (Log{"box shown", "box drop off"}));
    EXPECT_FALSE(windows.world->visible);
    EXPECT_TRUE(windows.cloud->visible);
    // Asserted rather than expected, because entry 4 is indexed on the next line.
    ASSERT_EQ(windows.cloud->entries.size(), static_cast<std::size_t>(shapes.size()));
    EXPECT_EQ(windows.cloud->entries[4], shapes.getName(4));

    editor->listShapes();
    EXPECT_EQ(editor->cloudMode(), WorldEditor::AddCloud);
    // The preset's extents reach the box as (height, width, depth).
    editor->selectListEntry(4);
    // The expected scale is computed from the preset's own box, so it follows the shape data
    // instead of fixed numbers.
    const BoundingBox& box = shapes.getShape(4)->getBox();
    EXPECT_EQ(services.take(),
              (Log{three("box scale", box.max.y - box.min.y, box.max.x - box.min.x, box.max.z - box.min.z)}));
    // Fractions on both sides of zero tell truncation from rounding and from flooring: 12.9
    // becomes 12, not 13, and -12.9 becomes -12, not -13. The preview box still gets the full
    // fractions; only the record is cut.
    editor->setCloudPosition(12.9f, 1500.5f, -12.9f);
    editor->setCloudRotation(10, 20, 30); // pitch, roll, yaw
    EXPECT_EQ(services.take(), (Log{three("box at", 12.9f, 1500.5f, -12.9f), three("box turn", 30, 10, 20)}));
    // In add mode the argument is a shape index; in modify and delete mode the same argument is a
    // row of the cloud list.
    editor->applyCloud(4);
    EXPECT_EQ(services.take(), (Log{"box drop on"}));

    ASSERT_EQ(editor->getCurrentWorld()->clouds.getNumClouds(), 1);
    const CloudObjectStruct& r = record(*editor, 0);
    EXPECT_EQ(r.shape, 4);
    EXPECT_EQ(r.posx, 12);
    EXPECT_EQ(r.posy, 1500);
    EXPECT_EQ(r.posz, -12);
    EXPECT_EQ(r.rotx, 30); // about x: yaw
    EXPECT_EQ(r.roty, 10); // about y: pitch
    EXPECT_EQ(r.rotz, 20); // about z: roll
    EXPECT_TRUE(r.in_world) << "a cloud reaches the scene at once";
    EXPECT_EQ(sky.entity->clouds.size(), 1u);

    // The call returns the mode it ends, not the one that follows.
    EXPECT_EQ(editor->endCloudListMode(), WorldEditor::AddCloud);
    // Wipes the editor's own angles first. Otherwise the 10, 20, 30 read below could be left over
    // from the add instead of coming from the record.
    editor->setCloudRotation(0, 0, 0);
    editor->listCloudsForModify();
    // A row is the record's index followed by the name of its shape.
    EXPECT_EQ(windows.cloud->entries, (Log{"0 Preset4"}));
    // Drops the calls made so far, so that only those caused by the selection are compared.
    windows.cloud->calls.clear();
    editor->selectListEntry(0);
    EXPECT_EQ(editor->cloudPitch(), 10.0f);
    EXPECT_EQ(editor->cloudRoll(), 20.0f);
    EXPECT_EQ(editor->cloudYaw(), 30.0f);
    EXPECT_EQ(windows.cloud->calls, (Log{three("position", 12, 1500, -12), three("rotation", 10, 20, 30)}));

    // Modify writes the edited values back, truncated toward zero.
    editor->setCloudPosition(-7.8f, 900.2f, 3.99f);
    // The pitch of -45.5 must arrive in roty as -45; flooring would give -46. Likewise -7.8
    // becomes -7 and 3.99 becomes 3.
    editor->setCloudRotation(-45.5f, 5, 90);
    editor->applyCloud(0);
    EXPECT_EQ(record(*editor, 0).posx, -7);
    EXPECT_EQ(record(*editor, 0).posz, 3);
    EXPECT_EQ(record(*editor, 0).rotx, 90);
    EXPECT_EQ(record(*editor, 0).roty, -45);
    EXPECT_EQ(record(*editor, 0).rotz, 5);
    EXPECT_EQ(editor->getCurrentWorld()->clouds.getNumClouds(), 1) << "modify adds no record";
}

// A shape argument of -1 stands for the shape used last. The test follows that memory from empty,
// through a cloud placed by the generator, to a repeated add, and then deletes one of the two
// equal clouds.
TEST_F(WorldEditorTest, AddingUsesTheLastShapeAndDeletingTakesTheCloudOutOfTheScene)
{
    createWorld("Ridge");
    // No shape chosen yet: -1 adds nothing.
    editor->listShapes();
    editor->applyCloud(-1);
    EXPECT_EQ(editor->getCurrentWorld()->clouds.getNumClouds(), 0);
    // Nothing was sent to the preview box either: a refused add does not even switch the drop back
    // on, as a successful one does.
    EXPECT_EQ(services.take(), Log{});
    // The last argument is the shape. The cloud is added at once, and shape 2 is remembered for
    // the following call.
    editor->placeCloud(100, 2000, 50, 0, 0, 0, 2); // the generator
    editor->applyCloud(-1);                        // the same shape again
    ASSERT_EQ(editor->getCurrentWorld()->clouds.getNumClouds(), 2);
    EXPECT_EQ(record(*editor, 1).shape, 2);
    EXPECT_EQ(sky.entity->clouds.size(), 2u);

    editor->listCloudsForDelete();
    // Both clouds have the same preset, so only the leading index tells the rows apart.
    EXPECT_EQ(windows.cloud->entries, (Log{"0 Preset2", "1 Preset2"}));
    editor->selectListEntry(1);
    editor->applyCloud(1);
    EXPECT_EQ(editor->getCurrentWorld()->clouds.getNumClouds(), 1);
    EXPECT_EQ(sky.entity->clouds.size(), 1u);
    EXPECT_EQ(windows.cloud->calls.back(), "hide list");
    // After the delete the hidden list still has rows 0 and 1 while the world has one cloud. Row
    // numbers are therefore valid only until the list is filled again.
    EXPECT_EQ(windows.cloud->entries.size(), 2u) << "the list is not refreshed";
    editor->applyCloud(7); // outside the list: nothing
    EXPECT_EQ(editor->getCurrentWorld()->clouds.getNumClouds(), 1);

    editor->closeCloudWindow();
    EXPECT_FALSE(windows.cloud->visible);
    EXPECT_TRUE(windows.world->visible);
    // Only the last entry is checked, since the log also holds whatever the adds and deletes sent
    // before the window closed.
    EXPECT_EQ(services.take().back(), "box hidden");
}

// Runs the editor's actions with no world loaded. None may throw, create a world, write a file or
// leave the dialog mode or the window changed.
TEST_F(WorldEditorTest, WithoutACurrentWorldNothingTouchesAMissingRecord)
{
    EXPECT_FALSE(windows.world->saveEnabled) << "Save and Save As start greyed";
    // The starting mode is read rather than named, so the check means unchanged and not one
    // particular mode.
    const int before = editor->dialogMode();
    // The actions share one editor and run in this order. The generator comes last because the
    // check on the remembered shape below relies on its final argument, 1.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"save", [&] { editor->saveWorld(); }},
        {"save as", [&] { editor->openSaveAsDialog(); }},
        {"save-as name", [&] { editor->onNameEntered(GlobalMessageDatabase::toUnicode("Ghost")); }},
        {"show world", [&] { editor->showWorldContent(); }},
        {"hide world", [&] { editor->hideWorldContent(); }},
        {"weather ok", [&] { editor->acceptWeather(); }},
        {"weather cancel", [&] { editor->cancelWeather(); }},
        {"modify list", [&] { editor->listCloudsForModify(); }},
        {"choose", [&] { editor->selectListEntry(0); }},
        {"apply", [&] { editor->applyCloud(0); }},
        {"generate", [&] { editor->placeCloud(1, 2, 3, 4, 5, 6, 1); }},
    };
    for (const auto& action : actions) {
        // Adds the action's name to a failure message, as the line number is the same for each
        // entry.
        SCOPED_TRACE(action.first);
        EXPECT_NO_THROW(action.second());
    }
    EXPECT_EQ(editor->dialogMode(), before) << "Save As does not start without a world";
    // Save As greys the world window while its dialog is open, so an enabled window shows that it
    // did not begin.
    EXPECT_TRUE(windows.world->enabled);
    EXPECT_EQ(records.getNumWorlds(), 0);
    // The name "Ghost" was entered without a world and must not have produced a file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(editor->cloudShape(), 1) << "the generator's shape is still remembered";

    // Close needs no world: it still puts the sky back to 8:30 under full bad weather.
    weather.setTime(17, 45);
    weather.setBadWeather(0.0f);
    editor->resetEnvironment();
    int h = 0, m = 0;
    weather.getTime(h, m);
    // Minutes since midnight, here 510, check hour and minute in one comparison.
    EXPECT_EQ(h * 60 + m, 8 * 60 + 30);
    EXPECT_FLOAT_EQ(weather.getBadWeather(), 1.0f);
    EXPECT_EQ(records.getNumWorlds(), 0);
}

// Save As greys the world window and waits for a name. The test takes the ways out, by cancel, by
// a good name and by refused names, and checks the window, the mode, the file and the record's
// name.
TEST_F(WorldEditorTest, SaveAndSaveAsWriteTheWorldAndCancelGivesTheWindowBack)
{
    createWorld("Alps");
    EXPECT_TRUE(windows.world->saveEnabled);
    EXPECT_TRUE(windows.world->visible);
    editor->saveWorld();
    EXPECT_TRUE(worldFileExists("Alps"));

    editor->openSaveAsDialog();
    EXPECT_EQ(editor->dialogMode(), WorldEditor::SaveAs);
    // From here each way out of the dialog has to enable the window again, or the user could not
    // go on.
    EXPECT_FALSE(windows.world->enabled);
    EXPECT_TRUE(isShown(*editor->nameDialog()));
    editor->onNameCancel();
    EXPECT_TRUE(windows.world->enabled) << "cancel must not leave the window greyed";
    EXPECT_EQ(editor->dialogMode(), WorldEditor::NoDialog);
    EXPECT_FALSE(isShown(*editor->nameDialog()));

    editor->openSaveAsDialog();
    editor->onNameEntered(GlobalMessageDatabase::toUnicode("Glacier"));
    EXPECT_TRUE(worldFileExists("Glacier"));
    // Save As renames the current record as well as writing the file.
    EXPECT_EQ(editor->getCurrentWorld()->getName(), "Glacier");
    EXPECT_TRUE(windows.world->enabled);
    EXPECT_EQ(editor->dialogMode(), WorldEditor::NoDialog);
    // A second name now does nothing: the mode is over.
    editor->onNameEntered(GlobalMessageDatabase::toUnicode("Other"));
    EXPECT_FALSE(worldFileExists("Other"));

    // Names that would leave the data directory are refused; the record keeps its name.
    for (const char* bad : {"../up", ".hidden", "a/b", ""}) {
        SCOPED_TRACE(bad);
        editor->openSaveAsDialog();
        ::testing::internal::CaptureStdout();
        editor->onNameEntered(GlobalMessageDatabase::toUnicode(bad));
        // The refusal is reported only on standard output, so the capture begins just before the
        // name is entered.
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("not a usable world name"), std::string::npos);
        EXPECT_EQ(editor->getCurrentWorld()->getName(), "Glacier");
        // Ends the dialog in each round, so the next name starts from a closed dialog whatever the
        // refusal left behind.
        editor->onNameCancel();
    }
}

TEST_F(WorldEditorTest, AFailedSaveAsKeepsTheRecordsName)
{
    createWorld("Alps");
    // A folder where the file would go makes the write fail.
    std::filesystem::create_directory(worldFile("Blocked"));
    editor->openSaveAsDialog();
    ::testing::internal::CaptureStdout();
    editor->onNameEntered(GlobalMessageDatabase::toUnicode("Blocked"));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("could not write " + worldFile("Blocked")), std::string::npos) << out;
    // The record must not take the new name when no file with that name was written.
    EXPECT_EQ(editor->getCurrentWorld()->getName(), "Alps");
    EXPECT_TRUE(std::filesystem::is_directory(worldFile("Blocked")));
}

// Creation can fail in two ways that leave different modes, so the table keeps the result and the
// mode apart. The cases share one editor and their order counts: "../etc" follows the created "Big
// Valley_2" and must still end without a current world.
TEST_F(WorldEditorTest, NewWorldNamesFollowTheNameRule)
{
    struct Case {
        std::string name;
        bool created;
        int modeAfter;
    };
    // A name breaking the name rule ends the dialog's mode as a failed creation does; one of 100
    // characters or more changes nothing.
    const Case cases[] = {{"Alps", true, WorldEditor::NewWorld},
                          {"Big Valley_2", true, WorldEditor::NewWorld},
                          {"../etc", false, WorldEditor::NoDialog},
                          {"", false, WorldEditor::NoDialog},
                          {std::string(120, 'a'), false, WorldEditor::NewWorld}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->openNewWorldDialog();
        ::testing::internal::CaptureStdout();
        editor->onNameEntered(GlobalMessageDatabase::toUnicode(c.name));
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(editor->getCurrentWorld() != nullptr, c.created);
        EXPECT_EQ(windows.world->saveEnabled, c.created);
        EXPECT_TRUE(windows.world->visible) << "the world window shows either way";
        EXPECT_EQ(editor->dialogMode(), c.modeAfter);
    }
}

TEST_F(WorldEditorTest, TheLoadAndDeleteListsWorkOnTheWorldFilesOfTheDataDirectory)
{
    createWorld("Alps");
    editor->saveWorld();
    createWorld("Ridge");
    editor->saveWorld();
    // The temporary stream closes at the end of the statement, so the file exists before the list
    // is built. The count of 2 below shows that it is left out.
    std::ofstream(dir.file("notes.txt")) << "x";

    editor->openLoadWorldList();
    EXPECT_EQ(editor->dialogMode(), WorldEditor::LoadWorld);
    ASSERT_EQ(editor->listDialog()->itemCount(), 2);
    EXPECT_TRUE(isShown(*editor->listDialog()));
    const std::vector<std::string> files = editor->worldFiles();
    // The order of the files is not assumed: the row of Ridge is looked up, 0 if it comes first
    // and 1 otherwise.
    const int ridge = files[0] == "Ridge.qbw" ? 0 : 1;
    ::testing::internal::CaptureStdout();
    editor->onListOk(ridge);
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(editor->getCurrentWorld(), nullptr);
    EXPECT_EQ(editor->getCurrentWorld()->getName(), "Ridge");
    EXPECT_FALSE(isShown(*editor->listDialog()));
    EXPECT_TRUE(windows.world->visible);

    // A list entry that is gone from the disk: the load fails and no world is current.
    editor->openLoadWorldList();
    // Removed after the list was filled, so the row is still there to be chosen although its file
    // is gone.
    std::filesystem::remove(dir.file(files[static_cast<std::size_t>(ridge)]));
    ::testing::internal::CaptureStdout();
    editor->onListOk(ridge);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(editor->getCurrentWorld(), nullptr);
    EXPECT_EQ(editor->dialogMode(), WorldEditor::NoDialog);
    EXPECT_FALSE(windows.world->saveEnabled);
    EXPECT_NO_THROW(editor->saveWorld());

    editor->openDeleteWorldList();
    // With Ridge removed only Alps is left, which makes row 0 certain.
    ASSERT_EQ(editor->listDialog()->itemCount(), 1);
    editor->onListOk(0);
    EXPECT_FALSE(worldFileExists("Alps"));
    EXPECT_EQ(editor->dialogMode(), WorldEditor::DeleteWorld) << "delete keeps its mode";
    EXPECT_FALSE(isShown(*editor->listDialog()));

    // Once another dialog was opened, the list's Ok does nothing.
    editor->openNewWorldDialog();
    editor->onListOk(0);
    EXPECT_EQ(editor->getCurrentWorld(), nullptr);
}

// Showing twice must not double anything: two clouds stay two and three assets stay three. Hiding
// is not the exact reverse, since it takes out the assets alone.
TEST_F(WorldEditorTest, ShowWorldAddsTheCloudsOnceAndAllAssetsAndHidingRemovesOnlyTheAssets)
{
    createWorld("Alps");
    WorldStruct& world = *editor->getCurrentWorld();
    // Records as a loaded world brings them: out of the scene.
    world.clouds.addCloud(10, 2000, 10, 0, 0, 0, 1);
    world.clouds.addCloud(20, 2100, 20, 0, 0, 0, 3);
    ::testing::internal::CaptureStdout();
    for (int type : {6, 5, 7})
        world.assets.addAsset(type);
    // Counted after the assets were added to the world, so the rise of 3 comes from showing them
    // and not from creating them.
    const std::size_t sceneBefore = fakeworld::FakeWorldScope::sceneSize();

    editor->showWorldContent();
    editor->showWorldContent();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(sky.made, 2) << "each cloud made once";
    EXPECT_EQ(sky.entity->clouds.size(), 2u);
    EXPECT_EQ(fakeworld::FakeWorldScope::sceneSize(), sceneBefore + 3);

    ::testing::internal::CaptureStdout();
    editor->hideWorldContent();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(fakeworld::FakeWorldScope::sceneSize(), sceneBefore);
    EXPECT_EQ(sky.entity->clouds.size(), 2u) << "clouds stay";
}

TEST_F(WorldEditorTest, WeatherOkStoresTheWindowAndCancelRestoresTheLiveService)
{
    createWorld("Alps");
    // A reference to the record itself, so later checks see what the editor writes there without
    // fetching it again.
    WeatherStruct& stored = editor->getCurrentWorld()->weather;
    stored.hour = 10;
    stored.minute = 15;
    stored.bad_weather = 0;
    editor->openWeatherWindow();
    EXPECT_TRUE(windows.weather->visible);
    int h = 0, m = 0;
    weather.getTime(h, m);
    EXPECT_EQ(h * 60 + m, 10 * 60 + 15) << "the record is applied on opening";

    // Turning the hour changes the live service at once but not the record, which is what lets
    // Cancel go back to 10:15.
    windows.weather->turnHour(14);
    weather.getTime(h, m);
    EXPECT_EQ(h, 14) << "live effect";
    editor->cancelWeather();
    weather.getTime(h, m);
    EXPECT_EQ(h * 60 + m, 10 * 60 + 15);
    EXPECT_EQ(stored.hour, 10);
    EXPECT_FALSE(windows.weather->visible);

    editor->openWeatherWindow();
    windows.weather->turnHour(15);
    // Ok is the step that copies the window's hour into the record.
    editor->acceptWeather();
    EXPECT_EQ(stored.hour, 15);
    EXPECT_FALSE(windows.weather->visible);

    // Close: 8:30 with full bad weather, whatever the world's weather.
    editor->resetEnvironment();
    weather.getTime(h, m);
    EXPECT_EQ(h * 60 + m, 8 * 60 + 30);
    EXPECT_FLOAT_EQ(weather.getBadWeather(), 1.0f);
    // The reset touches the live service only; the hour stored with the world stays.
    EXPECT_EQ(stored.hour, 15);
}

TEST_F(WorldEditorTest, TheBoxToolsPointFillsThePositionFields)
{
    editor->setBoxPositionFromTool(5, 6, 7);
    EXPECT_EQ(editor->cloudX(), 5.0f);
    EXPECT_EQ(editor->cloudZ(), 7.0f);
    EXPECT_EQ(windows.cloud->calls, (Log{three("position", 5, 6, 7)}));
    editor->startBoxDrop();
    // The log holds nothing from the position call: a point that came from the box is not sent
    // back to it.
    EXPECT_EQ(services.take(), (Log{"box drop on"}));
}

// Writes a world, loads it with a second manager, compares the two and saves the loaded one again.
// Equal bytes then also cover fields that are not compared one by one.
TEST_F(WorldEditorTest, ASavedWorldReadsBackEqualAndSavesAgainByteForByte)
{
    createWorld("RoundTrip");
    WorldStruct& world = *editor->getCurrentWorld();
    world.weather.hour = 15;
    world.weather.minute = 5;
    world.weather.bad_weather = 1;
    world.weather.snowfall = 4;
    world.weather.sky_gamma = 0.65f;
    // The fraction is cut when the record is made, so the loaded cloud is compared with the record
    // and not with 100.7.
    editor->placeCloud(100.7f, 2000, -300, 10, 30, 20, 1);
    editor->placeCloud(-50, 2200, 40, 0, 45, 0, 5);
    editor->placeCloud(0, 1800, 0, -15, 0, 90, 22);
    ::testing::internal::CaptureStdout();
    const int types[] = {3, 1, 6, 18, 5};
    for (int i = 0; i < 5; ++i) {
        const int k = world.assets.addAsset(types[i]);
        AssetObject& a = world.assets.getAsset(k);
        a.setPosition(10.0f * i, 5.5f, -20.0f * i);
        a.setRotation(0, 15.0f * i, 0);
        a.setScale(1, 2, 3);
        // Asset i gets i parameters, so the file holds lists of length 0 to 4, the empty one
        // included. Asset 3, for example, carries 0.5, 1.5 and 2.5.
        for (int p = 0; p < i; ++p)
            a.addParam(0.5f + p);
    }
    ::testing::internal::GetCapturedStdout();
    editor->saveWorld();
    const std::string first = qbtest::readFile(worldFile("RoundTrip"));
    // Without this check two empty reads would count as equal at the end.
    ASSERT_FALSE(first.empty());

    // A new manager has nothing in memory, so what it returns must come from the file. Its
    // loadWorld answers 0 on success.
    WorldStructManager fresh;
    ASSERT_EQ(fresh.loadWorld("RoundTrip.qbw"), 0);
    WorldStruct& back = *fresh.getCurrentWorld();
    EXPECT_EQ(back.getName(), "RoundTrip");
    EXPECT_EQ(back.weather.hour, 15);
    EXPECT_EQ(back.weather.snowfall, 4);
    EXPECT_FLOAT_EQ(back.weather.sky_gamma, 0.65f);
    ASSERT_EQ(back.clouds.getNumClouds(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CloudObjectStruct& a = *world.clouds.getCloud(i);
        const CloudObjectStruct& b = *back.clouds.getCloud(i);
        EXPECT_EQ(std::tie(a.shape, a.posx, a.posy, a.posz, a.rotx, a.roty, a.rotz),
                  std::tie(b.shape, b.posx, b.posy, b.posz, b.rotx, b.roty, b.rotz));
    }
    ASSERT_EQ(back.assets.getNumAssets(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const AssetStruct& a = world.assets.getAsset(i).data();
        const AssetStruct& b = back.assets.getAsset(i).data();
        EXPECT_EQ(a.type, b.type);
        // Exact comparison works here because multiples of 10 and 15 and halves have exact float
        // values; 0.65 above does not, hence the float comparison there.
        EXPECT_EQ(a.params, b.params);
        EXPECT_EQ(std::tie(a.posx, a.posy, a.posz, a.roty, a.scalez),
                  std::tie(b.posx, b.posy, b.posz, b.roty, b.scalez));
    }
    // Overwrites the same file, which is why its first content was read into a string before.
    ASSERT_TRUE(fresh.saveCurrent());
    EXPECT_EQ(qbtest::readFile(worldFile("RoundTrip")), first);
}
