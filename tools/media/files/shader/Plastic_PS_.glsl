// Plastic shading, fragment part: the vertex colour (times the base texture on unit 1), lit by
// the daylight and the sun, with a soft white highlight.
#include "qb_light.glsl"

uniform sampler2D base_tex;
uniform vec4 LightColor;
uniform vec4 AmbientColor;
uniform vec3 TerrainShade;
uniform int use_texture;

varying vec3 vNormal;
varying vec3 vToLight;
varying vec3 vToEye;

void main()
{
    vec3 n = normalize(vNormal);
    vec3 l = normalize(vToLight);
    vec3 e = normalize(vToEye);
    vec4 base = gl_Color;
    if (use_texture != 0)
        base *= texture2D(base_tex, gl_TexCoord[1].st);

    vec3 sun = qbSunLight(LightColor.rgb) * (1.0 - qbGroundShade(TerrainShade.x));
    float lambert = dot(n, l);
    float diffuse = max(lambert, 0.0);
    float highlight = lambert > 0.0 ? pow(max(dot(n, normalize(l + e)), 0.0), 32.0) : 0.0;
    vec3 colour = base.rgb * (AmbientColor.rgb * 0.45 + sun * diffuse * 0.7) + sun * highlight * 0.35;
    gl_FragColor = vec4(colour, base.a);
}
