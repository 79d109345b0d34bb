// The normalising pre-pass over the whole element tree.

#include "ReaderInternal.h"
#include "physic/collada/PhysicsReader.h"
#include "utils/Assert.h"

#include <vector>

namespace nxml {

ColladaMap* ColladaMap::current_ = nullptr;

String canonicalTag(const String& written)
{
    registerMembers();
    String tag = written.isNone() ? String() : written.toLower();
    if (const String* canonical = aliasTable().find(tag))
        tag = *canonical;
    return tag;
}

ColladaMap::ColladaMap()
{
    QB_ASSERT(current_ == nullptr);
    current_ = this;
}

ColladaMap::~ColladaMap()
{
    current_ = nullptr;
}

void ColladaMap::build(XmlElement* root)
{
    // A depth-first walk in document order with an explicit stack (deep files cannot exhaust the
    // call stack). Each element is normalised before its children; a node's end entry is taken
    // off after all its descendants and closes the node's accumulated transform. End entries
    // are kept apart from elements, so an element that happens to be called like one in the
    // file cannot unbalance the transform stacks.
    struct Entry {
        XmlElement* element;
        bool nodeEnd;
        String nodeId;
    };
    std::vector<Entry> walk;
    walk.push_back({root, false, String()});
    std::vector<Vec3> translations;
    std::vector<Quat> rotations;
    ReaderState& state = readerState();

    while (!walk.empty()) {
        Entry entry = std::move(walk.back());
        walk.pop_back();

        if (entry.nodeEnd) {
            Transform34 transform{toMatrix(rotations.back()), translations.back()};
            translations.pop_back();
            rotations.pop_back();
            if (!entry.nodeId.isEmpty())
                state.nodeTransforms[entry.nodeId] = transform;
            continue;
        }

        XmlElement* element = entry.element;
        element->tag = element->tag.toLower();
        if (element->tag == "param" && element->hasAttribute("name"))
            element->tag = element->attribute("name");
        element->tag = canonicalTag(element->tag);
        if (element->hasAttribute("id"))
            index_[element->attribute("id")] = element;

        if (element->tag == "node") {
            translations.push_back(translations.empty() ? Vec3{} : translations.back());
            rotations.push_back(rotations.empty() ? Quat{} : rotations.back());
            walk.push_back({nullptr, true, element->attribute("id")});
        }
        if (!translations.empty())
            applyTransform(element, translations.back(), rotations.back());

        // Children are looked at before their own tags are lower-cased: only the exact spelling
        // "attachment" is renamed.
        bool first = true;
        for (int i = 0; i < element->children.count(); ++i) {
            XmlElement* child = element->children[i];
            if (child->tag == "attachment") {
                child->tag = first ? "parentplacement" : "childplacement";
                first = false;
            }
        }
        for (int i = element->children.count() - 1; i >= 0; --i)
            walk.push_back({element->children[i], false, String()});
    }
}

} // namespace nxml
