/*
 * Builds the position and colour layout once, on first use, and shares it afterwards.
 */
#include "gfx/ColouredPointVertex.h"

const VertexDescription& ColouredPointVertex::GetVertexDescription()
{
    static VertexDescription d;
    static const bool built = (d.Add(VertexComponent::Position3D()).Add(VertexComponent::Colour()), true);
    (void)built;
    return d;
}
