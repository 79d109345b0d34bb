!!ARBfp1.0
# Ice: a normal-mapped surface that reflects the sky box over the ice texture, lit by the sun,
# more reflective at grazing angles, faded out with distance.
# texture[0] normal map, texture[1] ice, texture[2] sky box (cube), texture[3] fade gradient.
# local[0]: reflected light colour; local[1]: ambient light colour.
ATTRIB bumpCoord = fragment.texcoord[0];
ATTRIB iceCoord = fragment.texcoord[1];
ATTRIB view = fragment.texcoord[2];
ATTRIB fade = fragment.texcoord[3];
ATTRIB normal = fragment.texcoord[4];
ATTRIB tangent = fragment.texcoord[5];
ATTRIB toSun = fragment.texcoord[6];
PARAM reflected = program.local[0];
PARAM ambient = program.local[1];
TEMP bump, n, t, b, v, r, sky, ice, cut, k, colour;

# the normal, bent half as far as the map says, in the frame of normal, tangent and their
# cross product
TEX bump, bumpCoord, texture[0], 2D;
MAD bump, bump, 2.0, -1.0;
MUL bump.xy, bump, 0.5;
DP3 k.x, normal, normal;
RSQ k.x, k.x;
MUL n.xyz, normal, k.x;
DP3 k.y, tangent, tangent;
RSQ k.y, k.y;
MUL t.xyz, tangent, k.y;
XPD b.xyz, n, t;
MUL r.xyz, t, bump.x;
MAD r.xyz, b, bump.y, r;
MAD r.xyz, n, bump.z, r;
DP3 k.z, r, r;
RSQ k.z, k.z;
MUL n.xyz, r, k.z;

# the view ray reflected about it looks up the sky
DP3 k.w, view, view;
RSQ k.w, k.w;
MUL v.xyz, view, k.w;
DP3 k.x, n, v;
MUL k.y, k.x, 2.0;
MUL r.xyz, n, k.y;
SUB r.xyz, v, r;
TEX sky, r, texture[2], CUBE;
TEX ice, iceCoord, texture[1], 2D;

# grazing views reflect more
ABS k.x, k.x;
SUB k.x, 1.0, k.x;
MUL k.x, k.x, k.x;
MAD k.x, k.x, 0.5, 0.4;

# the ice lit by the ambient light and the sun, then the reflection over it
DP3 k.z, toSun, toSun;
RSQ k.z, k.z;
MUL t.xyz, toSun, k.z;
DP3_SAT k.z, n, t;
MAD t.rgb, reflected, k.z, ambient;
MUL colour.rgb, ice, t;
MUL sky.rgb, sky, reflected;
LRP colour.rgb, k.x, sky, colour;
MUL colour.rgb, colour, fragment.color;

# alpha: the gradient cuts far ice off, softened before the cut
TEX cut, fade, texture[3], 1D;
MUL_SAT k.w, fade.x, 1.5;
MUL k.w, k.w, cut.w;
MAD k.y, k.x, 0.25, 0.75;
MUL k.w, k.w, k.y;
MUL colour.a, fragment.color.a, k.w;
MOV result.color, colour;
END
