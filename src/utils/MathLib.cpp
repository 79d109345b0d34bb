#include "utils/MathLib.h"

float det2(float a, float b, float c, float d)
{
    return a * d - b * c;
}

float det3(float a1, float a2, float a3, float b1, float b2, float b3, float c1, float c2, float c3)
{
    return a1 * det2(b2, b3, c2, c3) - b1 * det2(a2, a3, c2, c3) + c1 * det2(a2, a3, b2, b3);
}

void invertMatrix(Matrix4& out, const Matrix4& in)
{
    // Read as rows of four (row i = elements 4i..4i+3); element 4i + j of the result is the
    // signed minor with row j and column i struck out (the adjugate). Transposition commutes with
    // inversion, so this is the inverse in either layout.
    const float* a = in.m;
    float r[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v[9];
            int k = 0;
            for (int row = 0; row < 4; ++row) {
                if (row == j)
                    continue;
                for (int col = 0; col < 4; ++col) {
                    if (col != i)
                        v[k++] = a[4 * row + col];
                }
            }
            const float minor = det3(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
            r[4 * i + j] = ((i + j) & 1) ? -minor : minor;
        }
    }
    const float det = a[0] * r[0] + a[1] * r[4] + a[2] * r[8] + a[3] * r[12];
    const float inv = 1.0f / det;
    for (int e = 0; e < 16; ++e)
        out.m[e] = r[e] * inv;
}
