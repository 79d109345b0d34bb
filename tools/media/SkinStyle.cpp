/*
 * Defines the shared look of the GUI by composing elements from the palette, the fonts and the
 * skin helpers. Text styles feed the window, label, button and field looks, and each look function
 * returns a finished element that the caller adds to a skin file. Where two looks share fields, a
 * separate function builds them under a placeholder element whose children are copied over. No
 * state is kept between calls, so changing a palette colour or a text style here reaches the looks
 * built from it.
 */
#include "SkinStyle.h"

namespace skin {

// Alignment, margin and shadow offset keep the TextStyle defaults, so the text is centred unless
// the caller changes it, as the list and edit looks do.
TextStyle bodyText(int pixelHeight, const Rgba& colour)
{
    TextStyle s;
    s.font = fonts::body;
    s.pixelHeight = pixelHeight;
    s.color = colour;
    s.shadow = true;
    s.shadowColor = palette::shadow;
    return s;
}

TextStyle titleText(int pixelHeight)
{
    TextStyle s;
    s.font = fonts::headline;
    s.pixelHeight = pixelHeight;
    // The palette's night is slightly see-through at 0.94; lettering takes it at full opacity.
    s.color = palette::night.withAlpha(1.0f);
    s.horizontal = "hCenter";
    s.margin = 0;
    return s;
}

// The nine frame sections share one background and line width; only the title section takes ice at
// full strength, the others at 0.9. Top and bottom borders add up to 26 + 4 = 30 pixels, the two
// sides to 8. A fade of 0 writes enableEffects as False, so zero turns the effect off instead of
// asking for an instant one.
Element framedWindowLook(const std::string& name, int fadeMilliseconds)
{
    using namespace palette;
    const Rgba body = deep, line = ice.withAlpha(0.9f);
    const int width = 3;
    Element l = look(name, "FrameWindowDesc");
    l.add(frameSection("topLeftDesc", "topLeft", body, line, width))
        .add(frameSection("titleDesc", "title", body, ice, width))
        .add(frameSection("topDesc", "top", body, line, width))
        .add(frameSection("topRightDesc", "topRight", body, line, width))
        .add(frameSection("rightDesc", "right", body, line, width))
        .add(frameSection("bottomRightDesc", "bottomRight", body, line, width))
        .add(frameSection("bottomDesc", "bottom", body, line, width))
        .add(frameSection("bottomLeftDesc", "bottomLeft", body, line, width))
        .add(frameSection("leftDesc", "left", body, line, width))
        .add(text("textDesc", titleText(15)))
        // The layouts give a framed window 30 pixels of title above its rows and 8 more in
        // all, and columns as wide as the window: so a title bar and thin sides.
        .add(floatField("topBorderWidth", 26))
        .add(floatField("leftBorderWidth", 4))
        .add(floatField("rightBorderWidth", 4))
        .add(floatField("bottomBorderWidth", 4))
        .add(intField("fadeInTime", fadeMilliseconds))
        .add(intField("fadeOutTime", fadeMilliseconds))
        .add(stringField("fadeInEffect", "Fade"))
        .add(stringField("fadeOutEffect", "Fade"))
        .add(boolField("enableEffects", fadeMilliseconds > 0));
    return l;
}

Element framelessWindowLook(const std::string& name, bool fades)
{
    Element l = look(name, "FrameWindowDesc");
    // Each section is written as an empty pointer instead of being left out, so the field is
    // explicitly set to null.
    for (const char* field : {"topLeftDesc", "titleDesc", "topDesc", "topRightDesc", "rightDesc", "bottomRightDesc",
                              "bottomDesc", "bottomLeftDesc", "leftDesc"})
        l.add(none(field, "DefaultFrameDesc"));
    // The fade times stay at 200 even without fades; enableEffects alone makes the difference.
    l.add(text("textDesc", titleText()))
        .add(floatField("topBorderWidth", 0))
        .add(floatField("leftBorderWidth", 0))
        .add(floatField("rightBorderWidth", 0))
        .add(floatField("bottomBorderWidth", 0))
        .add(intField("fadeInTime", 200))
        .add(intField("fadeOutTime", 200))
        .add(stringField("fadeInEffect", "Fade"))
        .add(stringField("fadeOutEffect", "Fade"))
        .add(boolField("enableEffects", fades));
    return l;
}

// The two elements are added under the names they already have, so the caller must build them as
// "background" and "border".
Element panelLook(const std::string& name, Element background, Element border)
{
    return look(name, "PanelDesc").add(std::move(background)).add(std::move(border));
}

Element staticTextLook(const std::string& name, const TextStyle& style)
{
    return look(name, "StaticTextDesc")
        .add(none("background"))
        .add(none("border", "RectangleDesc"))
        .add(text("textDesc", style));
}

ButtonColours plainButton()
{
    using namespace palette;
    // Values follow the member order of ButtonColours: face, shade, hover, down, text. The green
    // and red families replace the first four and keep the snow text.
    return ButtonColours{Rgba{0.30f, 0.48f, 0.70f, 0.95f}, glacier, Rgba{0.40f, 0.60f, 0.82f, 0.98f}, deep, snow};
}

ButtonColours greenButton()
{
    using namespace palette;
    return ButtonColours{Rgba{0.28f, 0.62f, 0.52f, 0.95f}, pine, Rgba{0.36f, 0.72f, 0.60f, 0.98f},
                         Rgba{0.12f, 0.36f, 0.30f, 0.95f}, snow};
}

ButtonColours redButton()
{
    using namespace palette;
    return ButtonColours{Rgba{0.78f, 0.34f, 0.42f, 0.95f}, ember, Rgba{0.86f, 0.44f, 0.50f, 0.98f},
                         Rgba{0.45f, 0.14f, 0.20f, 0.95f}, snow};
}

namespace {
// A state has no className of its own, only the three fields. The parameter called text hides the
// helper of that name, hence the skin:: qualifier on the call.
Element buttonState(const std::string& field, const Rgba& bottom, const Rgba& top, const std::string& bevelStyle,
                    const TextStyle& text)
{
    using namespace palette;
    return Element(field)
        .add(gradient("background", bottom, top, true))
        .add(bevel("border", bevelStyle, frost.withAlpha(0.7f), night.withAlpha(0.8f), 1))
        .add(skin::text("textDesc", text));
}
} // namespace

// Each state reuses neighbouring tones so that the button seems to move. For the plain family,
// released runs from glacier at the bottom to the lighter face on top, and roll-over from that
// face up to hover. Pressed starts from the dark down colour and has a dropped bevel. The outer
// element's name is never written, because callers copy only its children.
Element buttonFields(const ButtonColours& c, int pixelHeight)
{
    Element fields("fields");
    const TextStyle label = bodyText(pixelHeight, c.text);
    // Copied from the label so that only the colour differs; the text keeps its size and position
    // between states.
    TextStyle dimmed = label;
    dimmed.color = palette::frost;
    fields.add(buttonState("pressedDesc", c.down, c.shade, "dropped", label))
        .add(buttonState("releasedDesc", c.shade, c.face, "raised", label))
        .add(buttonState("rollOverDesc", c.face, c.hover, "raised", label))
        .add(buttonState("rollOverOnDesc", c.down, c.face, "dropped", dimmed));
    return fields;
}

Element buttonLook(const std::string& name, const ButtonColours& colours, int pixelHeight)
{
    return look(name, "ButtonDesc").addChildrenOf(buttonFields(colours, pixelHeight));
}

Element checkBoxLook(const std::string& name)
{
    using namespace palette;
    // A quiet face: the check square carries the state.
    ButtonColours quiet{deep, deep, glacier, deep, snow};
    TextStyle label = bodyText(14);
    label.horizontal = "left";
    Element l = look(name, "CheckBoxDesc");
    for (const char* state : {"pressedDesc", "releasedDesc", "rollOverDesc", "rollOverOnDesc"}) {
        // True when the name starts with rollOver, which holds for the last two states. Those get
        // glacier at 0.6 alpha; the first two get alpha 0, so the box has no visible background
        // until the pointer is over it.
        const bool hot = std::string(state).rfind("rollOver", 0) == 0;
        l.add(Element(state)
                  .add(solid("background", hot ? quiet.hover.withAlpha(0.6f) : quiet.face.withAlpha(0.0f)))
                  .add(none("border", "RectangleDesc"))
                  .add(skin::text("textDesc", label)));
    }
    // Checked and unchecked are descriptions of different classes: a mint check mark for one, a
    // thin ice outline for the other.
    l.add(Element("checkDesc")
              .attribute("className", "CheckDesc")
              .add(Element("checked").attribute("className", "DefaultCheckDesc").add(colorField("color", mint)))
              .add(outline("unchecked", ice, 1)));
    return l;
}

Element editFieldLook(const std::string& name)
{
    using namespace palette;
    TextStyle t = bodyText(14);
    t.horizontal = "left";
    t.shadow = false;
    // Selected text turns dark and opaque because the selection behind it is the pale ice colour,
    // on which the usual snow text would hardly show.
    return look(name, "EditFieldDesc")
        .add(solid("background", night))
        .add(bevel("border", "dropped", frost.withAlpha(0.8f), Rgba{0, 0, 0, 0.8f}, 1))
        .add(skin::text("textDesc", t))
        .add(colorField("selectionColor", ice))
        .add(colorField("selectedTextColor", night.withAlpha(1.0f)));
}

// Selection and highlight are separate pairs: selected rows show dark text on ice, highlighted
// ones snow text on a thinner glacier. Like buttonFields, this returns a carrier element whose
// children the list looks take over.
Element listFields(const Rgba& background)
{
    using namespace palette;
    TextStyle t = bodyText(14);
    t.horizontal = "left";
    t.shadow = false;
    return Element("fields")
        .add(solid("background", background))
        .add(outline("border", glacier, 1))
        .add(skin::text("textDesc", t))
        .add(colorField("selectionColor", ice))
        .add(colorField("selectedTextColor", night.withAlpha(1.0f)))
        .add(colorField("highlightColor", glacier.withAlpha(0.6f)))
        .add(colorField("highlightedTextColor", snow));
}

Element listBoxLook(const std::string& name)
{
    return look(name, "ListBoxDesc").addChildrenOf(listFields(palette::night));
}

Element listControlLook(const std::string& name)
{
    // The shared list fields come first, then the separators that only this kind of list has.
    return look(name, "ListControlDesc")
        .addChildrenOf(listFields(palette::night))
        .add(floatField("separatorWidth", 1))
        .add(colorField("separatorColor", palette::glacier));
}

Element comboBoxLook(const std::string& name)
{
    using namespace palette;
    TextStyle t = bodyText(14);
    t.horizontal = "left";
    t.shadow = false;
    // The gradient goes from deep at the bottom to glacier at the top under a raised bevel, so the
    // closed box resembles a released button.
    return look(name, "ComboBoxDesc")
        .add(gradient("background", deep, glacier, true))
        .add(bevel("border", "raised", frost.withAlpha(0.7f), night.withAlpha(0.8f), 1))
        .add(skin::text("textDesc", t));
}

// Both orientations are described, so one look serves horizontal and vertical bars. The first
// gradient colour belongs to the left or bottom edge, which makes a bar brighten from glacier to
// ice towards its right or upper end.
Element progressBarFields()
{
    using namespace palette;
    return Element("fields")
        .add(solid("horzEmptyDesc", night))
        .add(gradient("horzFullDesc", glacier, ice, false))
        .add(solid("vertEmptyDesc", night))
        .add(gradient("vertFullDesc", glacier, ice, true))
        .add(outline("border", ice.withAlpha(0.8f), 1));
}

Element progressBarLook(const std::string& name)
{
    return look(name, "ProgressBarDesc").addChildrenOf(progressBarFields());
}

Element sliderLook(const std::string& name)
{
    using namespace palette;
    // Background and border are explicit nulls, leaving only the tick with a colour of its own.
    return look(name, "SliderDesc")
        .add(none("background"))
        .add(none("border", "RectangleDesc"))
        .add(floatField("tickWidth", 3))
        .add(colorField("tickColor", ice));
}

Element scrollBarLook(const std::string& name)
{
    using namespace palette;
    return look(name, "ScrollBarDesc")
        .add(solid("background", night))
        .add(outline("border", glacier, 1))
        .add(floatField("width", 16));
}

} // namespace skin
