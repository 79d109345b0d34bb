#pragma once
// The small XML reader of the physics asset reader. It turns a whole file into a tree of
// XmlElements, and reads an element's children into the fields of an object through the member
// tables of the class registry.
//
// It is not a general XML parser: no character entities, no CDATA, no namespaces; declarations
// and comments are skipped only where an element is expected; attribute values are quoted text
// or bare words. An element's text is its text runs joined without separator; each run starts at
// its first non-blank character and keeps the blanks before the next tag.

#include "physic/collada/Array.h"
#include "physic/collada/ClassInfo.h"
#include "physic/collada/Hash.h"
#include "physic/collada/String.h"

#include <typeinfo>

namespace nxml {

class XmlElement {
  public:
    XmlElement() = default;
    // Destroys the children first (depth first).
    ~XmlElement();
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    // The attribute's value, or none when the element lacks it.
    String attribute(const char* name) const { return attributes.get(String(name)); }
    bool hasAttribute(const char* name) const { return attributes.contains(String(name)); }
    // The first child with exactly this tag, or null.
    XmlElement* firstChild(const char* tag) const;

    String tag;                  // name as written (the reader lower-cases it later)
    Hash<String> attributes;     // by name; a later attribute of a name replaces the earlier one
    Array<XmlElement*> children; // owned, in document order
    String text;                 // empty when there is none
};

// Limits that keep damaged files from costing unbounded time or memory.
constexpr long kMaxXmlFileBytes = 16L * 1024 * 1024;
constexpr int kMaxXmlDepth = 256;
constexpr int kMaxXmlElements = 256 * 1024;

// Parses the named file (or, failing to open it, the name with ".xml" appended). Null for an
// empty name, a file that cannot be opened (no message), and for malformed or oversized input
// (one error line naming the file). The caller owns the root.
XmlElement* parseXmlFile(const char* name);
// Parses a zero-terminated text; name only labels error messages.
XmlElement* parseXmlBuffer(const char* text, const char* name);

// Reads child against the members of cls: answers the address of the filled field, or null when
// no member of the class has the child's tag. A malformed value leaves the field as it was (an
// array member empty) and is reported. object must point to an object of the class's type.
void* readMember(XmlElement* child, void* object, const ClassInfo& cls);
// readMember for every child in document order; a child that matches no member logs
// "WARNING: Unexpected child node <child> found in <element>". Answers object.
void* readMembers(XmlElement* element, void* object, const ClassInfo& cls);

// Typed forms: T must be the exact class whose fields the class's members describe.
template <class T> void* readMember(XmlElement* child, T* object, const ClassInfo& cls)
{
    const MemberInfo* m = cls.findMember(child->tag);
    QB_ASSERT(m == nullptr || *m->owner == typeid(T));
    return readMember(child, static_cast<void*>(object), cls);
}
template <class T> T* readMembers(XmlElement* element, T* object, const ClassInfo& cls)
{
    for (int i = 0; i < cls.members.count(); ++i)
        QB_ASSERT(*cls.members[i].owner == typeid(T));
    readMembers(element, static_cast<void*>(object), cls);
    return object;
}

} // namespace nxml
