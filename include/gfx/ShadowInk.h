#pragma once
// What part of a shadow texture its caster drew into. The pass that draws a caster into its
// texture records the bounds of what it draws; the ground's shadow patch then shades only the
// ground below that part, since the rest of the texture is the white it was cleared to. A caster
// that does not say it recorded all it draws keeps the whole texture.

struct InkBounds {
    // Texture coordinates, 0 to 1 across the texture; empty (nothing drawn) when s1 < s0.
    float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 1.0f;
    bool empty() const { return s1 < s0 || t1 < t0; }
};

namespace shadowink {

// Texels around the bounds a linear filter sampling inside them may read (it reads half a texel
// beyond what it samples; two are safe).
constexpr int kMargin = 2;

// The texels of a square texture of size texels that a sampler of the bounds may read: the
// bounds widened by kMargin, inside the texture; width 0 for empty bounds.
struct TexelRect {
    int x = 0, y = 0, width = 0, height = 0;
};
TexelRect texelsRead(const InkBounds& ink, int size);
// The smallest bounds holding both (an empty one adds nothing).
InkBounds unite(const InkBounds& a, const InkBounds& b);

// A caster's pass into its texture starts: nothing recorded yet.
void begin();
// Whether a pass is recording (drawers skip working out their bounds otherwise).
bool recording();
// Points the pass draws, x y z each, in the coordinates of the current model-view matrix, seen
// through the current projection onto the texture's viewport.
void add(const float* xyz, int count);
// Something is drawn whose bounds are not known: the pass keeps the whole texture.
void whole();
// The caster recorded everything it draws into the texture.
void complete();
// The pass ends: what it recorded if the caster completed it, else the whole texture, kept for
// the texture (its GL name) until its next pass.
InkBounds end(unsigned texture);
// The bounds kept for the texture: the whole texture when none were.
InkBounds of(unsigned texture);
// The texture is deleted: what was kept for it goes.
void forget(unsigned texture);

} // namespace shadowink
