#include "SkinStyle.h"

namespace skin {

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
    s.color = palette::night.withAlpha(1.0f);
    s.horizontal = "hCenter";
    s.margin = 0;
    return s;
}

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
        // Equal borders keep the corner rings in line with the lines along the sides.
        .add(floatField("topBorderWidth", 20))
        .add(floatField("leftBorderWidth", 20))
        .add(floatField("rightBorderWidth", 20))
        .add(floatField("bottomBorderWidth", 20))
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
    for (const char* field : {"topLeftDesc", "titleDesc", "topDesc", "topRightDesc", "rightDesc", "bottomRightDesc",
                              "bottomDesc", "bottomLeftDesc", "leftDesc"})
        l.add(none(field, "DefaultFrameDesc"));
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

} // namespace skin
