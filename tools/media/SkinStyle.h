#pragma once
// The project's GUI style: cool snow tones with readable contrast. Light text on deep night
// blues, ice-blue frame lines and glacier gradients; green and red variants stay cool and
// muted. Generators that add looks build them from these pieces so every screen matches.

#include "SkinBuilder.h"

namespace skin {

namespace palette {
const Rgba night{0.05f, 0.08f, 0.16f, 0.94f};
const Rgba deep{0.09f, 0.16f, 0.29f, 0.92f};
const Rgba glacier{0.21f, 0.37f, 0.57f, 0.92f};
const Rgba ice{0.56f, 0.75f, 0.91f, 1.0f};
const Rgba frost{0.83f, 0.91f, 0.97f, 0.96f};
const Rgba snow{0.97f, 0.98f, 1.0f, 1.0f};
const Rgba slate{0.27f, 0.32f, 0.40f, 0.92f};
const Rgba pine{0.20f, 0.52f, 0.42f, 0.95f};  // the cool green of confirmations
const Rgba ember{0.66f, 0.22f, 0.30f, 0.95f}; // the muted red of warnings
const Rgba mint{0.62f, 0.92f, 0.78f, 1.0f};   // green text
const Rgba coral{1.0f, 0.62f, 0.64f, 1.0f};   // red text
const Rgba clear{0.0f, 0.0f, 0.0f, 0.0f};
const Rgba shadow{0.0f, 0.02f, 0.08f, 0.7f};
} // namespace palette

namespace fonts {
// Paths as the game opens them (relative to its working directory).
const char* const body = "../Media/skin/data/arial.ttf";
const char* const headline = "../Media/skin/data/dirtyheadline.ttf";
const char* const digital = "../Media/skin/data/digibi.ttf";
} // namespace fonts

// Body text in snow white with a soft shadow.
TextStyle bodyText(int pixelHeight = 14, const Rgba& colour = palette::snow);
// Window titles: the headline face, dark on the ice-blue title bar.
TextStyle titleText(int pixelHeight = 16);

// A frame window with rounded ice-blue frame sections, a title bar and a fade.
Element framedWindowLook(const std::string& name, int fadeMilliseconds = 250);
// A frame window without frame sections or borders (the client fills it); fades optional.
Element framelessWindowLook(const std::string& name, bool fades);
// A panel with the given background and border descriptions (fields "background", "border").
Element panelLook(const std::string& name, Element background, Element border);
// A label: no background or border unless given.
Element staticTextLook(const std::string& name, const TextStyle& style);

// The colours of one button family (plain, green, red).
struct ButtonColours {
    Rgba face;  // released face, top of its gradient
    Rgba shade; // released face, bottom
    Rgba hover; // roll-over face
    Rgba down;  // pressed face
    Rgba text;
};
ButtonColours plainButton();
ButtonColours greenButton();
ButtonColours redButton();
// A push button: gradient faces, raised bevel when up, sunken when down.
Element buttonLook(const std::string& name, const ButtonColours& colours, int pixelHeight = 14);
// The fields of a button look (to add to a check box look).
Element buttonFields(const ButtonColours& colours, int pixelHeight);
Element checkBoxLook(const std::string& name);
Element editFieldLook(const std::string& name);
// The fields every list shares (background, border, text, selection and highlight colours).
Element listFields(const Rgba& background);
Element listBoxLook(const std::string& name);
Element listControlLook(const std::string& name);
Element comboBoxLook(const std::string& name);
Element progressBarFields();
Element progressBarLook(const std::string& name);
Element sliderLook(const std::string& name);
Element scrollBarLook(const std::string& name);

} // namespace skin
