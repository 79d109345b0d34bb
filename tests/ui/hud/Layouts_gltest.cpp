// Every control and information layout drawn in the generated skin with sample captions, over a
// snow-white and a sky-blue backdrop (hud_layouts.png in the test output folder: each band of
// the picture is one 640 x 480 screen, drawn once on snow at the left and once on sky at the
// right).

#include "HudTestSupport.h"

#include "frostgui/GLTestSupport.h"
#include "support/SavePicture.h"

#include "ui/hud/ControlLayouts.h"
#include "ui/hud/InfoLayouts.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/ProgressBar.h"

#include <IL/il.h>

#include <cstdio>
#include <functional>

using namespace Frost;
using namespace hudtest;
using guitest::kScreenHeight;
using guitest::kScreenWidth;

namespace {

const std::array<float, 3> kSnow{0.97f, 0.98f, 1.0f};
const std::array<float, 3> kSky{0.42f, 0.64f, 0.90f};

// The reference keeps a product alive after add() returns and its local pointer goes. The band
// counts screens from 0 and tells drawBand which windows to show together.
struct Placed {
    std::string name;
    RefPtr<GuiProduct> product;
    int band = 0;
};

// Sample captions through the class's own table: the first text names the class, headlines
// read as headlines, buttons as commands, bars at 60 %.
template <class L> void fillSamples(L& layout, const LayoutTable<L>& table, const std::string& name)
{
    bool first = true;
    int line = 0;
    for (const auto& e : table.elements) {
        // The table yields the pointer the layout holds for this element, and it is used without a
        // null check, so build() must have run with the same table.
        Window* w = e.member(layout);
        if (e.text) {
            const bool headline = e.type == GUI_HEADLINE1 || e.type == GUI_HEADLINE2 || e.type == GUI_TEXTBIG;
            std::string caption = first      ? name
                                  : headline ? "Powder Ridge"
                                             : "Line " + std::to_string(++line) + ": 1240 pts";
            w->setText(bytePairs(caption));
            first = false;
        } else if (e.button) {
            w->setText(bytePairs("Continue"));
        } else if (e.checkBox) {
            w->setText(bytePairs("Show again"));
        } else if (e.editField) {
            w->setText(bytePairs("Rider"));
        } else if (e.progressBar) {
            // The cast is unchecked and rests on the table marking progressBar for ProgressBar
            // members alone.
            static_cast<ProgressBar*>(w)->value = 60.0f;
        }
    }
}

// Fixture that packs the built layouts into screens through add() and placeNext(), then draws one
// screen at a time with drawBand().
class HudLayoutsGLTest : public guitest::SkinnedGuiTest {
  protected:
    void SetUp() override
    {
        // The base set-up comes first, before the window manager is fetched and the clock is
        // moved.
        guitest::SkinnedGuiTest::SetUp();
        wm = WindowManager::instance();
        clock.advance(10000);
    }

    // The order matters: build() fills the member pointers that fillSamples() writes through, and
    // placeNext() needs the finished window size. Callers name L themselves, since it cannot be
    // deduced from a lambda passed as a std::function.
    template <class L> void add(const std::string& name, std::function<void(L&)> build, const LayoutTable<L>& table)
    {
        RefPtr<L> layout(new L);
        build(*layout);
        fillSamples(*layout, table, name);
        placeNext(name, layout.get());
    }

    // Shelf packing into bands of one screen each.
    void placeNext(const std::string& name, GuiProduct* product)
    {
        const Vector2 size = product->window()->size();
        // Starts a new shelf when the window would cross the right margin. With a 640 screen and a
        // margin of 6 the limit is 634: windows 300 wide go to x 6 and x 312 (ending at 612), and
        // a third at 618 would end at 918, so it wraps.
        if (x_ + size.x > kScreenWidth - kMargin) {
            x_ = kMargin;
            y_ += shelf_ + kMargin;
            shelf_ = 0;
        }
        // Tested after the wrap, so it sees the new y. It also catches a window that fits beside
        // its neighbour but is too tall for the space left, which is why x goes back to the margin
        // as well.
        if (y_ + size.y > kScreenHeight - kMargin) {
            ++band_;
            x_ = y_ = kMargin;
            shelf_ = 0;
        }
        product->window()->setPosition(Vector2(x_, y_));
        x_ += size.x + kMargin;
        // The tallest window sets the shelf height, so the next shelf clears everything on this
        // one.
        shelf_ = std::max(shelf_, size.y);
        placed.push_back({name, product, band_});
    }

    // Draws one band on a backdrop; the toolkit clock runs past every fade.
    void drawBand(int band, const std::array<float, 3>& backdrop)
    {
        // Windows of different bands share the same screen coordinates, so the other bands must be
        // hidden or they would be drawn on top of each other.
        for (auto& p : placed) {
            if (p.band == band)
                p.product->window()->show();
            else
                p.product->window()->hide();
        }
        // Each pass moves the clock and clears before rendering, so half-faded frames do not build
        // up. The last frame is the one read back.
        for (int i = 0; i < 3; ++i) {
            clock.advance(1000);
            guitest::clearScreen(backdrop[0], backdrop[1], backdrop[2]);
            wm->render();
        }
    }

    static constexpr float kMargin = 6.0f;
    WindowManager* wm = nullptr;
    guitest::FakeClock clock;
    std::vector<Placed> placed;
    // Top-left corner for the next window, and the tallest height on the current shelf.
    float x_ = kMargin, y_ = kMargin, shelf_ = 0;
    // Index of the band being filled, so the number of bands is one more.
    int band_ = 0;
};

// Copies the framebuffer into the canvas (rows bottom-first, as the picture is saved) with its
// top-left corner at (left, top) in canvas pixels.
void copyScreen(std::vector<unsigned char>& canvas, int canvasWidth, int canvasHeight, int left, int top)
{
    const std::vector<unsigned char> rgb = qbtest::readFramebufferRGB(kScreenWidth, kScreenHeight);
    const std::size_t rowBytes = static_cast<std::size_t>(kScreenWidth) * 3;
    for (int r = 0; r < kScreenHeight; ++r) {
        // Turns a bottom-first screen row into a bottom-first canvas row, with top measured
        // downwards. On a canvas 960 high, band 0 (top 0) puts screen row 0 in canvas row 480 and
        // row 479 in row 959, while band 1 (top 480) fills rows 0 to 479.
        const int canvasRow = canvasHeight - 1 - (top + kScreenHeight - 1 - r);
        std::copy(&rgb[static_cast<std::size_t>(r) * rowBytes], &rgb[static_cast<std::size_t>(r) * rowBytes] + rowBytes,
                  &canvas[(static_cast<std::size_t>(canvasRow) * canvasWidth + left) * 3]);
    }
}

// Counts the pixels inside the rectangle that do not match the backdrop. The colour goes from the
// 0 to 1 range to bytes with full alpha, and the rectangle from position and size to two corners.
int differingPixels(const Rectangle& r, const std::array<float, 3>& backdrop)
{
    const std::array<int, 4> colour{static_cast<int>(backdrop[0] * 255), static_cast<int>(backdrop[1] * 255),
                                    static_cast<int>(backdrop[2] * 255), 255};
    return guitest::pixelsDifferentFrom(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                                        static_cast<int>(r.y + r.height), colour);
}

} // namespace

TEST_F(HudLayoutsGLTest, EveryControlAndInformationLayoutReadsOverSnowAndSky)
{
    // Owners' widths, narrowed to the 640-pixel test screen where they are wider.
#define QB_LAYOUT(Class, width, ...)                                                                                   \
    add<Class>(                                                                                                        \
        #Class, [](Class& l) { l.build(kSkin, width __VA_ARGS__); }, Class::table())
    QB_LAYOUT(IngameCtrlHUD1H1T3B, 300);
    QB_LAYOUT(IngameCtrlHUD1H1T4B, 300);
    QB_LAYOUT(IngameCtrlHUD1H2T1E2B, 300);
    QB_LAYOUT(IngameCtrlHUD1H3T2B, 300);
    QB_LAYOUT(IngameCtrlHUD1H4T1B, 300);
    QB_LAYOUT(IngameCtrlHUD1H4T3B, 300);
    QB_LAYOUT(IngameCtrlHUD1T1B, 300);
    QB_LAYOUT(IngameCtrlHUD1T1P1B, 300);
    // The macro puts the extra arguments straight after the width, so they must bring their own
    // comma: the empty argument here makes the call build(kSkin, 400, false).
    QB_LAYOUT(IngameCtrlHUD2B2T, 400, , false);
    QB_LAYOUT(IngameCtrlHUDBonusSong, 500);
    // With a margin on both sides, 628 is the widest that fits the screen.
    QB_LAYOUT(IngameCtrlHUDCreditsGame, 620);
    QB_LAYOUT(IngameCtrlHUDEndGame, 500);
    QB_LAYOUT(IngameCtrlHUDTutorial, 500);
    QB_LAYOUT(IngameInfoHUD1H, 300, , false);
    QB_LAYOUT(IngameInfoHUD1T, 300);
    QB_LAYOUT(IngameInfoHUD2T, 300);
    // Written out because table() needs the alignment too. Both calls must get the same one, or
    // the samples would go through a table that does not match what was built.
    add<IngameInfoHUD3T>(
        "IngameInfoHUD3T right", [](IngameInfoHUD3T& l) { l.build(kSkin, 300, IngameInfoHUD3T::kAlignRight); },
        IngameInfoHUD3T::table(IngameInfoHUD3T::kAlignRight));
    add<IngameInfoHUD3T>(
        "IngameInfoHUD3T left", [](IngameInfoHUD3T& l) { l.build(kSkin, 300, IngameInfoHUD3T::kAlignLeft); },
        IngameInfoHUD3T::table(IngameInfoHUD3T::kAlignLeft));
    QB_LAYOUT(IngameInfoHUDMusic, 300);
    QB_LAYOUT(IngameInfoHUDWeather, 300);
    QB_LAYOUT(ProgressBarHUD1T, 300);
    QB_LAYOUT(ProgressBarHUD1Tb, 300);
    QB_LAYOUT(RiderProgressHUD, 400, , false);
#undef QB_LAYOUT

    // Read after the last add(), when the packing is final, because the canvas height depends on
    // it.
    const int bands = band_ + 1;
    const int canvasWidth = 2 * kScreenWidth, canvasHeight = bands * kScreenHeight;
    // Three bytes per pixel; two bands give 1280 x 960 x 3 = 3,686,400 bytes. The cast comes first
    // so the product is not worked out in int.
    std::vector<unsigned char> canvas(static_cast<std::size_t>(canvasWidth) * canvasHeight * 3);
    for (int band = 0; band < bands; ++band) {
        for (int side = 0; side < 2; ++side) {
            const auto& backdrop = side == 0 ? kSnow : kSky;
            // Must precede both the copy and the pixel check, which look at the frame just drawn.
            drawBand(band, backdrop);
            copyScreen(canvas, canvasWidth, canvasHeight, side * kScreenWidth, band * kScreenHeight);
            // Loosely: every layout of the band draws something of its own over the backdrop.
            for (const auto& p : placed)
                if (p.band == band) {
                    // A failed expectation does not end the test, so the picture is still saved
                    // for a look at the layout named in the message.
                    EXPECT_GT(differingPixels(p.product->window()->rectangle(), backdrop), 20)
                        << p.name << (side == 0 ? " on snow" : " on sky");
                }
        }
    }
    // DevIL has to be initialised before its other functions are used.
    ilInit();
    const std::string picture = qbtest::savePicture(canvas, canvasWidth, canvasHeight, "hud_layouts.png");
    std::printf("picture: %s (%d bands)\n", picture.c_str(), bands);
    // Takes the windows out of the window manager before the fixture drops its references.
    for (auto& p : placed)
        p.product->shutDown();
}
