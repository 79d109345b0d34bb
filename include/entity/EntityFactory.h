#pragma once
// Creates entities by registered type name. Every entity class registers one template under its
// type name before main runs (QB_REGISTER_ENTITY); callers create through the factory and add the
// entity to the scene themselves.

#include "entity/AbstractEntity.h"
#include "utils/Referenced.h"

#include <map>
#include <string>

class EntityFactory {
  public:
    class TemplateBase : public Referenced {
      public:
        explicit TemplateBase(std::string typeName) : typeName_(std::move(typeName)) {}
        const std::string& getTypeName() const { return typeName_; }
        virtual AbstractEntity* create() const = 0;

      private:
        std::string typeName_;
    };

    template <class T> class TypedTemplate : public TemplateBase {
      public:
        using TemplateBase::TemplateBase;
        AbstractEntity* create() const override { return new T(); }
    };

    // The factory, created on first use; destroyed by the hub (destroy()).
    static EntityFactory* instance();
    static void destroy();

    // Registers a template; a null template or a duplicate type name is fatal.
    void registerTemplate(TemplateBase* tpl);
    // Walks the templates once at start-up (changes nothing).
    void init();

    // Creates an entity of a registered type: name, rotation (may be null), position and the
    // creation parameters (valid during Init only) are set, then Init runs. Null (and a log line)
    // for an unregistered type. The caller adds the entity to the scene and holds it.
    AbstractEntity* createEntity(const char* typeName, const char* instanceName, const char* initName,
                                 const Point3D& position, const Matrix4* rotation, EntityParams* params);

    // The live entity of that instance name in the running scene, or null. A null name is fatal.
    AbstractEntity* findEntity(const char* pcName) const;

    bool isRegistered(const std::string& typeName) const { return templates_.count(typeName) != 0; }
    size_t templateCount() const { return templates_.size(); }

  private:
    EntityFactory() = default;
    ~EntityFactory() = default;

    std::map<std::string, RefPtr<TemplateBase>> templates_;
};

// Scene look-up of the running world (the graphics engine installs it when it exists).
using EntityLookup = AbstractEntity* (*)(const std::string& name);
void setEntityLookup(EntityLookup lookup);
EntityLookup getEntityLookup();

// In the entity's source file: QB_REGISTER_ENTITY(IgloEntity, "Iglo");
#define QB_REGISTER_ENTITY(Class, TypeName)                                                                            \
    namespace {                                                                                                        \
    struct Class##Registrar {                                                                                          \
        Class##Registrar()                                                                                             \
        {                                                                                                              \
            EntityFactory::instance()->registerTemplate(new EntityFactory::TypedTemplate<Class>(TypeName));            \
        }                                                                                                              \
    } g_##Class##Registrar;                                                                                            \
    }
