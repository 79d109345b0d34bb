// Damaged skin files: truncated, garbled and deepened copies of a skin that uses every kind of
// field go through the look loader of real widgets. Nothing may crash or hang, and every
// widget stays drawable with what it could read.

#include "GuiTestSupport.h"

#include "frostgui/core/Button.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"
#include "support/FileDamage.h"
#include "support/TestSupport.h"
#include "utils/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace Frost;

namespace {

std::string sample()
{
    return R"(<?xml version="1.0"?>
<!-- every kind of field -->
<panel className="PanelDesc">
  <background className="GradientSurfaceDesc"><color1><red>1</red><green>0.5</green></color1>
    <orientation><enum>vertical</enum></orientation></background>
  <border className="RectangleDesc"><lineWidth>4</lineWidth></border>
</panel>
<label className="StaticTextDesc">
  <textDesc className="TextDesc"><fileName>)" +
           guitest::defaultFont() + R"(</fileName><pixelHeight>18</pixelHeight><margin>5</margin>
    <color><red>0.2</red></color><horizontalAlignment><enum>left</enum></horizontalAlignment>
    <shadowEnabled>True</shadowEnabled></textDesc>
</label>
<button className="ButtonDesc"><![CDATA[text]]></button>
)";
}

} // namespace

TEST(SkinFuzz, DamagedSkinsNeitherCrashNorHang)
{
    guitest::initializeToolkit();
    qbtest::TempDir dir;
    const std::string path = dir.file("skin.xml");
    const std::string good = sample();
    qb::Random random(424242);
    Logger::instance().setMask(0); // thousands of refusals would only slow the run
    for (int i = 0; i < 1500; ++i) {
        std::string text = qbtest::damage(good, random);
        if (i % 100 == 0) { // now and then buried under far too many levels
            std::string deep;
            for (int k = 0; k < 1000 * (i / 100 + 1); ++k)
                deep += "<d>";
            text = deep + text;
        }
        ASSERT_TRUE(qbtest::writeFile(path, text));
        Panel panel(Rectangle(), nullptr, "");
        StaticText label(nullptr, "");
        Button button(nullptr, "");
        EXPECT_NO_THROW(panel.loadLook(path, "panel")) << i;
        EXPECT_NO_THROW(label.loadLook(path, "label")) << i;
        EXPECT_NO_THROW(button.loadLook(path, "button")) << i;
        // A text look the skin empties is allowed (the label then draws no text).
        if (const TextDesc* t = label.look()->textDesc.get()) {
            EXPECT_TRUE(t->pixelHeight >= 1 && t->pixelHeight <= TextDesc::kMaxPixelHeight) << i;
        }
    }
    Logger::instance().setMask(15);
}
