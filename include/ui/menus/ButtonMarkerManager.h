#pragma once
// The course markers of the terrain overview map: one clickable marker per course and a small
// message box with the "Update " button (the online client's course check) and the two course
// counts. A click on a marker selects its course in the course overview menu, with the actions
// that suit it; a finished download, while the manager is active, takes the downloaded course
// out of the server list and lists the local courses again.
//
// The map that owns the manager uses it through the few operations under "For the map": it
// activates the manager while it is shown, adds the course markers with its own projection from
// world to map pixels, moves them as it scrolls and zooms, and deletes the manager with itself.
// Main thread only.

#include "services/EditorBase.h"
#include "utils/Math3D.h"

#include "frostgui/core/Signal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QbButtonMarker;
class QbMsgBoxHUD;

class ButtonMarkerManager : public Frost::SlotHolder, public EditorBase {
  public:
    // One marker: course name, map position in pixels, green look (non-zero: a server
    // course), and the id the marker's click carries (the course number).
    struct MarkerRecord {
        std::string name;
        int x = 0;
        int y = 0;
        int green = 0;
        int id = -1;
    };
    // Kinds a click carries: the marker's green flag.
    static constexpr int kLocalKind = 0;
    static constexpr int kServerKind = 1;
    static constexpr int kMsgBoxStyle = 2;

    // Listens on the hub's message queue.
    ButtonMarkerManager();
    explicit ButtonMarkerManager(MessageQueue& queue);
    // Logs "~ButtonMarkerManager start" and "~ButtonMarkerManager end"; takes the message box
    // and every marker off the window manager.
    ~ButtonMarkerManager() override;

    // ---- For the map ----
    // Maps a world position to map pixels; false when it lies off the map (the marker is then
    // placed at (x, y) anyway, the map hides what it does not show).
    using Projection = std::function<bool(const Point3D& world, int& x, int& y)>;
    // While inactive every message is ignored.
    void setActive(bool active) { active_ = active; }
    bool isActive() const { return active_; }
    // One marker per course at its start buoy: the server courses green (kind 1), then the
    // local ones red (kind 0), id the course number. Courses without buoys get none. Answers
    // the number of markers added.
    int addCourseMarkers(const Projection& project);
    // Moves every marker that addCourseMarkers made to its course's projected position.
    void moveCourseMarkers(const Projection& project);

    // ---- Markers ----
    int addMarker(const MarkerRecord& record);
    void moveMarker(int index, int x, int y);
    void onMarkerClicked(int markerIndex, int kind, int courseNumber);
    void selectMarker(int index);
    void deselectMarker();
    void hideOtherInfos(int index);
    void showMarker(int index);
    void hideMarker(int index);
    void showAllMarkers();
    void hideAllMarkers();
    void hideAll();
    void showMarkerWindows();
    void deleteAllMarkers();

    // ---- Counts ----
    void showCounts();
    void updateCounts(int serverCount);
    void refreshCourseMenu();

    void onMessage(GSMessage& message) override;

    int getSelectedMarker() const { return selectedMarker_; }
    int getMarkerCount() const { return static_cast<int>(markers_.size()); }
    QbButtonMarker* getMarker(int index) const;
    QbMsgBoxHUD& getMsgBox() { return *pMsgBox_; }

  private:
    void build();
    void onUpdatePressed();
    void removeMarkers(bool logEach);

    int selectedMarker_ = -1;
    bool active_ = false;
    std::vector<QbButtonMarker*> markers_;
    std::unique_ptr<QbMsgBoxHUD> pMsgBox_;
    std::vector<Point3D> courseMarkerPlaces_; // world position of each marker addCourseMarkers made
};
