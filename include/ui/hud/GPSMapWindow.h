#pragma once
// The terrain overview map's window: a frameless panel over the whole screen that draws the map
// (GPSMap.h) in 3-D, turned, tilted and zoomed by six auto-repeat buttons in a bar at the bottom
// of the screen, with the map's marker buttons and a flickering scan-line picture
// ("interlaced.png") over it.
//
// The owner registers the window with the window manager, shows and hides it and keeps the map
// alive at least as long as the window (the window holds a reference to it). The screen size is
// the window manager's at construction. Main thread only.

#include "utils/Referenced.h"

#include "frostgui/core/Panel.h"

#include <array>
#include <memory>

class GPSMap;
class GPSMapPicture;
class Texture;

namespace Frost {
class QbTimedButton;
}

// The view's current and target values and how the current ones follow (no GL).
struct GPSMapView {
    static constexpr float kStartYawTarget = 1.2f;
    static constexpr float kStartDistanceTarget = 0.5f;
    // A current value closer to its target than this stays where it is.
    static constexpr float kSnap = 0.01f;
    // A current value moves by this share of its distance to the target, at most kMaxStep.
    static constexpr float kFollow = 0.1f;
    static constexpr float kMaxStep = 0.01f;

    float yaw = 0.0f, tilt = 0.0f, distance = 0.0f;
    float yawTarget = kStartYawTarget, tiltTarget = 0.0f, distanceTarget = kStartDistanceTarget;

    // One frame of following.
    void follow();
    // The eye for the current values: (d, d, d) turned about the vertical axis by the yaw, then
    // about the x axis by the tilt.
    void eye(float& x, float& y, float& z) const;
};

class GPSMapWindow : public Frost::Panel {
  public:
    // The buttons, in their columns of the bar.
    enum Button { TurnLeft = 0, TurnRight, TiltUp, TiltDown, ZoomIn, ZoomOut, ButtonCount };
    // Caption text ids of the buttons, in Button order.
    static constexpr std::array<int, ButtonCount> kCaptionIds = {1180, 1181, 1184, 1185, 1182, 1183};
    // What one trigger (the press, then each repeat) adds to a target.
    static constexpr float kYawStep = 0.09f;
    static constexpr float kTiltStep = 0.03f;
    static constexpr float kZoomStep = 0.1f;
    // Zooming in stops here: at 0 the eye would sit on the point it looks at, and past it the
    // view would flip to the far side and the zoom-in button would move the eye away.
    static constexpr float kMinDistance = 0.1f;
    static constexpr float kBarHeight = 40.0f;
    static constexpr float kBarRowHeight = 35.0f;
    static constexpr float kModelScale = 10.0f;
    static constexpr float kFieldOfView = 60.0f;
    static constexpr float kNear = 0.01f, kFar = 1000.0f;
    static constexpr int kScanRepeats = 10;
    static constexpr const char* kScanPicture = "interlaced.png";

    // map may not be null.
    GPSMapWindow(Frost::Window* parent, GPSMap* map);
    ~GPSMapWindow() override;

    // One frame: the view follows its targets and the scan lines flicker, then (GL) the map in
    // 3-D, the marker buttons, the scan lines and the button bar.
    void draw() override;
    // Brings the window to the front.
    void onShow() override;

    // The first two steps of draw (no GL): the view follows, new scan-line offset and opacity.
    void advance();
    // The marker step of draw without its drawing (no GL): the marker button of each visible
    // marker (counting visible ones only) goes to (map x - 16, window bottom - map y - 15), then
    // the buttons are raised.
    void placeMarkerButtons();

    // With the picture kept (the default) the 3-D map is drawn off screen only when the view,
    // the window's size or the map's drawing values change, and copied to the frame otherwise;
    // without it (and without off-screen drawing) the map is drawn straight every frame.
    void setPictureKept(bool kept) { keepPicture_ = kept; }
    // How many times the 3-D map was drawn off screen.
    int pictureRenders() const;

    const GPSMapView& view() const { return view_; }
    float scanOffset() const { return scanOffset_; }
    float scanOpacity() const { return scanOpacity_; }
    GPSMap* map() const { return map_.get(); }
    Frost::Panel* bar() const { return bar_.get(); }
    Frost::QbTimedButton* button(Button b) const { return buttons_[b].get(); }

  private:
    void buildBar(float screenWidth);
    void connectButtons();
    void onTurnLeft() { view_.yawTarget -= kYawStep; }
    void onTurnRight() { view_.yawTarget += kYawStep; }
    void onTiltUp() { view_.tiltTarget += kTiltStep; }
    void onTiltDown() { view_.tiltTarget -= kTiltStep; }
    void onZoomIn();
    void onZoomOut() { view_.distanceTarget += kZoomStep; }
    void drawMap3D();
    // The map's 3-D scene into the current viewport of the given aspect (width / height).
    void drawMapScene(float aspect);
    void drawMarkerButtons();
    void drawScanLines();

    std::array<std::unique_ptr<Frost::QbTimedButton>, ButtonCount> buttons_;
    RefPtr<Texture> scanPicture_;
    bool scanPictureTried_ = false;
    GPSMapView view_;
    float scanOffset_ = 0.0f;
    float scanOpacity_ = 0.0f;
    std::unique_ptr<GPSMapPicture> picture_;
    bool keepPicture_ = true;
    std::unique_ptr<Frost::Panel> bar_;
    RefPtr<GPSMap> map_;
};
