#include "physic/collada/ClassInfo.h"

#include "utils/Assert.h"

namespace nxml {

Hash<ClassInfo*>& classRegistry()
{
    // Made on first use so that classes registered by static objects of any file find it.
    static Hash<ClassInfo*> registry(31);
    return registry;
}

ClassInfo* findClass(const String& name)
{
    if (name.isNone())
        return nullptr;
    return classRegistry().get(name.toLower());
}

ClassInfo::ClassInfo(const char* className) : name(className)
{
    classRegistry()[name.toLower()] = this;
}

ClassInfo::~ClassInfo()
{
    // A later class of the same name replaced this one; its entry stays.
    String key = name.toLower();
    if (classRegistry().get(key) == this)
        classRegistry().remove(key);
}

const MemberInfo* ClassInfo::findMember(const String& tag) const
{
    for (int i = 0; i < members.count(); ++i)
        if (members[i].name.equalsIgnoreCase(tag.c_str()))
            return &members[i];
    return nullptr;
}

namespace detail {

MemberInfo checkedMember(const char* name, const char* format, void* (*field)(void*), int size, bool isArray,
                         void (*adopt)(void*, void*, int), const std::type_info& owner)
{
    // A table row whose code does not fit its field would write past it.
    QB_ASSERT(CalcSize(format) == size);
    MemberInfo m;
    m.name = name;
    m.format = format;
    m.field = field;
    m.fieldSize = size;
    m.isArray = isArray;
    m.adoptArray = adopt;
    m.owner = &owner;
    return m;
}

} // namespace detail

} // namespace nxml
