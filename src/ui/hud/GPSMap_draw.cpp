// The map's GL side: buffers made on the first draw, the reference grid, the mesh drawn with
// "gpsmap.vp" inside the "TerrainBase" effect's Begin / End, and the plain marker squares.
#include "ui/hud/GPSMap.h"

#include "gfx/Effect.h"
#include "gfx/EffectFactory.h"
#include "gfx/IndexBuffer.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "gfx/TextureFormat.h"
#include "gfx/VertexBuffer.h"
#include "gfx/VertexDescription.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <GL/glew.h>

#include <cstring>

namespace {

// The map picture's size (nothing draws into it yet; the mesh carries its coordinates).
constexpr int kTextureSize = 256;

constexpr float kGridHeight = -0.2f;
constexpr float kGridStep = 0.1f;
constexpr int kGridLines = 21; // -1 .. 1 every 0.1
constexpr float kGridLineWidth = 2.0f;

// Towards the light, in map units: from the upper left, so the slopes facing the viewer's left
// are lit.
constexpr float kLight[3] = {-0.52f, 0.78f, -0.35f};

// Program parameters of "gpsmap.vp".
enum MapProgramLocal { kLocalScale = 0, kLocalLight = 1 };

// The texture units the terrain effects may have switched on.
constexpr int kTextureUnits = 8;

const VertexDescription& mapVertexDescription()
{
    static VertexDescription d;
    static const bool built = [] {
        d.Add(VertexComponent::Position3D())
            .Add(VertexComponent::Normal())
            .Add(VertexComponent::Colour())
            .Add(VertexComponent::SecondaryColour3())
            .Add(VertexComponent::TexCoord2D0());
        // The vertices are copied as whole structs: the struct must be exactly the described bytes.
        QB_ASSERT(sizeof(GPSMap::Vertex) == static_cast<std::size_t>(d.GetSize()));
        return true;
    }();
    (void)built;
    return d;
}

// The effect's Begin sets up the terrain's own programs and textures for its chunks; the map's
// mesh is in map units and carries its own colours, so those are switched off for the draw.
void leaveTerrainPrograms()
{
    if (GLEW_ARB_shader_objects)
        glUseProgramObjectARB(0);
    if (GLEW_ARB_multitexture) {
        for (int unit = kTextureUnits - 1; unit >= 0; --unit) {
            glActiveTextureARB(GL_TEXTURE0_ARB + unit);
            glDisable(GL_TEXTURE_1D);
            glDisable(GL_TEXTURE_2D);
        }
    } else {
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
    }
    if (GLEW_ARB_fragment_program)
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

} // namespace

void GPSMap::buildGL()
{
    glBuilt_ = true;
    vertexBuffer_ = new VertexBuffer(VertexBuffer::Static);
    vertexBuffer_->SetVertexDescription(&mapVertexDescription());
    vertexBuffer_->SetNumVertices(static_cast<int>(vertices_.size()));
    std::memcpy(vertexBuffer_->Lock(), vertices_.data(), vertices_.size() * sizeof(Vertex));
    vertexBuffer_->Unlock();
    vertexBuffer_->Invalidate();
    vertexBuffer_->SetPrimitiveType(GL_TRIANGLES);

    indexBuffer_ = new IndexBuffer(IndexBuffer::Static, sizeof(unsigned int));
    indexBuffer_->SetNumIndices(static_cast<int>(indices_.size()));
    std::memcpy(indexBuffer_->Lock(), indices_.data(), indices_.size() * sizeof(unsigned int));
    indexBuffer_->Unlock();
    indexBuffer_->Upload();
    vertexBuffer_->SetIndexBuffer(indexBuffer_.get());

    texture_ = new Texture2(kTextureSize, kTextureSize, gfx::TF_RGB8);

    program_ = loadVertexProgramFile(kProgramFile);
    if (!program_ || !program_->IsValid()) {
        // The mesh is still drawn, with its vertex colours and no shading.
        logMessage(LOG_WARNING, "GPSMap: the vertex program %s is not available", kProgramFile);
        program_ = nullptr;
    }
    effect_ = fx::Get(kEffectName);
}

void GPSMap::render()
{
    if (!glBuilt_)
        buildGL();
    drawReferenceGrid();
    drawMesh();
}

void GPSMap::drawReferenceGrid() const
{
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glLineWidth(kGridLineWidth);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    for (int i = 0; i < kGridLines; ++i) {
        const float p = -1.0f + kGridStep * static_cast<float>(i);
        glVertex3f(p, kGridHeight, -1.0f);
        glVertex3f(p, kGridHeight, 1.0f);
        glVertex3f(-1.0f, kGridHeight, p);
        glVertex3f(1.0f, kGridHeight, p);
    }
    glEnd();
    glPopAttrib();
}

void GPSMap::drawMesh()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    effect_->Begin();
    leaveTerrainPrograms();
    if (program_) {
        program_->Bind();
        program_->SetLocalParameter(kLocalScale, heightScale_, texY_, 0.0f, 0.0f);
        program_->SetLocalParameter(kLocalLight, kLight[0], kLight[1], kLight[2], 0.0f);
    } else {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glScalef(1.0f, heightScale_, 1.0f);
    }
    vertexBuffer_->SelectComponents(VertexComponent::PositionBit | VertexComponent::NormalBit |
                                    VertexComponent::ColourBit | VertexComponent::SecondaryColourBit |
                                    VertexComponent::TexCoord0Bit);
    vertexBuffer_->Render();
    if (program_) {
        program_->Unbind();
    } else {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    effect_->End();
    glPopAttrib();
}

void GPSMarkerList::render()
{
    constexpr float kHalf = 8.0f;
    // The marker buttons are 32 x 32 and placed 16 and 15 pixels up-left of their cell.
    constexpr float kCentreX = 16.0f, kCentreY = 15.0f;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    for (const Entry& e : entries_) {
        const float cx = static_cast<float>(e.x) + kCentreX, cy = static_cast<float>(e.y) + kCentreY;
        if (e.green)
            glColor4f(0.2f, 0.9f, 0.3f, 1.0f);
        else
            glColor4f(0.95f, 0.25f, 0.2f, 1.0f);
        glRectf(cx - kHalf, cy - kHalf, cx + kHalf, cy + kHalf);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2f(cx - kHalf, cy - kHalf);
        glVertex2f(cx + kHalf, cy - kHalf);
        glVertex2f(cx + kHalf, cy + kHalf);
        glVertex2f(cx - kHalf, cy + kHalf);
        glEnd();
    }
    glPopAttrib();
}
