// Metallic plastic, fragment part: the lit plastic colour blended with the environment cube map
// (unit 0), looked up in world space. CamOrient is the camera's rotation (world to eye), so its
// transpose turns the eye-space reflection back into the world.
#include "qb_light.glsl"

uniform samplerCube env_tex;
uniform sampler2D base_tex;
uniform mat4 CamOrient;
uniform vec4 LightColor;
uniform vec4 AmbientColor;
uniform vec3 TerrainShade;
uniform int use_texture;

varying vec3 vNormal;
varying vec3 vToLight;
varying vec3 vToEye;
varying vec3 vReflect;

void main()
{
    vec3 n = normalize(vNormal);
    vec3 l = normalize(vToLight);
    vec3 e = normalize(vToEye);
    vec4 base = gl_Color;
    if (use_texture != 0)
        base *= texture2D(base_tex, gl_TexCoord[1].st);

    vec3 r = normalize(vReflect);
    vec3 world = vec3(dot(CamOrient[0].xyz, r), dot(CamOrient[1].xyz, r), dot(CamOrient[2].xyz, r));
    vec3 env = textureCube(env_tex, world).rgb;

    vec3 sun = qbSunLight(LightColor.rgb) * (1.0 - qbGroundShade(TerrainShade.x));
    float lambert = dot(n, l);
    float diffuse = max(lambert, 0.0);
    float highlight = lambert > 0.0 ? pow(max(dot(n, normalize(l + e)), 0.0), 48.0) : 0.0;
    vec3 lit = base.rgb * (AmbientColor.rgb * 0.4 + sun * diffuse * 0.6);
    vec3 mirrored = env * base.rgb * (AmbientColor.rgb * 0.5 + sun * 0.5);
    gl_FragColor = vec4(mix(lit, mirrored, 0.55) + sun * highlight * 0.5, base.a);
}
