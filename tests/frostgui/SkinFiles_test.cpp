// The generated skin files: every look they hold reads cleanly as its class, and every
// (file, look) pair the program loads exists. Screens that load looks add their pairs to
// kRequestedLooks (or call loadLook with literal arguments, which the source scan finds).

#include "GuiTestSupport.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/Serialization.h"
#include "frostgui/core/XMLArchive.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace Frost;

namespace {

// A skin file left out of this list is not checked look by look; its looks are then covered just
// where kRequestedLooks or a literal loadLook call names them.
const char* const kSkinFiles[] = {"Default.xml",         "editorskin.xml",       "hudskin.xml",
                                  "hudelements.xml",     "menuskin.xml",         "sdpskin.xml",
                                  "setupclientskin.xml", "setupclientskin2.xml", "weatherskin.xml"};

// The class belongs to the request, not to the look: "text" of setupclientskin2.xml is listed
// three times, for a progress bar, a list box and a static text, and has to read as each of them.
struct Requested {
    const char* file;
    const char* look;
    const char* className; // the description class of the widget that loads it
};

// The looks the toolkit's own dialogs and widgets load.
const Requested kRequestedLooks[] = {
    {"Default.xml", "WINDOWFRAMED", "FrameWindowDesc"},
    {"Default.xml", "PANELNORMAL", "PanelDesc"},
    {"Default.xml", "BUTTON", "ButtonDesc"},
    {"Default.xml", "EDITFIELD", "EditFieldDesc"},
    {"Default.xml", "TEXT", "ListBoxDesc"},
    {"editorskin.xml", "editorbutton", "ButtonDesc"},
    {"editorskin.xml", "editorbutton_green", "ButtonDesc"},
    {"editorskin.xml", "editorbutton_red", "ButtonDesc"},
    {"editorskin.xml", "editFieldDesc3", "EditFieldDesc"},
    {"setupclientskin2.xml", "setupbutton", "ButtonDesc"},
    {"setupclientskin2.xml", "text", "ProgressBarDesc"},
    {"setupclientskin2.xml", "text", "ListBoxDesc"},
    {"editorskin.xml", "framedwindow", "FrameWindowDesc"},
    {"editorskin.xml", "framelesswindow", "FrameWindowDesc"},
    {"editorskin.xml", "framelesswindow_lite", "FrameWindowDesc"},
    {"editorskin.xml", "panel_neutral", "PanelDesc"},
    {"editorskin.xml", "panel_white", "PanelDesc"},
    {"editorskin.xml", "text", "StaticTextDesc"},
    {"editorskin.xml", "text_green", "StaticTextDesc"},
    {"editorskin.xml", "text_red", "StaticTextDesc"},
    {"hudskin.xml", "framedwindow", "FrameWindowDesc"},
    {"hudskin.xml", "panel_neutral", "PanelDesc"},
    {"hudskin.xml", "panel_grey", "PanelDesc"},
    {"hudskin.xml", "panel_black", "PanelDesc"},
    {"setupclientskin2.xml", "framelesswindow", "FrameWindowDesc"},
    {"setupclientskin2.xml", "panel_transparent", "PanelDesc"},
    {"setupclientskin2.xml", "text", "StaticTextDesc"},
    {"setupclientskin.xml", "framelesswindow_client", "FrameWindowDesc"},
    {"setupclientskin.xml", "panel_transparent_client", "PanelDesc"},
};

// The path is relative, so it resolves only while the fixture has moved the process to the game's
// working directory.
std::string skinPath(const std::string& file)
{
    return "../Media/skin/data/" + file;
}

// Skins name their fonts as the game sees them, from run/bin.
class SkinFilesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The working directory belongs to the whole process, so it is remembered before the
        // change and put back in TearDown; otherwise later suites would resolve their relative
        // paths from the wrong place.
        previous_ = fs::current_path();
        const fs::path bin = fs::path(qbtest::gameWorkingDir());
        // Changing to a directory that does not exist throws, so it is created first.
        fs::create_directories(bin);
        fs::current_path(bin);
        guitest::initializeToolkit();
    }
    void TearDown() override { fs::current_path(previous_); }

  private:
    fs::path previous_;
};

// Reads the look with the class's factory; empty on success, else the error.
std::string readAs(const std::string& file, const std::string& look, const std::string& className,
                   std::unique_ptr<RenderDesc>* out = nullptr)
{
    try {
        Core::XMLInputArchive archive(skinPath(file));
        // A file the archive refused to load also ends here, because no look can be entered in it.
        if (!archive.enterTopLevel(look))
            return "look missing";
        // The caller's class name picks the factory. The className attribute written in the look
        // is not compared with it, which is what lets one look be read as several classes.
        const Core::FactoryInterface& factory = Core::findFactoryByClassName(className);
        std::unique_ptr<RenderDesc> desc(factory.create());
        // The factory finds the serializer registered for this archive type by its name, so the
        // name and the archive passed must belong together.
        factory.serialize(Core::typeNameOf<Core::XMLInputArchive>(), &archive, desc.get());
        // Handed over only after a complete read; on an error the caller's pointer stays as it
        // was.
        if (out)
            *out = std::move(desc);
        return "";
    } catch (const std::exception& e) {
        return e.what();
    } catch (const char* text) {
        // The toolkit also throws plain string literals, which the handler for std::exception does
        // not catch.
        return text;
    }
}

// The (file, look) pairs of loadLook("...", "...") calls written with two string literals.
std::vector<std::pair<std::string, std::string>> literalLookCalls(const std::string& source)
{
    std::vector<std::pair<std::string, std::string>> calls;
    auto skipSpace = [&](std::size_t& i) {
        while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i])))
            ++i;
    };
    // Reads one quoted string at i and moves i behind its closing quote. It answers false when the
    // next character after white space is not a quote, so a call such as loadLook(skin, "text") is
    // passed over.
    auto literal = [&](std::size_t& i, std::string& out) {
        skipSpace(i);
        if (i >= source.size() || source[i] != '"')
            return false;
        const std::size_t end = source.find('"', i + 1);
        if (end == std::string::npos)
            return false;
        out = source.substr(i + 1, end - i - 1);
        i = end + 1;
        return true;
    };
    const std::string call = "loadLook(";
    // This is a plain text search, so calls inside comments count too. It goes on one character
    // after each hit, whether or not that hit gave a pair.
    for (std::size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
        std::size_t i = at + call.size();
        std::string file, look;
        if (!literal(i, file))
            continue;
        skipSpace(i);
        if (i >= source.size() || source[i] != ',')
            continue;
        ++i;
        if (!literal(i, look))
            continue;
        const std::string prefix = "../Media/skin/data/";
        // True only when the prefix stands at the very start. "../Media/skin/data/hudskin.xml"
        // becomes "hudskin.xml", the form skinPath expects; a bare file name is kept.
        if (file.rfind(prefix, 0) == 0)
            file = file.substr(prefix.size());
        calls.emplace_back(file, look);
    }
    return calls;
}

// Walks the descendants depth first, leaving out e itself. A fileName element without text gives a
// null GetText and is skipped.
void collectFileNames(const TiXmlElement* e, std::vector<std::string>& out)
{
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (std::string(c->Value()) == "fileName" && c->GetText())
            out.push_back(c->GetText());
        collectFileNames(c, out);
    }
}

} // namespace

TEST_F(SkinFilesTest, EveryLookReadsAsItsClassAndNamesExistingFiles)
{
    for (const char* file : kSkinFiles) {
        // Parsed directly with TinyXML because the test has to list the top-level elements, while
        // the archive only enters a look whose name is known.
        TiXmlDocument doc(skinPath(file));
        ASSERT_TRUE(doc.LoadFile()) << file << ": " << doc.ErrorDesc();
        std::set<std::string> names;
        int looks = 0;
        for (const TiXmlElement* l = doc.FirstChildElement(); l; l = l->NextSiblingElement()) {
            ++looks;
            const std::string name = l->Value();
            // insert reports false for a name already in the set. Since readAs looks a look up by
            // name, a second copy would pass unread.
            EXPECT_TRUE(names.insert(name).second) << file << ": look " << name << " twice (only the first is read)";
            const char* className = l->Attribute("className");
            // Must stop the test here: the next line builds a std::string from the pointer, which
            // may not be null.
            ASSERT_NE(className, nullptr) << file << ": look " << name << " names no class";
            EXPECT_EQ(readAs(file, name, className), "") << file << ": " << name;
            std::vector<std::string> files;
            // A widget keeps its working font when a skin names one that cannot be opened, so a
            // clean read alone does not prove that the named files exist.
            collectFileNames(l, files);
            for (const std::string& f : files)
                EXPECT_TRUE(fs::exists(f)) << file << ": " << name << " names " << f;
        }
        // Without this a file holding no looks would pass, as the loop would check nothing.
        EXPECT_GT(looks, 0) << file;
    }
}

TEST_F(SkinFilesTest, EveryLookTheProgramLoadsExists)
{
    for (const Requested& r : kRequestedLooks)
        EXPECT_EQ(readAs(r.file, r.look, r.className), "") << r.file << " " << r.look;

    // loadLook calls with literal arguments anywhere in the sources.
    for (const char* root : {"src", "libs", "include"}) {
        const fs::path dir = fs::path(qbtest::sourceDir()) / root;
        // The directory iterator throws on a missing root, so such a root is skipped.
        if (!fs::exists(dir))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            for (const auto& [file, look] : literalLookCalls(text.str())) {
                TiXmlDocument doc(skinPath(file));
                // Only the presence of the look is checked, because the call's text does not tell
                // which class of widget loads it. The document is searched only if it loaded.
                EXPECT_TRUE(doc.LoadFile() && doc.FirstChildElement(look))
                    << entry.path() << " loads " << file << " / " << look;
            }
        }
    }
}

TEST_F(SkinFilesTest, TheNeutralPanelIsTheWorkedExample)
{
    std::unique_ptr<RenderDesc> desc;
    ASSERT_EQ(readAs("editorskin.xml", "panel_neutral", "PanelDesc", &desc), "");
    // The static cast holds because the factory for "PanelDesc" made the object. The background
    // and border get dynamic casts, since the skin file chooses their classes.
    auto* panel = static_cast<PanelDesc*>(desc.get());
    auto* background = dynamic_cast<GradientSurfaceDesc*>(panel->background.get());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->orientation, GradientSurfaceDesc::vertical);
    auto* border = dynamic_cast<RectangleDesc*>(panel->border.get());
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->style, RectangleDesc::raised);
    EXPECT_EQ(border->lineWidth, 2.0f);
    EXPECT_EQ(border->color1, Color(1, 1, 1, 0.5f));
}
