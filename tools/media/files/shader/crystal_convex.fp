!!ARBfp1.0
# Convex ice: the sky box in the reflected ray, bent a little by the normal map, over the ice
# texture lit by the sun. texture[0] normal map, texture[1] ice (or its replacement),
# texture[2] sky box (cube). local[0]: reflected light colour; local[1]: ambient light colour.
ATTRIB coord = fragment.texcoord[0];
ATTRIB ray = fragment.texcoord[2];
ATTRIB normal = fragment.texcoord[4];
ATTRIB toSun = fragment.texcoord[6];
PARAM reflected = program.local[0];
PARAM ambient = program.local[1];
TEMP bump, r, n, s, sky, ice, k, colour;

TEX bump, coord, texture[0], 2D;
MAD bump, bump, 2.0, -1.0;
MAD r.xyz, bump, 0.2, ray;
TEX sky, r, texture[2], CUBE;
TEX ice, coord, texture[1], 2D;

DP3 k.x, normal, normal;
RSQ k.x, k.x;
MUL n.xyz, normal, k.x;
DP3 k.y, toSun, toSun;
RSQ k.y, k.y;
MUL s.xyz, toSun, k.y;
DP3_SAT k.z, n, s;
MAD k.z, k.z, 0.5, 0.8;

MUL colour.rgb, ice, ambient;
MUL colour.rgb, colour, k.z;
MUL sky.rgb, sky, reflected;
LRP colour.rgb, 0.45, sky, colour;
MUL colour.rgb, colour, fragment.color;
MUL colour.a, ice.a, 0.85;
MOV result.color, colour;
END
