// Plastic shading, vertex part. Lighting runs in object space: LightPos points towards the sun
// and EyePos is the negated eye position, both in the object's own frame.
#include "qb_skinning.glsl"

uniform vec3 LightPos;
uniform vec3 EyePos;

varying vec3 vNormal;
varying vec3 vToLight;
varying vec3 vToEye;

void main()
{
    vec4 position = gl_Vertex;
    vec3 normal = gl_Normal;
#ifdef USE_SKINNING
    mat4 skin = qbSkinMatrix();
    position = skin * gl_Vertex;
    normal = (skin * vec4(gl_Normal, 0.0)).xyz;
#endif
    vNormal = normal;
    vToLight = LightPos;
    vToEye = -EyePos - position.xyz;
    gl_TexCoord[1] = gl_MultiTexCoord1;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * position;
}
