// Motion blur, fragment part: the previous frame (unit 0) laid over the new one with alpha =
// fade_factor; the post effect blends with (source alpha, one minus source alpha).
uniform sampler2D screen_tex;
uniform sampler2D last_screen_tex;
uniform float fade_factor;

void main()
{
    vec3 previous = texture2D(screen_tex, gl_TexCoord[0].st).rgb;
    gl_FragColor = vec4(previous, clamp(fade_factor, 0.0, 1.0));
}
