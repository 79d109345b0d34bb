// Depth fog, vertex part: the screen quad as the post effect draws it.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
