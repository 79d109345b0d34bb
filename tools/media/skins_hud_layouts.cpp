// Looks of the skin-built screen layouts in Default.xml: headlines, the text families, the
// buttons, the window frames and panels, and the list, edit, slider, check box and progress
// bar looks. Fonts follow the row heights the layout builder gives each look.
#include "SkinStyle.h"

namespace {

using namespace skin;
using namespace skin::palette;

// Light text for the ride panels, which sit on a transparent panel over bright snow: a dark,
// heavy shadow keeps it readable on white and on sky blue alike.
TextStyle rideText(int pixelHeight, const std::string& horizontal, const Rgba& colour = snow)
{
    TextStyle s = bodyText(pixelHeight, colour);
    s.horizontal = horizontal;
    s.shadowColor = Rgba{0.0f, 0.03f, 0.10f, 0.95f};
    s.shadowOffset = 2;
    return s;
}

TextStyle headlineText(int pixelHeight)
{
    TextStyle s = bodyText(pixelHeight, snow);
    s.font = fonts::headline;
    return s;
}

TextStyle aligned(TextStyle s, const std::string& horizontal)
{
    s.horizontal = horizontal;
    return s;
}

// A frame window whose borders match the layout builder's sizes: the frame is 4 x 2 pixels
// taller than its content and the panel's grid keeps 2 pixels from every edge, so the panel
// fills the frame; the framed styles' 30-pixel title bar is the top border.
Element layoutFrame(const std::string& name, bool framed, bool fades, bool picture)
{
    const Rgba body = picture ? glacier : deep, line = ice.withAlpha(0.9f);
    const int lineWidth = 2;
    Element l = look(name, "FrameWindowDesc");
    if (framed || picture) {
        l.add(frameSection("topLeftDesc", "topLeft", body, line, lineWidth))
            .add(frameSection("titleDesc", "title", body, ice, lineWidth))
            .add(frameSection("topDesc", "top", body, line, lineWidth))
            .add(frameSection("topRightDesc", "topRight", body, line, lineWidth))
            .add(frameSection("rightDesc", "right", body, line, lineWidth))
            .add(frameSection("bottomRightDesc", "bottomRight", body, line, lineWidth))
            .add(frameSection("bottomDesc", "bottom", body, line, lineWidth))
            .add(frameSection("bottomLeftDesc", "bottomLeft", body, line, lineWidth))
            .add(frameSection("leftDesc", "left", body, line, lineWidth));
    } else {
        for (const char* field : {"topLeftDesc", "titleDesc", "topDesc", "topRightDesc", "rightDesc", "bottomRightDesc",
                                  "bottomDesc", "bottomLeftDesc", "leftDesc"})
            l.add(none(field, "DefaultFrameDesc"));
    }
    const float top = framed ? 30.0f : 0.0f;
    l.add(text("textDesc", titleText(15)))
        .add(floatField("topBorderWidth", top))
        .add(floatField("leftBorderWidth", 0))
        .add(floatField("rightBorderWidth", 0))
        .add(floatField("bottomBorderWidth", 0))
        .add(intField("fadeInTime", 300))
        .add(intField("fadeOutTime", 300))
        .add(stringField("fadeInEffect", "Fade"))
        .add(stringField("fadeOutEffect", "Fade"))
        .add(boolField("enableEffects", fades));
    return l;
}

// A frameless window with a strip above its rows that holds its title, in the title bar's
// colours: the input window's mode bar names the control mode in force there. A frameless look
// has no room for a title, which then sat half above the window and half under its buttons.
Element titleStripFrame(const std::string& name, float strip)
{
    const Rgba body = deep, line = ice.withAlpha(0.9f);
    const int lineWidth = 2;
    Element l = look(name, "FrameWindowDesc");
    l.add(none("topLeftDesc", "DefaultFrameDesc"))
        .add(frameSection("titleDesc", "title", body, ice, lineWidth))
        .add(frameSection("topDesc", "top", body, line, lineWidth));
    for (const char* field :
         {"topRightDesc", "rightDesc", "bottomRightDesc", "bottomDesc", "bottomLeftDesc", "leftDesc"})
        l.add(none(field, "DefaultFrameDesc"));
    l.add(text("textDesc", titleText(15)))
        .add(floatField("topBorderWidth", strip))
        .add(floatField("leftBorderWidth", 0))
        .add(floatField("rightBorderWidth", 0))
        .add(floatField("bottomBorderWidth", 0))
        .add(intField("fadeInTime", 300))
        .add(intField("fadeOutTime", 300))
        .add(stringField("fadeInEffect", "Fade"))
        .add(stringField("fadeOutEffect", "Fade"))
        .add(boolField("enableEffects", false));
    return l;
}

} // namespace

QB_SKIN_LOOKS(ui_hud_layouts)
{
    SkinFile& d = s.file("Default.xml");

    // Headlines and texts, by the row height of their type (35, 30, 30, 25, 20, 20, 30, ...).
    // The layouts size a headline's box at 14 pixels per character (a run-end headline such as
    // "New Base Camp Unlocked: MILITARY BASE" must stay on one line): the headline face is wide.
    d.add(staticTextLook("HEADLINE1", headlineText(17)));
    d.add(staticTextLook("HEADLINE2", headlineText(19)));
    d.add(staticTextLook("HEADLINE3", aligned(headlineText(17), "left")));
    d.add(staticTextLook("TEXT_LEFTALIGNED", aligned(bodyText(12), "left")));
    d.add(staticTextLook("TEXT_RIGHTALIGNED", aligned(bodyText(12), "right")));
    d.add(staticTextLook("TEXTSMALL", bodyText(12, frost)));
    d.add(staticTextLook("TEXTBIG", headlineText(16)));
    d.add(staticTextLook("TEXTCOLOR1SMALL", rideText(14, "hCenter", ice)));
    d.add(staticTextLook("TEXTCOLOR1SMALL_LEFTALIGN", rideText(14, "left", ice)));
    d.add(staticTextLook("TEXTCOLOR1", rideText(12, "hCenter", ice)));
    d.add(staticTextLook("TEXTCOLOR1_RIGHTALIGN", rideText(15, "right", ice)));
    d.add(staticTextLook("TEXTCOLOR1_LEFTALIGN", rideText(15, "left", ice)));
    d.add(staticTextLook("TEXTCOLOR1BIG_RIGHTALIGN", rideText(19, "right", ice)));
    d.add(staticTextLook("TEXTCOLOR1BIG_LEFTALIGN", rideText(19, "left", ice)));
    d.add(staticTextLook("TEXTCOLOR2", rideText(15, "hCenter", mint)));

    // "TEXT" is the list dialog's list look; its background, border and text fields serve the
    // layouts' plain texts as well (a second "TEXT" would never be read).

    d.add(buttonLook("BUTTONSMALL", plainButton(), 12));
    d.add(buttonLook("BUTTONBIG", plainButton(), 18));
    d.add(buttonLook("BUTTONIMG", greenButton(), 14));

    // "WINDOWFRAMED" is the name and list dialogs' frame (with its fade); the others follow
    // the builder's sizes.
    d.add(layoutFrame("WINDOWNOFRAME", false, false, false));
    d.add(layoutFrame("WINDOWFRAMEIMG_FX", false, true, true));
    d.add(layoutFrame("WINDOWFRAMED_FX", true, true, false));
    d.add(layoutFrame("WINDOWNOFRAME_FX", false, true, false));
    d.add(titleStripFrame("WINDOWTITLESTRIP", 24));

    d.add(panelLook("PANELIMG", gradient("background", glacier, ice.withAlpha(0.9f), true),
                    outline("border", frost.withAlpha(0.8f), 1)));
    d.add(panelLook("PANELTRANSPARENT", none("background"), none("border", "RectangleDesc")));
    d.add(panelLook("PANELHALFTRANSPARENT", solid("background", night.withAlpha(0.5f)),
                    outline("border", ice.withAlpha(0.4f), 1)));

    // One list look for list boxes and list controls.
    d.add(listBoxLook("LISTBOX").add(floatField("separatorWidth", 1)).add(colorField("separatorColor", glacier)));
}
