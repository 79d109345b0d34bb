/*
 * Builds skin descriptions as trees of elements and turns them into XML text. The field helpers
 * make small elements, the description helpers nest those under a class name, and a look is such
 * an element at the top level of a skin file. Contributions register during static initialisation;
 * buildSkins then runs them over one shared set, so files grow from several contributors. Nothing
 * becomes text before xml is called, which is why looks can still be extended until then.
 */
#include "SkinBuilder.h"

#include <cstdio>

namespace skin {

namespace {

// Apostrophes pass unchanged, which is enough because xml puts attribute values in double quotes.
std::string escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A local static exists from the first call on, so a registration object can use it during static
// initialisation regardless of source file order.
std::map<std::string, LooksFn>& registry()
{
    static std::map<std::string, LooksFn> r;
    return r;
}

} // namespace

// Appends without looking for the name, so setting one attribute twice writes it twice. Returning
// the element itself lets calls be chained.
Element& Element::attribute(const std::string& name, const std::string& value)
{
    attributes_.emplace_back(name, value);
    return *this;
}

Element& Element::text(const std::string& t)
{
    text_ = t;
    return *this;
}

Element& Element::add(Element child)
{
    children_.push_back(std::move(child));
    return *this;
}

// Takes only the children; the other element's name, attributes and text are left behind, which
// lets a throwaway element carry a group of fields. The other element must not be this one,
// because push_back may move the list being walked.
Element& Element::addChildrenOf(const Element& other)
{
    for (const Element& c : other.children_)
        children_.push_back(c);
    return *this;
}

// Works recursively, two spaces per level. Children take precedence: an element with both children
// and text is written without its text. With neither, it becomes a self-closing tag, which is the
// form none relies on. Names are written as given, so they must already be valid XML names.
std::string Element::xml(int indent) const
{
    const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
    std::string out = pad + "<" + name_;
    for (const auto& [k, v] : attributes_)
        out += " " + k + "=\"" + escape(v) + "\"";
    if (children_.empty() && text_.empty())
        return out + "/>\n";
    out += ">";
    if (children_.empty())
        return out + escape(text_) + "</" + name_ + ">\n";
    out += "\n";
    for (const Element& c : children_)
        out += c.xml(indent + 1);
    return out + pad + "</" + name_ + ">\n";
}

std::string number(float v)
{
    char buf[32];
    // Six significant digits drop the float's rounding tail: 0.6f comes out as 0.6 and 26 as 26,
    // without trailing zeros.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

Element floatField(const std::string& field, float v)
{
    return Element(field).text(number(v));
}
Element intField(const std::string& field, int v)
{
    return Element(field).text(std::to_string(v));
}
Element boolField(const std::string& field, bool v)
{
    return Element(field).text(v ? "True" : "False");
}
Element stringField(const std::string& field, const std::string& v)
{
    return Element(field).text(v);
}

Element colorField(const std::string& field, const Rgba& c)
{
    return Element(field)
        .add(floatField("red", c.r))
        .add(floatField("green", c.g))
        .add(floatField("blue", c.b))
        .add(floatField("alpha", c.a));
}

// The value sits one level deeper than in the other simple fields, inside a child called enum.
Element enumField(const std::string& field, const std::string& value)
{
    return Element(field).add(Element("enum").text(value));
}

Element none(const std::string& field, const std::string& className)
{
    return Element(field).attribute("className", className);
}

Element solid(const std::string& field, const Rgba& c)
{
    return Element(field).attribute("className", "SolidSurfaceDesc").add(colorField("color", c));
}

Element gradient(const std::string& field, const Rgba& bottomOrLeft, const Rgba& topOrRight, bool vertical)
{
    return Element(field)
        .attribute("className", "GradientSurfaceDesc")
        .add(colorField("color1", bottomOrLeft))
        .add(colorField("color2", topOrRight))
        .add(enumField("orientation", vertical ? "vertical" : "horizontal"));
}

Element outline(const std::string& field, const Rgba& c, float lineWidth)
{
    return Element(field)
        .attribute("className", "RectangleDesc")
        .add(enumField("style", "normal"))
        .add(colorField("color1", c))
        .add(floatField("lineWidth", lineWidth));
}

Element bevel(const std::string& field, const std::string& style, const Rgba& c1, const Rgba& c2, float lineWidth)
{
    return Element(field)
        .attribute("className", "RectangleDesc")
        .add(enumField("style", style))
        .add(colorField("color1", c1))
        .add(colorField("color2", c2))
        .add(floatField("lineWidth", lineWidth));
}

Element frameSection(const std::string& field, const std::string& section, const Rgba& background,
                     const Rgba& foreground, int lineWidth)
{
    return Element(field)
        .attribute("className", "DefaultFrameDesc")
        .add(enumField("section", section))
        .add(colorField("backgroundColor", background))
        .add(colorField("foregroundColor", foreground))
        .add(intField("borderLineWidth", lineWidth));
}

// Optional parts are left out rather than written empty: no fileName without a font, and no shadow
// colour or offsets when the shadow is off. One shadowOffset serves both axes, so the shadow falls
// on a diagonal.
Element text(const std::string& field, const TextStyle& s)
{
    Element e(field);
    e.attribute("className", "TextDesc");
    if (!s.font.empty())
        e.add(stringField("fileName", s.font));
    e.add(intField("pixelHeight", s.pixelHeight))
        .add(floatField("margin", s.margin))
        .add(colorField("color", s.color))
        .add(enumField("horizontalAlignment", s.horizontal))
        .add(enumField("verticalAlignment", s.vertical))
        .add(boolField("shadowEnabled", s.shadow));
    if (s.shadow) {
        e.add(colorField("shadowColor", s.shadowColor))
            .add(floatField("xShadowOffset", s.shadowOffset))
            .add(floatField("yShadowOffset", s.shadowOffset));
    }
    return e;
}

Element look(const std::string& name, const std::string& className)
{
    return Element(name).attribute("className", className);
}

SkinFile& SkinFile::add(Element l)
{
    looks_.push_back(std::move(l));
    return *this;
}

bool SkinFile::has(const std::string& lookName) const
{
    for (const Element& l : looks_)
        if (l.name() == lookName)
            return true;
    return false;
}

// The new children go after the existing ones and are not merged with them, so a field present in
// both appears twice.
bool SkinFile::extend(const std::string& lookName, const Element& fields)
{
    for (Element& l : looks_) {
        if (l.name() == lookName) {
            l.addChildrenOf(fields);
            return true;
        }
    }
    return false;
}

// Looks follow one another at the top level in the order they were added, with no enclosing root
// element.
std::string SkinFile::xml() const
{
    std::string out = "<?xml version=\"1.0\" ?>\n";
    for (const Element& l : looks_)
        out += l.xml(0);
    return out;
}

SkinFile& SkinSet::file(const std::string& name)
{
    // References into a std::map stay valid as more files are added, so a contributor can hold on
    // to one.
    return files_[name];
}

LooksRegistration::LooksRegistration(const char* name, LooksFn fn)
{
    // A name registered twice keeps only the later function.
    registry()[name] = std::move(fn);
}

void buildSkins(SkinSet& set)
{
    // The map sorts by name, and a contribution can see or extend only the looks added by names
    // that sort before it, or by itself.
    for (auto& [name, fn] : registry())
        fn(set);
}

} // namespace skin
