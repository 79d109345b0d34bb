// The detail-noise editor over recording services: the placing cycle from Add Noise to the
// form's Ok, the type table it feeds, the distribution scan's grid, limits and totals, and the
// lists of a set's noises.
#include "TerrainEditorFakes.h"

#include "editor/EditorMessages.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/MasterModifierHUD.h"

#include <cmath>

using namespace terraintest;
using Frost::MasterModifierHUD;

namespace {

// noise and services are borrowed pointers into the base fixture's editor and record. SetUp
// refills them for each test, so a test must not delete them.
class EditorDetailNoiseTest : public TerrainEditorTest {
  protected:
    void SetUp() override
    {
        TerrainEditorTest::SetUp();
        noise = editor->detailNoiseEditor();
        services = record.noise;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // services without a null check.
        ASSERT_NE(services, nullptr);
    }
    void newSet()
    {
        lines([&] {
            editor->newTerrainSet();
            editor->onNameEntered(hudtest::bytePairs("patches"));
        });
    }
    void setRadius(int index, int value)
    {
        noise->modifier()->spinBox(MasterModifierHUD::RadiusGroup, index)->setValue(value);
    }
    // The local reference taken before the post keeps the message alive through it, whatever the
    // queue does with its own reference; release then gives up this function's share.
    void drop(float x, float y, float z)
    {
        GSMessage* message = new MsgEBS_MultiShapeDropped(Point3D(x, y, z));
        message->addRef();
        queue.post(message, true);
        message->release();
    }
    // Limits that accept every point of the fake terrain but the centre.
    static NoiseDistributionParams open(float totals)
    {
        NoiseDistributionParams r;
        r.minClamp = -1e9f;
        r.maxClamp = 1e9f;
        r.totals = totals;
        return r;
    }
    // Runs the scan with its printed lines captured and thrown away; the count comes out through
    // the reference capture.
    int distribute(const NoiseDistributionParams& r)
    {
        int placed = 0;
        lines([&] { placed = noise->distribute(r); });
        return placed;
    }

    EditorDetailNoise* noise = nullptr;
    FakeNoiseServices* services = nullptr;
};

TEST_F(EditorDetailNoiseTest, HandPlacedNoiseLandsAtTheDropWithCrossedRadiiAndItsChangedFlag)
{
    newSet();
    lines([&] { editor->addNoise(); });
    EXPECT_FALSE(editor->toolBar()->isVisible());
    EXPECT_TRUE(noise->isPlacing());
    EXPECT_EQ(services->modes.back(), EditorDetailNoise::kModeHold);
    EXPECT_EQ(services->kinds.back(), EditorDetailNoise::kKindWireCylinder);
    EXPECT_EQ(services->markers.back(), EditorDetailNoise::kMarkerPatch);
    lines([&] {
        setRadius(0, 40);  // BottomR
        setRadius(1, 120); // TopR
        setRadius(2, 30);  // Scale
        noise->modifier()->addClicked.emit();
    });
    // Add arms a single drop: the mode goes from hold to pick, and the drop takes it back to hold
    // and shows the form, filled once.
    EXPECT_EQ(services->modes.back(), EditorDetailNoise::kModePick);
    lines([&] { drop(120.0f, 55.0f, -300.0f); });
    EXPECT_EQ(services->modes.back(), EditorDetailNoise::kModeHold);
    EXPECT_TRUE(forms().noise->visible);
    EXPECT_EQ(forms().noise->fills, 1);

    lines([&] { noise->onNoiseOk(); });
    TerrainStruct& set = *editor->currentTerrain();
    ASSERT_EQ(set.getNumDetailNoises(), 1);
    const DetailNoiseStruct& n = set.getDetailNoise(0);
    EXPECT_EQ(n.detail_noise_id, 0.0f);
    EXPECT_EQ(n.posx, 120.0f);
    EXPECT_EQ(n.posy, 55.0f);
    EXPECT_EQ(n.posz, -300.0f);
    // The radii cross on the way: box 1, set to 120, arrives as bottom_radius and box 0, set to
    // 40, as top_radius. The two values differ so that a change in this mapping shows.
    EXPECT_EQ(n.bottom_radius, 120.0f);
    EXPECT_EQ(n.top_radius, 40.0f);
    EXPECT_EQ(n.octaves, 7.0f);
    EXPECT_EQ(n.scale, 9.0f); // the form's own Scale field wins
    EXPECT_NE(n.apply_pending, 0);
    EXPECT_FALSE(forms().noise->visible);

    lines([&] { noise->modifier()->okClicked.emit(); });
    EXPECT_FALSE(noise->isPlacing());
    EXPECT_EQ(services->modes.back(), EditorDetailNoise::kModeOff);
    EXPECT_TRUE(editor->toolBar()->isVisible());
    // Messages after the cycle change nothing.
    lines([&] {
        drop(1.0f, 2.0f, 3.0f);
        noise->onNoiseOk();
    });
    EXPECT_EQ(set.getNumDetailNoises(), 1);
}

TEST_F(EditorDetailNoiseTest, CancelAppendsNothingAndNoSetMeansNoNoise)
{
    // Without a set the drop must not fill the form and Ok has nothing to append to, hence the
    // zero fills.
    lines([&] {
        editor->addNoise();
        drop(1.0f, 2.0f, 3.0f);
        noise->onNoiseOk(); // no set yet
    });
    EXPECT_EQ(forms().noise->fills, 0);
    // Ends the first cycle, so that the addNoise after newSet starts a fresh one rather than
    // meeting a cycle begun without a set.
    lines([&] { noise->finishPlacing(); });
    newSet();
    lines([&] {
        editor->addNoise();
        drop(1.0f, 2.0f, 3.0f);
        noise->onNoiseCancel();
    });
    EXPECT_EQ(editor->currentTerrain()->getNumDetailNoises(), 0);
    EXPECT_FALSE(forms().noise->visible);
}

TEST_F(EditorDetailNoiseTest, ATypedNameBecomesATypeOnlyOnce)
{
    newSet();
    forms().noise->name = "crater";
    lines([&] {
        editor->addNoise();
        setRadius(1, 300);
        // The first Ok registers crater with 300. The second finds the name taken: it still
        // appends a noise, which makes two, but the type stays at 300 although the box now reads
        // 500.
        noise->onNoiseOk();
        setRadius(1, 500);
        noise->onNoiseOk();
    });
    EXPECT_EQ(editor->currentTerrain()->getNumDetailNoises(), 2);
    EXPECT_EQ(editor->getDetailNoiseTypeNames(), std::vector<std::string>{"crater"});
    EXPECT_EQ(editor->getDetailNoiseType("crater").bottom_radius, 300.0f);
}

TEST_F(EditorDetailNoiseTest, TheScanVisitsA50UnitGridFromTheCornerOfTheField)
{
    NoiseDistributionParams r = open(1e6f);
    r.minHeight = 1e6f; // nothing accepted: every point visited
    std::vector<std::string> out = lines([&] { noise->distribute(r); });
    std::vector<std::string> visits;
    // rfind with position 0 matches at the start of a line only, which keeps other output of the
    // scan out of the count.
    for (const std::string& l : out)
        if (l.rfind("x ", 0) == 0)
            visits.push_back(l);
    // From -500 to 450 in steps of 50 there are 20 values on each axis, so 20 x 20 = 400 points;
    // the edge at 500 is not visited.
    ASSERT_EQ(visits.size(), 400u);
    EXPECT_EQ(visits.front(), "x -500 z -500");
    // x runs fastest: the second point has moved 50 along x while z is unchanged.
    EXPECT_EQ(visits[1], "x -450 z -500");
    EXPECT_EQ(visits.back(), "x 450 z 450");
}

TEST_F(EditorDetailNoiseTest, TotalsStopTheScanOneNoiseLateAndTheCentreIsNeverTaken)
{
    newSet();
    lines([&] { editor->addNoise(); }); // the set takes noises while placing
    struct Case {
        float totals;
        int most;
    };
    // The scan stops once the count has passed totals, so 0 yields 1 and 5 yields 6. With 1e6 the
    // grid ends first: 400 points less the centre, a grid point because -500 + 10 * 50 = 0, leave
    // 399.
    for (const Case c : {Case{0.0f, 1}, Case{5.0f, 6}, Case{1e6f, 399}}) {
        SCOPED_TRACE(c.totals);
        // Clearing has to empty both the set and the recorded shapes, or the previous case would
        // add to the sizes compared with placed below.
        lines([&] { noise->clearNoises(); });
        const int placed = distribute(open(c.totals));
        EXPECT_EQ(placed, c.most);
        EXPECT_EQ(editor->currentTerrain()->getNumDetailNoises(), placed);
        ASSERT_EQ(services->shapes.size(), static_cast<std::size_t>(placed));
        for (const Shape& s : services->shapes) {
            EXPECT_FALSE(s.position.x == 0.0f && s.position.z == 0.0f);
            EXPECT_TRUE(std::isfinite(s.colour.x));
        }
    }
    // The copies take the next indices.
    EXPECT_EQ(editor->currentTerrain()->getDetailNoise(5).detail_noise_id, 5.0f);
}

TEST_F(EditorDetailNoiseTest, LimitsRejectPointsOffTheFieldAndOutsideTheSlope)
{
    struct Case {
        const char* what;
        float height;
        float normalY;
        int placed;
    };
    // The fake gives the scan one height and one normal for the whole field, so with totals 0 the
    // result is 1 if that pair is accepted and 0 if not. A normal y of 0.05 is almost vertical
    // ground and 1.0 is level; 0.9 lies between the limits.
    for (const Case c : {Case{"off the field", 0.0f, 0.0f, 0}, Case{"too steep", 100.0f, 0.05f, 0},
                         Case{"too flat", 100.0f, 1.0f, 0}, Case{"fine", 100.0f, 0.9f, 1}}) {
        SCOPED_TRACE(c.what);
        services->height = c.height;
        services->normal = Point3D(0.0f, c.normalY, 0.0f);
        // No terrain set has been made in this test, so the returned count does not depend on one
        // being there to store the noises.
        EXPECT_EQ(distribute(open(0.0f)), c.placed);
    }
}

TEST_F(EditorDetailNoiseTest, NoiseListsShowEachNoiseOfTheSetAndRecordTheChoice)
{
    // With no current set the list comes up empty instead of failing.
    lines([&] { noise->showModifyList(); });
    EXPECT_EQ(noise->noiseList()->itemCount(), 0);
    newSet();
    lines([&] {
        editor->addNoise();
        // The fractional x shows how a row is written: the index first, then whole coordinates,
        // with 12.5 as 12.
        drop(12.5f, 40.0f, -8.0f);
        noise->onNoiseOk();
        noise->showDeleteList();
    });
    ASSERT_EQ(noise->noiseList()->itemCount(), 1);
    EXPECT_EQ(GlobalMessageDatabase::toAscii(noise->noiseList()->getItem(0)), "Noise 0 : 12 : 40 : -8");
    EXPECT_TRUE(hudtest::isShown(*noise->noiseList()));
    lines([&] { noise->onNoiseChosen(0); });
    EXPECT_EQ(noise->selectedNoise(), 0);
    EXPECT_FALSE(hudtest::isShown(*noise->noiseList()));
}

TEST_F(EditorDetailNoiseTest, ChoosingATypeOpensTheDistributionWindowTitledWithIt)
{
    lines([&] {
        // Types are kept by the editor and not by a terrain set, so the test needs no set.
        editor->addDetailNoiseType("bumps", DetailNoiseStruct());
        noise->showTypeList();
    });
    ASSERT_EQ(noise->typeList()->itemCount(), 1);
    lines([&] { noise->onTypeChosen(0); });
    EXPECT_EQ(noise->typeName(), "bumps");
    EXPECT_EQ(GlobalMessageDatabase::toAscii(noise->distributionWindow()->window()->text()), "Selected Noise:bumps");
}

} // namespace
