/*
 * Shows the map as a window over the whole screen, with a bar of buttons in a second layout row.
 * Each draw() first moves the camera a step towards its targets, then paints the map, the marker
 * buttons, the scan lines and the bar, in that order. The buttons' handlers are connected in the
 * constructor; zooming in, for one, changes only a target, and the view follows over the next
 * frames. The map goes through GPSMapPicture when that works and is otherwise drawn straight into
 * the frame.
 */
#include "ui/hud/GPSMapWindow.h"

#include "GPSMapPicture.h"
#include "UIDraw.h"

#include "gfx/Texture.h"
#include "services/GlobalMessageDatabase.h"
#include "services/ResourceEngine.h"
#include "ui/hud/GPSMap.h"
#include "ui/widgets/QbTimedButton.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/Random.h"

#include "frostgui/core/Layouter.h"
#include "frostgui/core/WindowManager.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

using namespace Frost;

namespace {

constexpr const char* kMenuSkin = "../Media/skin/data/menuskin.xml";
constexpr const char* kHudSkin = "../Media/skin/data/hudskin.xml";
constexpr const char* kEditorSkin = "../Media/skin/data/editorskin.xml";
constexpr const char* kWindowLook = "framelesswindow";
constexpr const char* kBarLook = "panel_grey";
constexpr const char* kButtonLook = "editorbutton_menu";

// The bar's panel before it is placed.
constexpr float kBarStartWidth = 300.0f, kBarStartHeight = 400.0f;
constexpr float kBarGap = 2.0f;
// The bar is first placed this far above the bottom of the screen; the window's layouter then
// puts it in its second row, below a first row this much shorter than the screen.
constexpr float kBarStartFromBottom = 80.0f;
constexpr float kMapRowShortfall = 100.0f;

// Scan lines: offset in [0, 0.1], opacity 0.5 + [0, 0.4], from the project generator.
constexpr float kScanOffsetRange = 0.1f;
constexpr float kScanOpacityBase = 0.5f, kScanOpacityRange = 0.4f;

// Covers the fraction kFollow of the remaining way per call, at most kMaxStep in either direction.
// Within kSnap of the target the value is returned unchanged, not set to the target. The camera
// thus comes to a complete rest a little short of it, and the equal values let GPSMapPicture reuse
// its picture.
float approach(float current, float target)
{
    const float difference = target - current;
    if (std::fabs(difference) <= GPSMapView::kSnap)
        return current;
    const float step = std::clamp(GPSMapView::kFollow * difference, -GPSMapView::kMaxStep, GPSMapView::kMaxStep);
    return current + step;
}

} // namespace

void GPSMapView::follow()
{
    yaw = approach(yaw, yawTarget);
    tilt = approach(tilt, tiltTarget);
    distance = approach(distance, distanceTarget);
}

// Turns the point (d, d, d) about the origin, first by yaw, then by tilt. With both angles 0 and d
// = 2 the eye is at (2, 2, 2), about 3.46 from the origin: rotation keeps the length, so the true
// distance stays d times the square root of 3.
void GPSMapView::eye(float& x, float& y, float& z) const
{
    const float d = distance;
    // About the vertical axis ...
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float x1 = d * cy + d * sy;
    const float z1 = -d * sy + d * cy;
    // ... then about the x axis.
    const float ct = std::cos(tilt), st = std::sin(tilt);
    x = x1;
    y = d * ct - z1 * st;
    z = d * st + z1 * ct;
}

GPSMapWindow::GPSMapWindow(Window* parent, GPSMap* map)
    : Panel(Rectangle(0, 0, 0, 0), parent, ""), picture_(std::make_unique<GPSMapPicture>()), map_(map)
{
    QB_ASSERT(map);
    const Vector2 screen = WindowManager::instance()->screenSize();
    Panel::loadLook(kMenuSkin, kWindowLook);
    // Comes before the rest because bar_ and the buttons, used below and in connectButtons(), are
    // made here.
    buildBar(screen.x);

    bar_->setPosition(Vector2(0.0f, screen.y - kBarStartFromBottom));
    bar_->setSize(Vector2(screen.x, kBarHeight));
    bar_->show();

    auto* layouter = new ComplexGridLayouter();
    layouter->setColumnWidths({screen.x});
    // On a screen 768 high the map's row gets 668, and the bar's row follows it.
    layouter->setRowHeights({screen.y - kMapRowShortfall, kBarHeight});
    setLayouter(layouter);
    addChildWindow(bar_.get(), ComplexGridCellInfo::at(0, 1));
    setRectangle(Rectangle(0, 0, screen.x, screen.y));
    connectButtons();
}

// Defined here, where GPSMapPicture is a complete type, as deleting it through picture_ requires.
GPSMapWindow::~GPSMapWindow() = default;

// The window keeps the bar and its buttons in its own members and hands the layout plain pointers
// to them. The button index serves as column and as index into kCaptionIds, so the captions must
// stand in the order of the button constants.
void GPSMapWindow::buildBar(float screenWidth)
{
    bar_ = std::make_unique<Panel>(Rectangle(0, 0, kBarStartWidth, kBarStartHeight), nullptr, "");
    bar_->loadLook(kHudSkin, kBarLook);
    auto* grid = new ComplexGridLayouter(Vector2(kBarGap, kBarGap));
    grid->setColumnWidths(std::vector<float>(ButtonCount, screenWidth / static_cast<float>(ButtonCount)));
    grid->setRowHeights({kBarRowHeight});
    bar_->setLayouter(grid);
    GlobalMessageDatabase* texts = GlobalMessageDatabase::instance();
    for (int b = 0; b < ButtonCount; ++b) {
        buttons_[b] = std::make_unique<QbTimedButton>(nullptr, texts->getMessage(kCaptionIds[b]), nullptr);
        buttons_[b]->loadLook(kEditorSkin, kButtonLook);
        bar_->addChildWindow(buttons_[b].get(), ComplexGridCellInfo::at(b, 0));
    }
}

void GPSMapWindow::connectButtons()
{
    buttons_[TurnLeft]->triggered.connect(this, &GPSMapWindow::onTurnLeft);
    buttons_[TurnRight]->triggered.connect(this, &GPSMapWindow::onTurnRight);
    buttons_[TiltUp]->triggered.connect(this, &GPSMapWindow::onTiltUp);
    buttons_[TiltDown]->triggered.connect(this, &GPSMapWindow::onTiltDown);
    buttons_[ZoomIn]->triggered.connect(this, &GPSMapWindow::onZoomIn);
    buttons_[ZoomOut]->triggered.connect(this, &GPSMapWindow::onZoomOut);
}

void GPSMapWindow::onZoomIn()
{
    // The lower limit keeps repeated clicks from taking the eye into the map's centre or past it.
    view_.distanceTarget = std::max(kMinDistance, view_.distanceTarget - kZoomStep);
}

void GPSMapWindow::onShow()
{
    WindowManager::instance()->bringToFront(this);
}

// Runs once per drawn frame, so the camera's speed follows the frame rate. The offset takes the
// first random number and the opacity the second.
void GPSMapWindow::advance()
{
    view_.follow();
    qb::Random& random = qb::globalRandom();
    scanOffset_ = random.nextUnit() * kScanOffsetRange;
    scanOpacity_ = kScanOpacityBase + random.nextUnit() * kScanOpacityRange;
}

void GPSMapWindow::draw()
{
    // The order matters: the scan lines darken what is already in the frame, so the map and its
    // markers lie under them, while the bar comes last and keeps its full brightness.
    advance();
    drawMap3D();
    placeMarkerButtons();
    drawMarkerButtons();
    drawScanLines();
    bar_->render();
}

void GPSMapWindow::drawMap3D()
{
    const Vector2 screen = WindowManager::instance()->screenSize();
    const Vector2 at = position(), extent = size();
    // Both sizes are divisors below: the screen's for the pixel scale, the window's height for the
    // aspect.
    if (extent.x <= 0.0f || extent.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return;

    // The window's rectangle in the viewport's pixels (the GUI is laid out on the screen size,
    // which the viewport may scale).
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float sx = static_cast<float>(viewport[2]) / screen.x, sy = static_cast<float>(viewport[3]) / screen.y;
    GPSMapPicture::Key key;
    key.x = viewport[0] + static_cast<GLint>(at.x * sx);
    // OpenGL counts rows from the bottom, the GUI from the top. A window at y 100 and 500 high on
    // a 768 screen ends 168 above the bottom; with a viewport twice as large that is 336 pixels,
    // plus the viewport's own origin.
    key.y = viewport[1] + static_cast<GLint>((screen.y - at.y - extent.y) * sy);
    key.width = static_cast<GLsizei>(extent.x * sx);
    key.height = static_cast<GLsizei>(extent.y * sy);
    // These are the eased values, not the targets: the picture is redrawn while the camera moves
    // and kept once it rests.
    key.yaw = view_.yaw;
    key.tilt = view_.tilt;
    key.distance = view_.distance;
    key.heightScale = map_->heightScale();
    key.texY = map_->texY();
    const float aspect = extent.x / extent.y;
    if (keepPicture_ && picture_->show(key, [&] { drawMapScene(aspect); }))
        return;

    glPushAttrib(GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(key.x, key.y, key.width, key.height);
    // glClear ignores the viewport, so the scissor is what confines the depth clear to the
    // window's rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(key.x, key.y, key.width, key.height);
    // The scene behind may have left its depths here.
    glClear(GL_DEPTH_BUFFER_BIT);
    drawMapScene(aspect);
    glPopAttrib();
}

// Serves both the off-screen target and the frame, so it leaves the viewport to the caller and
// takes only the aspect.
void GPSMapWindow::drawMapScene(float aspect)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(kFieldOfView, static_cast<double>(aspect), kNear, kFar);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The scale is applied to the viewed scene as a whole: the picture keeps its shape and the
    // near plane comes ten times closer to the map.
    glScalef(kModelScale, kModelScale, kModelScale);
    float ex = 0.0f, ey = 0.0f, ez = 0.0f;
    view_.eye(ex, ey, ez);
    gluLookAt(ex, ey, ez, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    map_->render();

    // The attribute stack does not hold matrices, so both are popped by hand; glPopAttrib then
    // restores the matrix mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

int GPSMapWindow::pictureRenders() const
{
    return picture_->renders();
}

void GPSMapWindow::placeMarkerButtons()
{
    GPSMarkerButtons* buttons = map_->markerButtons();
    // Marker heights count upwards from the window's bottom edge. With the bottom at 768, a marker
    // at (100, 200) puts its button's corner at (84, 553).
    const float bottom = size().y + position().y;
    int index = 0;
    for (GPSMarker* marker : map_->markers()) {
        // Hidden markers do not use up an index: if the second of three is hidden, the third gets
        // button 1.
        if (!marker->isVisible())
            continue;
        // Marker buttons are 32 x 32: their corner goes up-left of the marker's cell.
        buttons->moveMarker(index, marker->mapX() - 16, static_cast<int>(bottom) - marker->mapY() - 15);
        ++index;
    }
    buttons->bringToFront();
}

void GPSMapWindow::drawMarkerButtons()
{
    glPushAttrib(GL_CURRENT_BIT);
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    map_->markerButtons()->render();
    glPopAttrib();
}

void GPSMapWindow::drawScanLines()
{
    if (!scanPictureTried_) {
        // Set before the attempt, so a failed load is neither repeated nor logged again in later
        // frames.
        scanPictureTried_ = true;
        if (ResourceEngine* resources = ResourceEngine::instance())
            scanPicture_ = dynamic_cast<Texture*>(resources->getResourceWithArgs(kScanPicture, 0, 0, std::string()));
        if (scanPicture_) {
            scanPicture_->Bind();
            // Needed because the coordinates below start under 0 and run past 1.
            scanPicture_->SetWrapMode(Texture::Repeat);
            scanPicture_->SetMinFilter(Texture::Linear);
            scanPicture_->SetMagFilter(Texture::Linear);
        } else {
            logMessage(LOG_WARNING, "GPSMapWindow: no scan-line picture %s", kScanPicture);
        }
    }
    if (!scanPicture_)
        return;
    const Vector2 at = position(), extent = size();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The picture, weighted by the opacity, multiplies the frame.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    // The opacity scales the texel before it multiplies the frame: at 0.5 a white texel halves the
    // pixel behind it, and a black one turns it black at any opacity.
    glColor4f(scanOpacity_, scanOpacity_, scanOpacity_, 1.0f);
    const float repeats = static_cast<float>(kScanRepeats);
    // Both ends shift by the same offset, so the lines jump up or down without changing their
    // spacing.
    uidraw::picture(*scanPicture_, GL_MODULATE, at.x, at.y, at.x + extent.x, at.y + extent.y, 0.0f, -scanOffset_,
                    repeats, repeats - scanOffset_);
    glPopAttrib();
}
