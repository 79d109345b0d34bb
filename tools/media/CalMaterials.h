#pragma once
// The shared material table of the character models. A model's configuration lists the
// materials it uses by name; their position in that list is the material id its meshes carry.

#include "CalFile.h"

#include <functional>
#include <string>
#include <vector>

namespace mediagen::cal {

struct MaterialSpec {
    std::string name; // file cal/material/<name>.crf
    Material material;
    std::string effect; // fxid kind ("glass", "metal") or empty
};

// Every material, in a fixed order.
const std::vector<MaterialSpec>& materialTable();
const MaterialSpec& materialSpec(const std::string& name); // asserts the name exists

// A model's material list, fixed at construction: meshes shared between models carry the same ids
// only if those models list the same materials in the same order.
class MaterialList {
  public:
    explicit MaterialList(std::vector<std::string> names) : names_(std::move(names)) {}
    int id(const std::string& name) const; // asserts the name is listed
    const std::vector<std::string>& names() const { return names_; }
    // Writes the `material` lines and, for effect materials, the `fxid` lines.
    void write(ConfigText& cfg) const;

  private:
    std::vector<std::string> names_;
};

// A material of that diffuse colour (ambient half of it) and picture.
Material makeMaterial(Rgba diffuse, const char* map, float shininess = 10.0f);
// A square PNG picture from a function giving r, g, b, a in 0..1 for texel (x, y).
std::string encodePicture(int size, int channels, const std::function<void(int, int, float*)>& texel);

} // namespace mediagen::cal
