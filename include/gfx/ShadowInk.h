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
