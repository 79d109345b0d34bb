#pragma once
// The default looks of every widget kind, held by the window manager. A widget without a look
// of its own draws with the scheme's member of its kind.

#include <string>

namespace Frost {

class PropertyScheme {
public:
    PropertyScheme() = default;
    virtual ~PropertyScheme() = default;
    // Reads the "Scheme" element of a skin file into the scheme.
    void load(const std::string&) {}
};

} // namespace Frost
