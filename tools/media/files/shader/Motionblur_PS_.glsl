// Motion blur, fragment part: the previous frame (unit 0) as it is. The post effect lays it over
// the new one with the blend's constant alpha = fade factor: a program this plain is drawn on
// llvmpipe's fast path, where an alpha computed here costs three times as much.
uniform sampler2D screen_tex;

void main()
{
    gl_FragColor = texture2D(screen_tex, gl_TexCoord[0].st);
}
