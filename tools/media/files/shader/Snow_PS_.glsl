// Snow-covered meshes, fragment part: soft wrapped sunlight, the daylight as ambient, a faint
// sparkle, and light bounced off the terrain below (TerrainShade.x = terrain normal . sunlight
// direction, negative where the ground is lit).
uniform sampler2D base_tex;
uniform vec4 LightColor;
uniform vec4 AmbientColor;
uniform vec3 TerrainShade;
uniform int use_texture; // 1 textured, anything else untextured

varying vec3 objectNormal;
varying vec3 toLight;
varying vec3 toEye;
varying vec2 baseCoord;

void main()
{
    vec3 n = normalize(objectNormal);
    vec3 l = normalize(toLight);
    vec3 v = normalize(toEye);

    // The sun's colour keeps its hue but never exceeds white, however strong the scattering.
    float peak = max(max(LightColor.r, LightColor.g), max(LightColor.b, 1.0));
    vec3 sun = LightColor.rgb / peak;

    float wrapped = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
    float sparkle = pow(max(dot(n, normalize(l + v)), 0.0), 32.0) * 0.3;
    float bounce = 0.85 + 0.3 * clamp(-TerrainShade.x, 0.0, 1.0);

    vec4 base = gl_Color;
    if (use_texture == 1)
        base *= texture2D(base_tex, baseCoord);

    vec3 light = AmbientColor.rgb * 0.45 * bounce + sun * wrapped * 0.65;
    gl_FragColor = vec4(base.rgb * light + sun * sparkle, base.a);
}
