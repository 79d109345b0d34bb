// The loading screen's part of the root: the white page with the advert and loader pictures, its
// advertising spot, its text and the hand-over to the frame swap.
#include "ui/hud/UI3DObject.h"

#include "UIDraw.h"
#include "gfx/Texture.h"
#include "ui/hud/UIServices.h"
#include "utils/Log.h"

#include "frostgui/core/Geometry.h"
#include "frostgui/services/Font.h"

#include <GL/glew.h>

#include <cstdio>

namespace {

// The advertising zones the loader asks about (zone, media code), in order; the spot's zone is
// the fourth.
struct AdZone {
    int zone;
    int mediaCode;
};
constexpr AdZone kLoaderZones[] = {{16, 2041200}, {4, 5121200}, {4, 4081200}, {1, 3041200}, {16, 16010900}};
constexpr int kSpotZoneIndex = 3;
constexpr int kSpotCellId = 58;
const char* const kContentText = "0";
// The spot's size values and the impression size without a picture.
constexpr float kSpotSize = 512.0f;
constexpr int kDefaultAdvertSize = 512;

// The advert square below the middle and the loader picture above it.
constexpr float kAdvertSide = 420.0f;
constexpr float kAdvertBelowMiddle = 40.0f;
constexpr float kLoaderWidth = 512.0f;
constexpr float kLoaderHeight = 256.0f;
constexpr float kLoaderAboveMiddle = 284.0f;

} // namespace

void UI3DObject::renderLoader()
{
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    uidraw::pushProjection2D(width_, height_);

    bool answers[std::size(kLoaderZones)] = {};
    bool online = false;
    LoaderAdverts* adverts = services_.adverts();
    for (std::size_t i = 0; i < std::size(kLoaderZones); ++i) {
        answers[i] = adverts && adverts->hasContent(kLoaderZones[i].zone, kLoaderZones[i].mediaCode, kContentText);
        online = online || answers[i];
    }
    logOutput(LOG_TRACE, "ADVERTS online: %d %d %d %d %d\n", answers[0], answers[1], answers[2], answers[3],
              answers[4]);
    std::fflush(stdout);

    const char* advertName = online ? kOnlineAdvert : kStandbyAdvert;
    if (answers[kSpotZoneIndex] && !spotCreated_) {
        spotStartMs_ = services_.milliseconds();
        const AdZone& zone = kLoaderZones[kSpotZoneIndex];
        advertSpot_ = adverts->addSpot(services_.mediaDir() + advertName, kSpotCellId, zone.mediaCode, zone.zone);
        if (advertSpot_) {
            spotCreated_ = true;
            advertReload_ = true;
            logMessage(LOG_PROGRESS, "ADVERTS: created spot @ %u", spotStartMs_);
            advertSpot_->setSize(kSpotSize, kSpotSize);
        }
    }

    if (!loaderPicture_)
        loaderPicture_ = loadPicture(kLoaderPicture);
    if ((!loaderAdvert_ && !advertTried_) || advertReload_)
        loadLoaderAdvert(advertName);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float ax = w * 0.5f, ay = h * 0.5f + kAdvertBelowMiddle, half = kAdvertSide * 0.5f;
    if (loaderAdvert_)
        uidraw::picture(*loaderAdvert_, GL_REPLACE, ax - half, ay - half, ax + half, ay + half);
    else
        uidraw::rectangle(ax - half, ay - half, ax + half, ay + half);
    if (loaderPicture_) {
        const float lx = w * 0.5f, ly = h * 0.5f - kLoaderAboveMiddle;
        uidraw::picture(*loaderPicture_, GL_REPLACE, lx - kLoaderWidth * 0.5f, ly - kLoaderHeight * 0.5f,
                        lx + kLoaderWidth * 0.5f, ly + kLoaderHeight * 0.5f);
    }
}

void UI3DObject::loadLoaderAdvert(const char* name)
{
    logMessage(LOG_PROGRESS, "ADVERTS: reloaded texture: %s", name);
    advertTried_ = true;
    advertReload_ = false;
    loaderAdvert_ = loadPicture(name);
    // The advert is optional content: without it the loader shows a white square.
    if (!loaderAdvert_)
        logMessage(LOG_ERROR, "ADVERTS: picture %s cannot be loaded; the loader shows a white square", name);
}

void UI3DObject::swapBuffers()
{
    uidraw::popProjection2D();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    services_.swapBuffers();
}

void UI3DObject::exitLoadingBar()
{
    logMessage(LOG_DEBUG, "********** EXIT LOADING BAR *************");
    if (!advertSpot_)
        return;
    const int width = loaderAdvert_ ? loaderAdvert_->GetWidth() : kDefaultAdvertSize;
    const int height = loaderAdvert_ ? loaderAdvert_->GetHeight() : kDefaultAdvertSize;
    advertSpot_->forceImpression(static_cast<int>(services_.milliseconds() - spotStartMs_), width, height, 0);
    if (LoaderAdverts* adverts = services_.adverts())
        adverts->removeSpot(advertSpot_.get());
    // Released here, so that a later loader's end reports no second impression of it.
    advertSpot_ = nullptr;
}

void UI3DObject::drawText(const std::string& text, const std::string& fontFile, float x, float y, float size,
                          int anchor)
{
    Frost::Font::GLTextRenderer* renderer = textRenderer(kFontFolder + fontFile, static_cast<int>(size));
    if (!renderer)
        return;
    const float tw = renderer->textWidth(text);
    if (anchor == Anchor_Centre)
        x -= tw * 0.5f;
    else if (anchor == Anchor_Right)
        x -= tw;
    renderer->render(text, Frost::Rectangle(x, y, x + tw, y + size), false, Frost::TextRenderer::Left,
                     Frost::TextRenderer::Top);
}
