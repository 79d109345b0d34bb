/*
 * Keeps editor settings in memory as a two-level tree: a data set owns sections, a section owns
 * parameters, and a parameter holds typed values with a tag naming the type set last. Lookups at
 * both levels are linear searches by id through one shared template. Sections and parameters have
 * to be registered before use, because a write to an unknown id is dropped and a read gives zero
 * or an empty string. Most operations also write a debug trace.
 */
#include "editor/EditorDataSet.h"

#include "utils/Log.h"

#include <cstdio>

namespace {

// The value is passed as an argument and not as the format, so a percent sign inside an id or a
// string value is printed literally.
void line(const char* text, const std::string& value)
{
    logOutput(LOG_DEBUG, "%s%s\n", text, value.c_str());
}

// Returns a borrowed pointer, or null when no id matches. Entries live on the heap behind
// unique_ptr, so the pointer survives growth of the vector but dangles once its entry is erased or
// the vector is cleared. With duplicate ids the earliest added entry wins.
template <class Entry> Entry* findFirst(const std::vector<std::unique_ptr<Entry>>& entries, const std::string& id)
{
    for (const auto& e : entries)
        if (e->getId() == id)
            return e.get();
    return nullptr;
}

// Copies the ids in insertion order, duplicates included, so the result stays usable after the
// entries themselves are gone.
template <class Entry> std::vector<std::string> idsOf(const std::vector<std::unique_ptr<Entry>>& entries)
{
    std::vector<std::string> ids;
    for (const auto& e : entries) {
        line("### ", e->getId());
        ids.push_back(e->getId());
    }
    return ids;
}

} // namespace

// ---- EditorSectionParameter

EditorSectionParameter::EditorSectionParameter(const std::string& id) : sId_(id)
{
    line("EditorSectionObject::EditorSectionObject ", id);
}

// Each setter writes its own field and moves the type tag, leaving the other fields alone:
// setInteger(5) followed by setFloat(2.5f) gives the tag kFloat while iValue is still 5.
void EditorSectionParameter::setInteger(std::int32_t v)
{
    iValue = v;
    type_ = kInteger;
    logOutput(LOG_DEBUG, "Parameter of type Integer set\nParameter Value is %d\n", v);
}

void EditorSectionParameter::setFloat(float v)
{
    fValue_ = v;
    type_ = kFloat;
    logOutput(LOG_DEBUG, "Parameter of type Float set\nParameter Value is %g\n", static_cast<double>(v));
}

void EditorSectionParameter::setDouble(double v)
{
    dValue_ = v;
    type_ = kDouble;
    logOutput(LOG_DEBUG, "Parameter of type Double set\nParameter Value is %g\n", v);
}

void EditorSectionParameter::setString(const std::string& v)
{
    sValue_ = v;
    type_ = kString;
    logOutput(LOG_DEBUG, "Parameter of type String set\n");
    line("Parameter Value is ", v);
}

void EditorSectionParameter::print() const
{
    logOutput(LOG_DEBUG, "sId_ %s", sId_.c_str());
    if (type_ == kFloat)
        logOutput(LOG_DEBUG, "fValue_ %g\n", static_cast<double>(fValue_));
    else if (type_ == kInteger)
        logOutput(LOG_DEBUG, "iValue %d\n", iValue);
}

// ---- EditorSectionObject

EditorSectionObject::EditorSectionObject(const std::string& id) : id_(id)
{
    line("EditorSectionObject::EditorSectionObject ", id);
}

// Does not look for an existing id. Adding "size" twice stores two parameters, and every later get
// or set by that id reaches the first one.
void EditorSectionObject::addParameter(const std::string& id)
{
    parameters_.push_back(std::make_unique<EditorSectionParameter>(id));
}

EditorSectionParameter* EditorSectionObject::findParameter(const std::string& id) const
{
    return findFirst(parameters_, id);
}

void EditorSectionObject::setInteger(const std::string& id, std::int32_t v)
{
    if (EditorSectionParameter* p = findParameter(id))
        p->setInteger(v);
}

// Zero is also the answer for an unknown id, so a caller that must tell a stored 0 from an absent
// parameter should use findParameter. The float, double and string getters follow the same
// pattern.
std::int32_t EditorSectionObject::getInteger(const std::string& id) const
{
    const EditorSectionParameter* p = findParameter(id);
    return p ? p->getInteger() : 0;
}

void EditorSectionObject::setFloat(const std::string& id, float v)
{
    if (EditorSectionParameter* p = findParameter(id)) {
        p->setFloat(v);
        logOutput(LOG_DEBUG, "Param %d set to:%g\n", getParameterCount(), static_cast<double>(p->getFloat()));
    }
}

float EditorSectionObject::getFloat(const std::string& id) const
{
    const EditorSectionParameter* p = findParameter(id);
    const float v = p ? p->getFloat() : 0.0f;
    logOutput(LOG_DEBUG, "%g\n", static_cast<double>(v));
    return v;
}

void EditorSectionObject::setDouble(const std::string& id, double v)
{
    if (EditorSectionParameter* p = findParameter(id)) {
        p->setDouble(v);
        logOutput(LOG_DEBUG, "Param %d set to:%g\n", getParameterCount(), p->getDouble());
    }
}

double EditorSectionObject::getDouble(const std::string& id) const
{
    const EditorSectionParameter* p = findParameter(id);
    const double v = p ? p->getDouble() : 0.0;
    logOutput(LOG_DEBUG, "%g\n", v);
    return v;
}

void EditorSectionObject::setString(const std::string& id, const std::string& v)
{
    if (EditorSectionParameter* p = findParameter(id)) {
        p->setString(v);
        logOutput(LOG_DEBUG, "Param %d set to:%s\n", getParameterCount(), p->getString().c_str());
    }
}

std::string EditorSectionObject::getString(const std::string& id) const
{
    const EditorSectionParameter* p = findParameter(id);
    const std::string v = p ? p->getString() : std::string();
    line("", v);
    return v;
}

std::vector<std::string> EditorSectionObject::getParameterIds() const
{
    return idsOf(parameters_);
}

void EditorSectionObject::print() const
{
    logOutput(LOG_DEBUG, " Section ID: %s Parameters: %d\n", id_.c_str(), getParameterCount());
    for (const auto& p : parameters_)
        p->print();
}

// ---- EditorDataSet

EditorDataSet::EditorDataSet()
{
    logOutput(LOG_DEBUG, "EditorDataSet::EditorDataSet()\n");
}

void EditorDataSet::registerSection(const std::string& id)
{
    line("EditorDataSet::registerSection ", id);
    // Ids are not checked for uniqueness here; isSectionRegistered lets a caller test beforehand.
    sections_.push_back(std::make_unique<EditorSectionObject>(id));
    logOutput(LOG_DEBUG, "section registered\n");
}

void EditorDataSet::unRegisterSection(const std::string& id)
{
    line("EditorDataSet::unRegisterSection ", id);
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if ((*it)->getId() == id) {
            // Erasing destroys the section with its parameters and invalidates the iterator, so
            // the loop must end here. Only the first match goes: with two sections called "a", the
            // second remains and becomes the one findSection returns.
            sections_.erase(it);
            logOutput(LOG_DEBUG, "section unregistered\n");
            return;
        }
    }
}

bool EditorDataSet::isSectionRegistered(const std::string& id) const
{
    line("EditorDataSet::isSectionRegistered ", id);
    if (!findSection(id))
        return false;
    logOutput(LOG_DEBUG, "sorry ... section is registered\n");
    return true;
}

EditorSectionObject* EditorDataSet::findSection(const std::string& id) const
{
    return findFirst(sections_, id);
}

std::vector<std::string> EditorDataSet::getSectionIds() const
{
    return idsOf(sections_);
}

void EditorDataSet::print() const
{
    for (const auto& s : sections_)
        s->print();
}

// Destroys all sections and, through them, their parameters, so pointers obtained from findSection
// or findParameter must not be used afterwards.
void EditorDataSet::clear()
{
    sections_.clear();
    name_.clear();
}
