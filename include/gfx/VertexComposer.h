#pragma once
// Checks that a vertex structure and its description agree byte for byte: a struct C with a
// static GetVertexDescription() must be exactly as large as the description says (no padding,
// no component missing), or typed access would write the wrong bytes.

#include "gfx/VertexDescription.h"

template <class C> struct VertexComposer {
    static void Check() { QB_ASSERT(sizeof(C) == C::GetVertexDescription().GetSize()); }
};
