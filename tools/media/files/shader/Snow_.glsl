// Snow-covered meshes, vertex part. Lighting happens per pixel in object space.
// LightPos: direction to the sun in object space; EyePos: the object's offset from the eye in
// object space (so the eye sits at -EyePos).
uniform vec3 LightPos;
uniform vec3 EyePos;

varying vec3 objectNormal;
varying vec3 toLight;
varying vec3 toEye;
varying vec2 baseCoord;

void main()
{
    gl_Position = ftransform();
    objectNormal = gl_Normal;
    toLight = LightPos;
    toEye = -EyePos - gl_Vertex.xyz;
    baseCoord = gl_MultiTexCoord1.st;
    gl_FrontColor = gl_Color;
}
