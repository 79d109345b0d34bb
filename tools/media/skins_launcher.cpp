// Looks of the launcher's main window and setup menu in setupclientskin2.xml: the backdrop
// panel, the big start button and the dark status lines; the options window's text and button
// looks in setupclientskin.xml.
#include "SkinStyle.h"

namespace {

using namespace skin;
using namespace skin::palette;

constexpr int kBigButtonPixels = 17;
// The status lines are 20 pixels high and half the window wide: "Registered Users: 12345" must
// fit on one line.
constexpr int kStatusPixels = 10;

TextStyle statusText()
{
    TextStyle s = bodyText(kStatusPixels, night.withAlpha(1.0f));
    s.shadow = false; // a shadow smears dark text on a pale ground
    return s;
}

} // namespace

QB_SKIN_LOOKS(ui_launcher)
{
    SkinFile& f = s.file("setupclientskin2.xml");
    // The backdrop: a night sky over a glacier, darker at the top.
    f.add(panelLook("panel_pix", gradient("background", glacier, night, true),
                    outline("border", ice.withAlpha(0.8f), 2)));
    // The course window's four strips share the backdrop, each drawn over its own height.
    for (const char* strip : {"panel_pix50", "panel_pix150", "panel_pix200"})
        f.add(
            panelLook(strip, gradient("background", glacier, night, true), outline("border", ice.withAlpha(0.8f), 2)));
    // "Start Game": the one green button, larger than the rest.
    f.add(buttonLook("setupbutton_big", greenButton(), kBigButtonPixels));
    // The status lines: dark text on a pale strip, readable on the dark backdrop.
    f.add(look("text_black", "StaticTextDesc")
              .add(solid("background", frost))
              .add(none("border", "RectangleDesc"))
              .add(text("textDesc", statusText())));

    // The options window: a bright title and plain buttons (its check box draws through the
    // button look too).
    SkinFile& client = s.file("setupclientskin.xml");
    client.add(staticTextLook("text_client", bodyText(16, snow)));
    client.add(buttonLook("button_client", plainButton()));
}
