// Per-pixel normal mapping with a little parallax from the height map (the rider's snow trails).
// object_mtx: the chunk's world matrix; light_dir: the sunlight direction; view_pos: the eye.
// Units: 0 normal map, 1 base map, 2 height map. The tangent arrives in attribute 6.

[Vertex Shader]
uniform mat4 object_mtx;
uniform vec3 light_dir;
uniform vec3 view_pos;
attribute vec3 VertexTangent;

varying vec2 coord;
varying vec3 lightTangent;
varying vec3 viewTangent;

void main()
{
    gl_Position = ftransform();
    coord = gl_MultiTexCoord0.st;

    vec3 world = (object_mtx * gl_Vertex).xyz;
    vec3 n = normalize((object_mtx * vec4(gl_Normal, 0.0)).xyz);
    vec3 t = normalize((object_mtx * vec4(VertexTangent, 0.0)).xyz);
    vec3 b = cross(n, t);
    vec3 toSun = -light_dir;
    vec3 toEye = view_pos - world;
    lightTangent = vec3(dot(toSun, t), dot(toSun, b), dot(toSun, n));
    viewTangent = vec3(dot(toEye, t), dot(toEye, b), dot(toEye, n));
    gl_FrontColor = gl_Color;
}

[Fragment Shader]
uniform sampler2D normal_map;
uniform sampler2D base_map;
uniform sampler2D height_map;

varying vec2 coord;
varying vec3 lightTangent;
varying vec3 viewTangent;

void main()
{
    vec3 v = normalize(viewTangent);
    float height = texture2D(height_map, coord).r;
    vec2 shifted = coord + v.xy * (height * 0.04 - 0.02);

    vec3 n = normalize(texture2D(normal_map, shifted).rgb * 2.0 - 1.0);
    vec3 l = normalize(lightTangent);
    float diffuse = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
    float gloss = pow(max(dot(n, normalize(l + v)), 0.0), 24.0) * 0.2;

    vec4 base = texture2D(base_map, shifted);
    gl_FragColor = vec4(base.rgb * diffuse + gloss, base.a);
}
