#pragma once
// Building blocks of the generated GUI skin files (skin/data/*.xml): an XML element tree, field
// and look-description helpers in the skin format, the project's palette and text styles, and a
// registry through which any generator file adds looks to any skin file:
//
//   QB_SKIN_LOOKS(hud_screens)
//   {
//       s.file("hudskin.xml").add(skin::panelLook("panel_bonus", skin::solid("background", palette::deep), ...));
//   }
//
// A look element carries the className of the widget description it is written for; a look that
// two widget kinds load may hold the fields of both (readers skip fields they do not know).

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace skin {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    Rgba withAlpha(float alpha) const { return Rgba{r, g, b, alpha}; }
};

class Element {
  public:
    explicit Element(std::string name) : name_(std::move(name)) {}
    Element& attribute(const std::string& name, const std::string& value);
    Element& text(const std::string& text);
    Element& add(Element child);
    // Appends the children of another element (to merge the fields of two descriptions).
    Element& addChildrenOf(const Element& other);
    const std::string& name() const { return name_; }
    std::string xml(int indent = 0) const;

  private:
    std::string name_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::string text_;
    std::vector<Element> children_;
};

// --- field values
std::string number(float v);
Element floatField(const std::string& field, float v);
Element intField(const std::string& field, int v);
Element boolField(const std::string& field, bool v);
Element stringField(const std::string& field, const std::string& v);
Element colorField(const std::string& field, const Rgba& c);
Element enumField(const std::string& field, const std::string& value);

// --- description pointers (an element named after the field, with the class in className)
// A present but empty pointer: the field becomes null (no background, no border, ...).
Element none(const std::string& field, const std::string& className = "SolidSurfaceDesc");
Element solid(const std::string& field, const Rgba& c);
// Vertical: bottom colour first.
Element gradient(const std::string& field, const Rgba& bottomOrLeft, const Rgba& topOrRight, bool vertical);
Element outline(const std::string& field, const Rgba& c, float lineWidth);
// style "raised" or "dropped"; light goes top-left for raised.
Element bevel(const std::string& field, const std::string& style, const Rgba& c1, const Rgba& c2, float lineWidth);
Element frameSection(const std::string& field, const std::string& section, const Rgba& background,
                     const Rgba& foreground, int lineWidth);

struct TextStyle {
    std::string font; // empty: the window manager's default font
    int pixelHeight = 14;
    Rgba color{1, 1, 1, 1};
    std::string horizontal = "hCenter";
    std::string vertical = "vCenter";
    float margin = 3;
    bool shadow = false;
    Rgba shadowColor{0, 0, 0, 0.6f};
    float shadowOffset = 1;
};
Element text(const std::string& field, const TextStyle& style);

// --- looks
Element look(const std::string& name, const std::string& className);

// --- the registry of skin files
class SkinFile {
  public:
    // Appends a look (several looks of one name: the reader takes the first).
    SkinFile& add(Element look);
    bool has(const std::string& lookName) const;
    // Adds the children of `fields` to the first look of that name (a look that another widget
    // kind loads as well gets that kind's fields); false when there is no such look.
    bool extend(const std::string& lookName, const Element& fields);
    std::string xml() const;

  private:
    std::vector<Element> looks_;
};

class SkinSet {
  public:
    // The file of that name under skin/data/, created empty on first use.
    SkinFile& file(const std::string& name);
    const std::map<std::string, SkinFile>& files() const { return files_; }

  private:
    std::map<std::string, SkinFile> files_;
};

using LooksFn = std::function<void(SkinSet&)>;
struct LooksRegistration {
    LooksRegistration(const char* name, LooksFn fn);
};
// Every registered contribution, in name order, applied to one set.
void buildSkins(SkinSet& set);

} // namespace skin

#define QB_SKIN_LOOKS(name)                                                                                            \
    static void skinlooks_##name(::skin::SkinSet& s);                                                                  \
    static ::skin::LooksRegistration skinlooks_reg_##name(#name, skinlooks_##name);                                    \
    static void skinlooks_##name(::skin::SkinSet& s)
