/*
 * Describes the layout of one vertex as a list of shared component objects. Each named component
 * is a single static object, and Add appends its address while summing the byte size and gathering
 * the bits, so the order of the Add calls is the order in memory. VertexBuffer later walks the
 * list to work out offsets and pointers.
 */
#include "gfx/VertexDescription.h"

VertexComponent::VertexComponent(std::string name, int type, int bit)
    : name_(std::move(name)), type_(type), bit_(bit), size_(SizeOf(type))
{
}

int VertexComponent::SizeOf(int type)
{
    // Bytes per component for types 0 to 11, so type 2 takes 12; a type outside the table counts
    // as 0 bytes and adds nothing to the stride.
    static const int kSizes[12] = {4, 8, 12, 16, 1, 2, 3, 4, 4, 8, 12, 16};
    return type >= 0 && type < 12 ? kSizes[type] : 0;
}

#define QB_COMPONENT(fn, text, type, bit)                                                                              \
    const VertexComponent& VertexComponent::fn()                                                                       \
    {                                                                                                                  \
        static const VertexComponent c(text, type, bit);                                                               \
        return c;                                                                                                      \
    }

// Tangent and BoneIndices4 share bit 0x4000, so a mask cannot tell them apart.
QB_COMPONENT(Position3D, "3D position", Float3, PositionBit)
QB_COMPONENT(Position2D, "2D position", Float2, PositionBit)
// The secondary-colour triple carries the name of the 2-D position; nothing reads the name.
QB_COMPONENT(SecondaryColour3, "2D position", Float3, SecondaryColourBit)
QB_COMPONENT(Normal, "normal", Float3, NormalBit)
QB_COMPONENT(Binormal, "binormal", Float3, 0x8000)
QB_COMPONENT(Tangent, "tangent", Float3, 0x4000)
QB_COMPONENT(BoneIndices4, "tangent", Float4, 0x4000)
QB_COMPONENT(BoneWeights4, "tangent", Float4, Attrib1Bit)
QB_COMPONENT(TexCoord2D0, "2D texture coords, set 0", Float2, TexCoord0Bit)
QB_COMPONENT(TexCoord2D1, "2D texture coords, set 1", Float2, TexCoord1Bit)
QB_COMPONENT(TexCoord2D2, "2D texture coords, set 2", Float2, TexCoord2Bit)
QB_COMPONENT(TexCoord2D3, "2D texture coords, set 3", Float2, TexCoord3Bit)
QB_COMPONENT(TexCoord1D0, "1D texture coords, set 0", Float1, TexCoord0Bit)
QB_COMPONENT(TexCoord1D1, "1D texture coords, set 1", Float1, TexCoord1Bit)
QB_COMPONENT(TexCoord1D2, "1D texture coords, set 2", Float1, TexCoord2Bit)
QB_COMPONENT(TexCoord1D3, "1D texture coords, set 3", Float1, TexCoord3Bit)
QB_COMPONENT(Colour, "colour", Float4, ColourBit)
QB_COMPONENT(SecondaryColour, "secondary colour", Float4, SecondaryColourBit)

#undef QB_COMPONENT

VertexDescription& VertexDescription::Add(const VertexComponent& c)
{
    // Keeps the address, so a component passed in must outlive the description, as the static ones
    // do. Adding one twice doubles its bytes but leaves the mask as it was.
    components_.push_back(&c);
    size_ += c.GetSize();
    mask_ |= c.GetBit();
    return *this;
}
