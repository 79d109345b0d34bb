#pragma once
// The archives that read description objects from skin files and write them back (TinyXML).
// A field N of the current element is a child element N:
//   bool "True"/"False"; int and float as decimal text; string as text; Color as the children
//   "red", "green", "blue", "alpha"; an enumeration as a child "enum" holding the value's name;
//   an owned description pointer as an element whose "className" attribute names the
//   registered class and whose children are that object's fields (no children: null); a
//   description held by value as the member's fields nested.
// Reading: a missing element keeps the field's value, and so does a value element whose first
// child is not text or whose number does not parse. An element without its own "className"
// uses the class name read most recently in the same archive.

#include "frostgui/core/Color.h"
#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/Serialization.h"

#include <tinyxml.h>

#include <memory>
#include <string>

namespace Frost {
namespace Core {

// The value names of an enumeration, indexed by value.
struct EnumNames {
    const char* const* names;
    int count;
};
template <std::size_t N> constexpr EnumNames enumNames(const char* const (&names)[N])
{
    return EnumNames{names, static_cast<int>(N)};
}

class XMLInputArchive {
  public:
    static constexpr bool isReading = true;

    // Loads the file; a missing or broken file gives an empty (or partial) document. A file
    // that is not a regular file, is larger than 16 MiB or nests elements deeper than 64
    // levels is refused (logged): an empty document.
    // A file whose text is what an earlier archive parsed shares that parsed tree: screens load
    // dozens of looks from one skin file, and parsing it each time dominated their build.
    explicit XMLInputArchive(const std::string& fileName);
    virtual ~XMLInputArchive() = default;
    XMLInputArchive(const XMLInputArchive&) = delete;
    XMLInputArchive& operator=(const XMLInputArchive&) = delete;

    // Makes the first top-level element of that name current and reads its class name;
    // false when the document holds none.
    bool enterTopLevel(const std::string& name);
    // Copies the element's first attribute into className() when it is named "className".
    void readClassName(const TiXmlElement* element);
    const std::string& className() const { return className_; }
    const std::string& fileName() const { return fileName_; }
    bool fileLoaded() const { return loaded_; }

    void value(const char* name, bool& field);
    void value(const char* name, int& field);
    void value(const char* name, float& field);
    void value(const char* name, std::string& field);
    void value(const char* name, Color& field);

    // Throws the text "Name cannot be converted to enum value" for a name not in the table.
    template <class E> void enumeration(const char* name, E& field, const EnumNames& names)
    {
        int v = static_cast<int>(field);
        readEnum(name, v, names);
        field = static_cast<E>(v);
    }

    // Creates the object named by the class name and reads its fields into it; the new object
    // replaces the field's before its fields are read. A created object that is not a T (a
    // "textDesc" naming another class) is refused: logged, and the field keeps its value.
    template <class T> void object(const char* name, std::unique_ptr<T>& field)
    {
        Scope scope(*this, name);
        if (!scope.found)
            return;
        if (!current_->FirstChild()) {
            field.reset();
            return;
        }
        const FactoryInterface& factory = findFactoryByClassName(className_);
        std::unique_ptr<RenderDesc> created(factory.create());
        T* typed = dynamic_cast<T*>(created.get());
        if (!typed) {
            reportWrongKind(name, factory.className());
            return;
        }
        created.release();
        field.reset(typed);
        factory.serialize(typeNameOf<XMLInputArchive>(), this, typed);
    }

    template <class T> void nested(const char* name, T& member)
    {
        Scope scope(*this, name);
        if (scope.found)
            member.serialize(*this);
    }

  private:
    // Enters the first child element of the name (reading its class name) for its lifetime.
    struct Scope {
        Scope(XMLInputArchive& archive, const char* name);
        ~Scope();
        XMLInputArchive& archive;
        TiXmlNode* previous;
        bool found = false;
    };
    // The text of the current element's first child when it is a text node, else null.
    const char* text() const;
    void readEnum(const char* name, int& field, const EnumNames& names);
    void reportWrongKind(const char* field, const std::string& createdClass) const;

    std::string fileName_;
    std::shared_ptr<TiXmlDocument> document_; // read only; shared with the parsed-file cache
    TiXmlNode* current_;
    std::string className_;
    std::string lookName_;
    bool loaded_ = false;
};

class XMLOutputArchive {
  public:
    static constexpr bool isReading = false;

    explicit XMLOutputArchive(const std::string& fileName);
    // Saves the document to its file.
    virtual ~XMLOutputArchive();
    XMLOutputArchive(const XMLOutputArchive&) = delete;
    XMLOutputArchive& operator=(const XMLOutputArchive&) = delete;

    // Appends a top-level element and makes it current until endTopLevel.
    void beginTopLevel(const std::string& name);
    void endTopLevel();

    void value(const char* name, const bool& field);
    void value(const char* name, const int& field);
    void value(const char* name, const float& field);
    void value(const char* name, const std::string& field);
    void value(const char* name, const Color& field);

    template <class E> void enumeration(const char* name, const E& field, const EnumNames& names)
    {
        writeEnum(name, static_cast<int>(field), names);
    }

    // Throws StandardException ("factory != 0") for an object of an unregistered class.
    template <class T> void object(const char* name, const std::unique_ptr<T>& field)
    {
        TiXmlElement* element = append(name);
        if (!field)
            return;
        RenderDesc* object = field.get();
        const FactoryInterface& factory = findFactoryByTypeName(typeid(*object).name());
        element->SetAttribute("className", factory.className());
        TiXmlNode* previous = current_;
        current_ = element;
        factory.serialize(typeNameOf<XMLOutputArchive>(), this, object);
        current_ = previous;
    }

    template <class T> void nested(const char* name, T& member)
    {
        TiXmlElement* element = append(name);
        TiXmlNode* previous = current_;
        current_ = element;
        member.serialize(*this);
        current_ = previous;
    }

    // Writes the document now (the destructor writes it again); false on failure.
    bool save();

  private:
    TiXmlElement* append(const char* name);
    void writeText(const char* name, const std::string& text);
    void writeEnum(const char* name, int value, const EnumNames& names);

    std::string fileName_;
    TiXmlDocument document_;
    TiXmlNode* current_;
};

} // namespace Core
} // namespace Frost
