#pragma once
// Class and member descriptions of the physics asset reader. A class is described by the member
// elements it understands: each member names an element, the type code of its value and the field
// of an object of the class that receives it. Classes enter themselves in a process-wide registry
// under their lower-cased name when they are constructed.

#include "physic/collada/Array.h"
#include "physic/collada/Hash.h"
#include "physic/collada/String.h"
#include "physic/collada/TypedData.h"

#include <type_traits>
#include <typeinfo>

namespace nxml {

struct MemberInfo {
    String name;   // member element name (matched without regard to case)
    String format; // type code of one item: "f", "fff", "ffff", "fffffffff", "d" or "ddd"
    // Address of the target field within an object of the owning class.
    void* (*field)(void* object) = nullptr;
    int fieldSize = 0; // bytes of a plain field, of one item for an array member
    bool isArray = false;
    // For an array member: hands a parsed block of n items to the field's Array.
    void (*adoptArray)(void* field, void* block, int n) = nullptr;
    const std::type_info* owner = nullptr; // the class whose objects the field belongs to
};

class ClassInfo {
  public:
    // Stores the name and enters this class in the registry under the lower-cased name,
    // replacing an earlier entry of that name.
    explicit ClassInfo(const char* name);
    // Removes the registry entry of the lower-cased name when it still names this class.
    ~ClassInfo();
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    // The first member whose element name equals tag without regard to case, or null.
    const MemberInfo* findMember(const String& tag) const;

    String name;
    Array<MemberInfo> members;
};

// The process-wide class registry: lower-cased class name -> class.
Hash<ClassInfo*>& classRegistry();
// The class registered under name (compared lower-cased), or null.
ClassInfo* findClass(const String& name);

namespace detail {
template <class C, class F, F C::*M> void* fieldOf(void* object)
{
    return &(static_cast<C*>(object)->*M);
}
template <class R> void adoptInto(void* field, void* block, int n)
{
    static_cast<Array<R>*>(field)->adopt(block, n);
}
MemberInfo checkedMember(const char* name, const char* format, void* (*field)(void*), int size, bool isArray,
                         void (*adopt)(void*, void*, int), const std::type_info& owner);
} // namespace detail

// A member whose value of the given type code is written into field M of a C. The field's size
// must equal the code's record size (checked when the member is made).
template <class C, class F, F C::*M> MemberInfo makeMember(const char* name, const char* format)
{
    static_assert(std::is_trivially_copyable<F>::value, "member fields are plain values");
    return detail::checkedMember(name, format, &detail::fieldOf<C, F, M>, static_cast<int>(sizeof(F)), false, nullptr,
                                 typeid(C));
}

// A member whose element holds "count" items of the type code, kept in the Array<R> field M.
template <class C, class R, Array<R> C::*M> MemberInfo makeArrayMember(const char* name, const char* format)
{
    return detail::checkedMember(name, format, &detail::fieldOf<C, Array<R>, M>, static_cast<int>(sizeof(R)), true,
                                 &detail::adoptInto<R>, typeid(C));
}

} // namespace nxml

// QB_NXML_MEMBER(Box, size, "size", "fff"): the member element "size" written into Box::size.
#define QB_NXML_MEMBER(Class, field, element, format)                                                                  \
    ::nxml::makeMember<Class, decltype(Class::field), &Class::field>(element, format)
#define QB_NXML_ARRAY_MEMBER(Class, Item, field, element, format)                                                      \
    ::nxml::makeArrayMember<Class, Item, &Class::field>(element, format)
