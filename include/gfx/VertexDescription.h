#pragma once
// The layout of a vertex: an ordered list of components, each with a name, a data type and the
// bit that selects its OpenGL array. Components and descriptions compare by identity: each kind
// exists once (function-local statics), and two descriptions are the same only when they are the
// same object.

#include "utils/Assert.h"

#include <string>
#include <vector>

class VertexComponent {
  public:
    // Type codes: 0-3 one to four floats, 4-7 one to four signed bytes, 8-11 sizes 4-16 with no
    // array mapping.
    enum Type { Float1 = 0, Float2, Float3, Float4, Byte1, Byte2, Byte3, Byte4, Raw4, Raw8, Raw12, Raw16 };
    // Array bits: position, normal, colour, secondary colour, texture units 0-3, generic
    // attributes 0-8, none.
    enum Bit {
        PositionBit = 0x1,
        NormalBit = 0x2,
        ColourBit = 0x4,
        SecondaryColourBit = 0x8,
        TexCoord0Bit = 0x10,
        TexCoord1Bit = 0x20,
        TexCoord2Bit = 0x40,
        TexCoord3Bit = 0x80,
        Attrib0Bit = 0x100,
        Attrib1Bit = 0x200, // attribute n is Attrib1Bit << (n - 1), up to 8 (0x10000)
        NoArrayBit = 0x20000,
    };

    VertexComponent(std::string name, int type, int bit);
    VertexComponent(const VertexComponent&) = delete;
    VertexComponent& operator=(const VertexComponent&) = delete;

    const std::string& GetName() const { return name_; }
    int GetType() const { return type_; }
    int GetBit() const { return bit_; }
    int GetSize() const { return size_; }
    // Bytes of a type code (0 outside 0..11).
    static int SizeOf(int type);

    static const VertexComponent& Position3D();
    static const VertexComponent& Position2D();
    static const VertexComponent& SecondaryColour3();
    static const VertexComponent& Normal();
    static const VertexComponent& Binormal();
    static const VertexComponent& Tangent();
    // Skinned vertices: four bone indices in attribute 6 (the tangent's array, named "tangent")
    // and four bone weights in attribute 1.
    static const VertexComponent& BoneIndices4();
    static const VertexComponent& BoneWeights4();
    static const VertexComponent& TexCoord2D0();
    static const VertexComponent& TexCoord2D1();
    static const VertexComponent& TexCoord2D2();
    static const VertexComponent& TexCoord2D3();
    static const VertexComponent& TexCoord1D0();
    static const VertexComponent& TexCoord1D1();
    static const VertexComponent& TexCoord1D2();
    static const VertexComponent& TexCoord1D3();
    static const VertexComponent& Colour();
    static const VertexComponent& SecondaryColour();

  private:
    std::string name_;
    int type_;
    int bit_;
    int size_;
};

class VertexDescription {
  public:
    VertexDescription() = default;
    VertexDescription(const VertexDescription&) = delete;
    VertexDescription& operator=(const VertexDescription&) = delete;

    // Appends a component (order = byte order inside the vertex).
    VertexDescription& Add(const VertexComponent& c);

    int NumComponents() const { return static_cast<int>(components_.size()); }
    const VertexComponent& GetComponent(int i) const
    {
        QB_ASSERT(i < NumComponents());
        return *components_[i];
    }
    // Bytes per vertex (the stride).
    int GetSize() const { return size_; }
    // OR of the component bits.
    int GetMask() const { return mask_; }

  private:
    std::vector<const VertexComponent*> components_;
    int size_ = 0;
    int mask_ = 0;
};
