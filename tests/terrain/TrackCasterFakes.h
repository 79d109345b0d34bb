#pragma once
// Entities of the type names the rider-track entity accepts as casters ("Rider", "Buoy") and
// one it refuses.

#include "entity/AbstractEntity.h"

#include <string>

namespace tracktest {

template <const char* const* TypeName> class FakeCaster : public AbstractEntity {
  public:
    FakeCaster() = default;
    explicit FakeCaster(const std::string& name) : AbstractEntity(name) {}
    AbstractEntity* clone() const override { return new FakeCaster(); }
    const char* getTypeName() const override { return *TypeName; }
    bool isType(const std::type_info& type) const override { return type == typeid(FakeCaster); }
    void Init(const char*, float, float, float) override {}
    void Render() override {}
};

inline const char* const kRiderTypeName = "Rider";
inline const char* const kBuoyTypeName = "Buoy";
inline const char* const kIgloTypeName = "Iglo";
using FakeRider = FakeCaster<&kRiderTypeName>;
using FakeBuoy = FakeCaster<&kBuoyTypeName>;
using FakeIglo = FakeCaster<&kIgloTypeName>;

} // namespace tracktest
