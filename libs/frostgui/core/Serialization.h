#pragma once
// The skin reader's class registry: a class name written in a skin file ("className") maps to a
// factory of that description class, and each factory holds one serializer per archive kind
// (reading and writing). Registration never checks for a name that is already registered;
// lookups walk from the most recent registration, so the last one of a name wins.
//
// Description classes expose their field list as a template:
//   template <class Archive> void serialize(Archive& ar) { ar.value("lineWidth", lineWidth); ... }
// The same list drives reading and writing, in the same order (see XMLArchive.h).

#include "frostgui/core/RenderDesc.h"

#include <functional>
#include <string>
#include <typeinfo>

namespace Frost {
namespace Core {

class SerializerInterface {
  public:
    virtual ~SerializerInterface() = default;
    // The run-time type name of the archive class it serves.
    virtual std::string archiveTypeName() const = 0;
    virtual void serialize(void* archive, RenderDesc* object) = 0;
    SerializerInterface* nextSerializer = nullptr;
};

class FactoryInterface {
  public:
    virtual ~FactoryInterface() = default;
    // The run-time type name of the description class.
    virtual std::string typeName() const = 0;
    // The name written in skin files.
    virtual std::string className() const = 0;
    // A new description with the class's creation value, owned by the caller.
    virtual RenderDesc* create() const = 0;
    // Throws the text "trying to access unregistered serializer type" when the archive kind
    // has no serializer.
    virtual SerializerInterface& findSerializer(const std::string& archiveTypeName) const = 0;
    void serialize(const std::string& archiveTypeName, void* archive, RenderDesc* object) const
    {
        findSerializer(archiveTypeName).serialize(archive, object);
    }
    FactoryInterface* nextFactory = nullptr;
};

// Registers the toolkit's own description classes (once; every lookup makes sure of it).
void ensureBuiltinDescriptionsRegistered();
// Links a factory in at the head / takes it out wherever it stands.
void registerFactory(FactoryInterface* factory);
void unregisterFactory(FactoryInterface* factory);

// Throw StandardException ("factory != 0") when nothing matches.
FactoryInterface& findFactoryByTypeName(const std::string& typeName);
FactoryInterface& findFactoryByClassName(const std::string& className);

template <class T> std::string typeNameOf()
{
    return typeid(T).name();
}

template <class T> class Factory : public FactoryInterface {
  public:
    explicit Factory(
        std::string className, std::function<T*()> creator = [] { return new T(); })
        : typeName_(typeNameOf<T>()), className_(std::move(className)), creator_(std::move(creator))
    {
        registerFactory(this);
    }
    ~Factory() override { unregisterFactory(this); }
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    std::string typeName() const override { return typeName_; }
    std::string className() const override { return className_; }
    RenderDesc* create() const override { return creator_(); }
    SerializerInterface& findSerializer(const std::string& archiveTypeName) const override
    {
        for (SerializerInterface* s = serializers_; s; s = s->nextSerializer)
            if (s->archiveTypeName() == archiveTypeName)
                return *s;
        throw "trying to access unregistered serializer type";
    }
    void addSerializer(SerializerInterface* serializer)
    {
        serializer->nextSerializer = serializers_;
        serializers_ = serializer;
    }

  private:
    std::string typeName_;
    std::string className_;
    std::function<T*()> creator_;
    SerializerInterface* serializers_ = nullptr;
};

template <class Archive, class T> class Serializer : public SerializerInterface {
  public:
    explicit Serializer(Factory<T>& factory) { factory.addSerializer(this); }
    std::string archiveTypeName() const override { return typeNameOf<Archive>(); }
    void serialize(void* archive, RenderDesc* object) override
    {
        static_cast<T*>(object)->serialize(*static_cast<Archive*>(archive));
    }
};

} // namespace Core
} // namespace Frost
