#pragma once
// The math library: free functions over the types of Math3D.h.

#include "utils/Math3D.h"

// ---- Determinants and the float inverse ------------------------------------------------------

// a*d - b*c.
float det2(float a, float b, float c, float d);
// The 3x3 determinant with columns (a1, a2, a3), (b1, b2, b3), (c1, c2, c3).
float det3(float a1, float a2, float a3, float b1, float b2, float b3, float c1, float c2, float c3);
// out = adjugate(in) / det(in). No singularity test: a singular matrix yields infinities or
// NaNs. out may alias in.
void invertMatrix(Matrix4& out, const Matrix4& in);
