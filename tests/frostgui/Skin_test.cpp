/*
 * Turns small XML skins into description objects and checks which values are taken, kept or
 * refused. The fixture writes each skin into a temporary folder, and the tests read it along one
 * of three paths: readLook goes straight through the archive and lets errors out as exceptions,
 * loadLook on a widget logs them and keeps what is usable, and PropertyScheme loads or saves a
 * whole scheme. Reading changes an existing object in place, so the values before a read matter as
 * much as the file. The window manager's scheme is shared between tests and is made anew by
 * initializeToolkit.
 */
#include "GuiTestSupport.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/Exception.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/TextDesc.h"
#include "frostgui/core/XMLArchive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Frost;
using namespace Frost::Core;

namespace {

class SkinTest : public ::testing::Test {
  protected:
    void SetUp() override { guitest::initializeToolkit(); }

    // Writes a skin file with the given top-level elements.
    std::string skin(const std::string& body)
    {
        // The counter gives each call its own file, skin1.xml, skin2.xml and so on, so a test can
        // hold several skins at once.
        const std::string path = dir.file("skin" + std::to_string(++files) + ".xml");
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(qbtest::writeFile(path, body));
        return path;
    }

    qbtest::TempDir dir;
    int files = 0;
};

// A small description with one field of every value kind.
struct Probe : RenderDesc {
    void draw(const Rectangle&) override {}
    // The fields are read in this order, and an exception from one leaves those after it
    // untouched. The names are the element names looked up in the skin.
    template <class Archive> void serialize(Archive& ar)
    {
        ar.value("flag", flag);
        ar.value("count", count);
        ar.value("size", size);
        ar.value("name", name);
        ar.value("tint", tint);
        ar.enumeration("orientation", orientation, GradientSurfaceDesc::orientationNames);
        ar.object("background", background);
        ar.object("textDesc", textDesc);
    }
    // The starting values differ from what the skins write, so a kept field can be told from one
    // that was read.
    bool flag = false;
    int count = 7;
    float size = 1.5f;
    std::string name = "old";
    Color tint;
    GradientSurfaceDesc::Orientation orientation = GradientSurfaceDesc::horizontal;
    RenderDescPtr background;
    TextDescPtr textDesc;
};

// The look must be entered before the fields are read. A failed ASSERT only leaves this helper, so
// the calling test goes on with the description unchanged.
template <class Desc> void readLook(Desc& desc, const std::string& file, const std::string& look)
{
    XMLInputArchive archive(file);
    ASSERT_TRUE(archive.enterTopLevel(look));
    desc.serialize(archive);
}

// Returns the message of a toolkit exception or a thrown string literal, and an empty string when
// nothing was thrown. Exceptions of other types pass through and fail the test.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const StandardException& e) {
        return e.what();
    } catch (const char* text) {
        return text;
    }
    return "";
}

} // namespace

TEST_F(SkinTest, ValueFieldsAreReadAsTheFileWritesThemOrKeepTheirValue)
{
    struct Case {
        const char* element;
        bool flag;
        int count;
        float size;
        std::string name;
    };
    // Numbers are read as far as they parse: "12abc" gives 12 and "2.5e1" gives 25, while "abc"
    // keeps the 7. A flag is true for "true" in either case shown, and "1" or "yes" sets it to
    // false. Text that follows a comment or a child element is not seen, so the count and size of
    // the fourth row keep their values.
    const Case cases[] = {
        {"<flag>TRUE</flag><count>12abc</count><size>2.5e1</size><name>snow</name>", true, 12, 25.0f, "snow"},
        {"<flag>true</flag><count>  -3</count><size>.5</size>", true, -3, 0.5f, "old"},
        {"<flag>1</flag><count>abc</count><size>x</size><name></name>", false, 7, 1.5f, "old"}, // unparsable: kept
        {"<flag>yes</flag><count><!-- c -->5</count><size><inner/>3</size>", false, 7, 1.5f, "old"},
        {"<count>1</count><count>2</count>", false, 1, 1.5f, "old"}, // the first of two
    };
    for (const Case& c : cases) {
        Probe p;
        p.flag = !c.flag; // a read sets it either way
        const std::string file = skin(std::string("<look>") + c.element + "</look>");
        readLook(p, file, "look");
        // The last row has no flag element, so its flag keeps the inverted starting value and is
        // not compared.
        if (std::string(c.element).find("<flag>") != std::string::npos) {
            EXPECT_EQ(p.flag, c.flag) << c.element;
        }
        EXPECT_EQ(p.count, c.count) << c.element;
        EXPECT_EQ(p.size, c.size) << c.element;
        EXPECT_EQ(p.name, c.name) << c.element;
    }
}

TEST_F(SkinTest, ColoursEnumerationsAndPointers)
{
    const std::string file = skin(R"(
<first className="GradientSurfaceDesc">
  <tint><red>0.5</red><alpha>0.25</alpha></tint>
  <orientation><enum>vertical</enum></orientation>
  <background><color1><red>1</red></color1></background>
</first>
<second>
  <orientation></orientation>
  <background className="SolidSurfaceDesc"></background>
</second>
<badEnum><orientation><enum>Vertical</enum></orientation></badEnum>
<unknown><background className="NoSuchDesc"><color><red>1</red></color></background></unknown>
<late><background other="1" className="SolidSurfaceDesc"><color><red>1</red></color></background></late>
)");
    Probe p;
    // A background of another class is set beforehand, so the read has to replace the object and
    // not merely fill it in.
    p.background.reset(new SolidSurfaceDesc());
    readLook(p, file, "first");
    // The skin gives red and alpha; green and blue stay at the 0 they had.
    EXPECT_EQ(p.tint, Color(0.5f, 0.0f, 0.0f, 0.25f)); // missing components kept
    EXPECT_EQ(p.orientation, GradientSurfaceDesc::vertical);
    // No className of its own: the look element's class name is used.
    auto* g = dynamic_cast<GradientSurfaceDesc*>(p.background.get());
    ASSERT_NE(g, nullptr);
    // Only red comes from the skin. The other three components are the defaults of the newly made
    // gradient.
    EXPECT_EQ(g->color1, Color(1.0f, 0.35f, 0.35f, 0.5f));

    readLook(p, file, "second");
    EXPECT_EQ(p.orientation, GradientSurfaceDesc::vertical); // no "enum" child: kept
    EXPECT_EQ(p.background, nullptr);                        // className but no children: null

    // Enumeration names are compared with their case: "Vertical" is not "vertical".
    EXPECT_EQ(errorOf([&] { readLook(p, file, "badEnum"); }), "Name cannot be converted to enum value");
    // Only the start of the message is compared, because more text may follow it.
    EXPECT_EQ(errorOf([&] { readLook(p, file, "unknown"); }).rfind("Assertion <factory != 0> failed", 0), 0u);
    Probe fresh;
    // The class name is not the first attribute: not seen, and nothing was read before.
    EXPECT_EQ(errorOf([&] { readLook(fresh, file, "late"); }).rfind("Assertion <factory != 0> failed", 0), 0u);
}

TEST_F(SkinTest, ATextFieldNeverHoldsAnotherClass)
{
    // The textDesc element names no class, so the look's SolidSurfaceDesc would apply to it as it
    // does to a background. The field can hold only a TextDesc, so the object already there must
    // stay.
    const std::string file = skin(R"(<look className="SolidSurfaceDesc">
  <textDesc><color><red>1</red></color></textDesc>
</look>)");
    Probe p;
    p.textDesc.reset(new TextDesc());
    TextDesc* before = p.textDesc.get();
    readLook(p, file, "look");
    EXPECT_EQ(p.textDesc.get(), before);
}

TEST_F(SkinTest, TheLastRegisteredFactoryOfANameWins)
{
    // Adds nothing to its base; it is a separate type only so that the dynamic cast below can tell
    // which factory made the object.
    struct Other : SolidSurfaceDesc {};
    Factory<Other> factory("SolidSurfaceDesc");
    // The reader is attached to the factory, so it is declared after it and destroyed before it.
    Serializer<XMLInputArchive, Other> reader(factory);
    // The empty color element is needed: a className without child elements reads as a null
    // pointer, and no object would be made.
    const std::string file = skin(R"(<look><background className="SolidSurfaceDesc"><color/></background></look>)");
    Probe p;
    readLook(p, file, "look");
    EXPECT_NE(dynamic_cast<Other*>(p.background.get()), nullptr);
    // Without an output serializer the class cannot be written.
    EXPECT_EQ(errorOf([&] { factory.findSerializer(typeNameOf<XMLOutputArchive>()); }),
              "trying to access unregistered serializer type");
}

TEST_F(SkinTest, RoundTripKeepsSixSignificantDigits)
{
    const std::string file = dir.file("roundtrip.xml");
    PropertyScheme written;
    auto* gradient = new GradientSurfaceDesc();
    // 0.123456789 is written as 0.123457 and a third as 0.333333, so the values read back differ
    // from those set here.
    gradient->color1 = Color(0.123456789f, 1.0f / 3.0f, 2.0f, 0.5f);
    gradient->orientation = GradientSurfaceDesc::vertical;
    // The scheme owns the gradient from here on.
    written.panelDesc.background.reset(gradient);
    written.panelDesc.border.reset();
    written.staticTextDesc.textDesc->margin = 12.345678f;
    written.staticTextDesc.textDesc->shadowEnabled = true;
    written.staticTextDesc.textDesc->horizontalAlignment = TextDesc::right;
    written.save(file);

    // A second scheme is used so that the values can only come from the file or from defaults, not
    // from the object that was saved.
    PropertyScheme read;
    read.load(file);
    auto* g = dynamic_cast<GradientSurfaceDesc*>(read.panelDesc.background.get());
    ASSERT_NE(g, nullptr);
    // Exact comparison works because the six written digits and the literal here convert to the
    // same float.
    EXPECT_EQ(g->color1.red, 0.123457f);
    EXPECT_EQ(g->color1.green, 0.333333f);
    EXPECT_EQ(g->orientation, GradientSurfaceDesc::vertical);
    EXPECT_EQ(read.panelDesc.border, nullptr); // a null pointer round-trips as an empty element
    EXPECT_EQ(read.staticTextDesc.textDesc->margin, 12.3457f);
    EXPECT_TRUE(read.staticTextDesc.textDesc->shadowEnabled);
    EXPECT_EQ(read.staticTextDesc.textDesc->horizontalAlignment, TextDesc::right);
    EXPECT_EQ(read.staticTextDesc.textDesc->fileName, guitest::defaultFont());
}

TEST_F(SkinTest, TheWorkedPanelExampleLoadsAsDescribed)
{
    const std::string file = skin(R"(
<other className="PanelDesc"><background className="SolidSurfaceDesc"><color/></background></other>
<panel_neutral className="PanelDesc">
  <background className="GradientSurfaceDesc">
    <color1><red>0.1</red><green>0.1</green><blue>0.2</blue><alpha>0.8</alpha></color1>
    <color2><red>0.3</red><green>0.4</green><blue>0.6</blue><alpha>0.9</alpha></color2>
    <orientation><enum>vertical</enum></orientation>
  </background>
  <border className="RectangleDesc">
    <style><enum>raised</enum></style>
    <lineWidth>2</lineWidth>
  </border>
</panel_neutral>
<panel_neutral className="PanelDesc"><border className="RectangleDesc"/></panel_neutral>
<no_border><border className="RectangleDesc"/></no_border>
)");
    Panel panel(Rectangle(), nullptr, "");
    // The look is neither the first element nor the last of its name. Had the second panel_neutral
    // been used, its border without children would have read as null.
    panel.loadLook(file, "panel_neutral");
    auto* g = dynamic_cast<GradientSurfaceDesc*>(panel.look()->background.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->color1, Color(0.1f, 0.1f, 0.2f, 0.8f));
    EXPECT_EQ(g->color2, Color(0.3f, 0.4f, 0.6f, 0.9f));
    EXPECT_EQ(g->orientation, GradientSurfaceDesc::vertical);
    auto* border = dynamic_cast<RectangleDesc*>(panel.look()->border.get());
    ASSERT_NE(border, nullptr); // the first of two looks of that name
    EXPECT_EQ(border->style, RectangleDesc::raised);
    EXPECT_EQ(border->lineWidth, 2.0f);
    // The skin names no border colours, so these two are the defaults of RectangleDesc.
    EXPECT_EQ(border->color1, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(border->color2, Color(0, 0, 0, 0.5f));

    // A second look into the same panel keeps what it does not name.
    panel.loadLook(file, "no_border");
    // The look gives the border a className but no children, which clears the pointer. The
    // background is not mentioned, so the very same object remains.
    EXPECT_EQ(panel.look()->border, nullptr);
    EXPECT_EQ(panel.look()->background.get(), g);
}

TEST_F(SkinTest, AFreshPanelWithAMissingLookGetsTheDarkBlueDefaultNotTheSchemes)
{
    // Red differs from the expected default, so a panel that copied the scheme's background would
    // be noticed. The reset below hands the object to the scheme.
    auto* schemeBackground = new SolidSurfaceDesc(Color(1, 0, 0, 1));
    WindowManager::instance()->scheme()->panelDesc.background.reset(schemeBackground);
    Panel panel(Rectangle(), nullptr, "");
    // Before a look is loaded the panel points at the scheme's own description and has no copy.
    // loadLook must therefore give it one of its own, or it would alter what other panels share.
    EXPECT_EQ(panel.look(), &WindowManager::instance()->scheme()->panelDesc);
    panel.loadLook(skin("<something/>"), "panel_missing");
    auto* background = dynamic_cast<SolidSurfaceDesc*>(panel.look()->background.get());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->color, Color(0.2f, 0.2f, 0.4f, 0.75f));
    auto* border = dynamic_cast<RectangleDesc*>(panel.look()->border.get());
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->style, RectangleDesc::normal);
    guitest::initializeToolkit(); // a fresh scheme for the next tests
}

TEST_F(SkinTest, BrokenLooksAreLoggedAndKeepTheRestOfTheirDefaults)
{
    const std::string file = skin(R"(
<badEnum className="PanelDesc">
  <background className="GradientSurfaceDesc"><orientation><enum>diagonal</enum></orientation></background>
  <border className="RectangleDesc"><lineWidth>4</lineWidth></border>
</badEnum>
<unknownClass><background className="CloudDesc"><color/></background></unknownClass>
<missingFont className="StaticTextDesc">
  <textDesc className="TextDesc"><fileName>/no/such/font.ttf</fileName><pixelHeight>30</pixelHeight><margin>5</margin></textDesc>
</missingFont>
)");
    Panel panel(Rectangle(), nullptr, "");
    // "diagonal" is no orientation name, so the read throws inside; loadLook has to catch that
    // itself.
    EXPECT_NO_THROW(panel.loadLook(file, "badEnum"));
    ASSERT_NE(panel.look()->border, nullptr);
    // The reading stopped at the error; the border was not reached and keeps its defaults.
    EXPECT_EQ(static_cast<RectangleDesc*>(panel.look()->border.get())->lineWidth, 1.0f);
    EXPECT_NO_THROW(panel.loadLook(file, "unknownClass"));

    StaticText label(nullptr, "");
    EXPECT_NO_THROW(label.loadLook(file, "missingFont"));
    TextDesc* t = label.look()->textDesc.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fileName, guitest::defaultFont()); // the font that could be opened stays
    // The 30 in the skin goes with the font that could not be opened, so the height falls back to
    // 14 together with the file name. The margin does not depend on the font and is taken.
    EXPECT_EQ(t->pixelHeight, 14);
    EXPECT_EQ(t->margin, 5.0f);
    EXPECT_NE(t->renderer, nullptr);
}

TEST_F(SkinTest, NestingBeyondTheCapIsRefusedLikeAMalformedSkin)
{
    // Builds a look whose open elements reach the given depth: the look itself is level 1, so 64
    // levels need 63 n elements. The closed z element adds no level to that count. The tags in the
    // comment and the CDATA section and the quoted ">" are traps: at exactly 64, counting one of
    // them as an opening tag would refuse the skin.
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels - 1; ++i) {
            open += "<n a=\">\">";
            close += "</n>"; // all alike: appending keeps the building linear
        }
        return "<!-- <x><x><x> --><look className=\"SolidSurfaceDesc\"><![CDATA[<y><y>]]><count>3</count>" + open +
               "<z/>" + close + "</look>";
    };
    Probe p;
    readLook(p, skin(nested(64)), "look"); // the deepest a skin may go
    EXPECT_EQ(p.count, 3);

    for (int levels : {65, 300000}) { // the second would overflow the parser's stack
        const std::string file = skin(nested(levels));
        ::testing::internal::CaptureStderr();
        // The file is checked while the archive is constructed, so the capture has to enclose the
        // constructor. A refusal is logged and not thrown.
        XMLInputArchive archive(file);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(archive.fileLoaded());
        EXPECT_FALSE(archive.enterTopLevel("look"));
        EXPECT_NE(log.find("is refused: its elements nest deeper than 64 levels"), std::string::npos) << log;
    }
}

TEST_F(SkinTest, UnusablePixelHeightsAndFontFilesKeepTheWorkingFont)
{
    const std::string fifo = dir.file("font.ttf");
    // Stops the test if the pipe cannot be made; a missing file would take the path of a font that
    // cannot be opened, which is another case.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = skin(R"(
<negative className="StaticTextDesc"><textDesc className="TextDesc"><pixelHeight>-5</pixelHeight></textDesc></negative>
<huge className="StaticTextDesc"><textDesc className="TextDesc"><pixelHeight>2000000000</pixelHeight></textDesc></huge>
<pipe className="StaticTextDesc"><textDesc className="TextDesc"><fileName>)" +
                                  fifo + R"(</fileName></textDesc></pipe>
<fine className="StaticTextDesc"><textDesc className="TextDesc"><pixelHeight>20</pixelHeight></textDesc></fine>
)");
    StaticText label(nullptr, "");
    // -5 and 2000000000 lie on either side of the range 1 to 512, and both leave the label at its
    // working height of 14.
    for (const char* look : {"negative", "huge"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW(label.loadLook(file, look));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("pixels (1 to 512 are usable); 14 is used"), std::string::npos) << look << log;
        EXPECT_EQ(label.look()->textDesc->pixelHeight, 14);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(label.loadLook(file, "pipe")); // opening it would wait for a writer forever
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("The font file is not a regular file"), std::string::npos) << log;
    EXPECT_EQ(label.look()->textDesc->fileName, guitest::defaultFont());
    // The same label took three refused looks before this one, so a good height must still be
    // accepted afterwards.
    label.loadLook(file, "fine");
    EXPECT_EQ(label.look()->textDesc->pixelHeight, 20);
}

TEST_F(SkinTest, SchemeElementWithoutAMemberLeavesItsDefaults)
{
    // Only staticTextDesc is present in the scheme element. The panel part is missing and has to
    // keep the solid background a new scheme starts with.
    const std::string file = skin(
        R"(<Scheme><staticTextDesc><border className="RectangleDesc"><lineWidth>3</lineWidth></border></staticTextDesc></Scheme>)");
    PropertyScheme scheme;
    scheme.load(file);
    ASSERT_NE(scheme.staticTextDesc.border, nullptr);
    EXPECT_NE(dynamic_cast<SolidSurfaceDesc*>(scheme.panelDesc.background.get()), nullptr);
    // The same file again, this time into the window manager's shared scheme, which is why the
    // toolkit is initialized once more at the end.
    WindowManager::instance()->loadPropertyScheme(file);
    EXPECT_NE(WindowManager::instance()->scheme()->staticTextDesc.border, nullptr);
    guitest::initializeToolkit();
}

TEST_F(SkinTest, AFileRewrittenInPlaceIsReadAgainEvenAtTheSameSize)
{
    // Looks of one file share one parsed tree while the file's bytes stay the same.
    const std::string file = dir.file("shared.xml");
    Probe probe;
    ASSERT_TRUE(qbtest::writeFile(file, "<a><count>1</count></a><b><count>2</count></b>"));
    readLook(probe, file, "a");
    EXPECT_EQ(probe.count, 1);
    readLook(probe, file, "b");
    EXPECT_EQ(probe.count, 2);
    // Only the digits change, so the size stays the same and cannot reveal the rewrite. Were the
    // earlier tree still used, the count would read 1 and not 3.
    ASSERT_TRUE(qbtest::writeFile(file, "<a><count>3</count></a><b><count>4</count></b>"));
    readLook(probe, file, "a");
    EXPECT_EQ(probe.count, 3);
    ASSERT_TRUE(qbtest::writeFile(file, "<a><count>5</count></a>"));
    readLook(probe, file, "a");
    EXPECT_EQ(probe.count, 5);
    // A missing file does not throw from the constructor; it has to be asked for through
    // fileLoaded.
    XMLInputArchive gone(dir.file("never-written.xml"));
    EXPECT_FALSE(gone.fileLoaded());
}
