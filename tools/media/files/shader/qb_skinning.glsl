// Skinning on the GPU: up to four bones per vertex, their indices in VertexBoneIdx and their
// weights in VertexWeight. A chunk carries at most 29 bones.
#ifdef USE_SKINNING
uniform mat4 Bones[29];
attribute vec4 VertexWeight;
attribute vec4 VertexBoneIdx;

mat4 qbSkinMatrix()
{
    return Bones[int(VertexBoneIdx.x)] * VertexWeight.x + Bones[int(VertexBoneIdx.y)] * VertexWeight.y +
           Bones[int(VertexBoneIdx.z)] * VertexWeight.z + Bones[int(VertexBoneIdx.w)] * VertexWeight.w;
}
#endif
