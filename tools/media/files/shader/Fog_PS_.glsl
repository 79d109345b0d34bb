// Depth fog, fragment part: the frame's depth (unit 0) decides how much of the fog colour
// replaces its colour (unit 1). Depth-buffer values crowd towards 1 with the distance; a high
// power spreads the far range. The weather decides how far the fog may go: fog_clamp_min is
// the least share of the scene that stays visible (1 in clear weather: no fog).
uniform sampler2D base_tex;
uniform sampler2D norm_tex;
uniform float fog_clamp_min;

const vec3 kFogColour = vec3(0.78, 0.8, 0.84);

void main()
{
    float depth = texture2D(base_tex, gl_TexCoord[0].st).r;
    vec3 colour = texture2D(norm_tex, gl_TexCoord[0].st).rgb;
    float visible = clamp(1.0 - pow(depth, 64.0), fog_clamp_min, 1.0);
    gl_FragColor = vec4(mix(kFogColour, colour, visible), 1.0);
}
