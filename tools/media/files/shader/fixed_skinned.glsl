// Flat silhouette: position only, the fixed-function stage keeps the current colour (the shadow
// colour). Skinned when the technique puts "#define USE_SKINNING 1" in front: up to 29 bone
// matrices, four indices and four weights per vertex.
#ifdef USE_SKINNING
uniform mat4 Bones[29];
attribute vec4 VertexWeight;
attribute vec4 VertexBoneIdx;
#endif

void main()
{
#ifdef USE_SKINNING
    vec4 p = (Bones[int(VertexBoneIdx.x)] * gl_Vertex) * VertexWeight.x +
             (Bones[int(VertexBoneIdx.y)] * gl_Vertex) * VertexWeight.y +
             (Bones[int(VertexBoneIdx.z)] * gl_Vertex) * VertexWeight.z +
             (Bones[int(VertexBoneIdx.w)] * gl_Vertex) * VertexWeight.w;
    p.w = 1.0;
#else
    vec4 p = gl_Vertex;
#endif
    gl_Position = gl_ModelViewProjectionMatrix * p;
    gl_FrontColor = gl_Color;
}
