#pragma once
// The screens of the drop-point choice from the helicopter. SelectDroppointHUD shows two
// read-only panels while the player scouts: the main panel at the top left (the drop zone under
// the cursor) and the information panel at the top right (time of day, region, player).
// AskFlyToHUD offers to fly to a picked point ("Click to drop" posts MsgSDP_FlytoDropPt);
// AskDropInFreerideHUD asks at the hovering point whether to jump (MsgSDP_AcceptDropPt or
// MsgSDP_RejectDropPt). The buttons only post for the next flush; the drop-point states show,
// fill and hide the screens. Each is built once (build), placed from the screen size at that
// moment and left hidden; texts stay as last set. The destructors shut the layouts down.

#include "ui/hud/ControlLayouts.h"
#include "ui/hud/InfoLayouts.h"

#include "frostgui/core/Signal.h"

#include <string>

class SelectDroppointHUD : public Frost::SlotHolder {
  public:
    static constexpr float kPanelWidth = 600.0f;

    ~SelectDroppointHUD() override;
    // The information panel right-aligned at (W - 600, 0), the main panel at (0, 0).
    void build();
    // The main panel.
    void show();
    void hide();
    // The information panel.
    void showInfo();
    void hideInfo();
    void setLine1(const std::string& text);
    void setLine2(const std::string& text);
    void setLine3(const std::string& text);
    void setInfoLine1(const std::string& text);
    void setInfoLine2(const std::string& text);
    void setInfoLine3(const std::string& text);

    IngameInfoHUD3T* mainPanel() const { return main_.get(); }
    IngameInfoHUD3T* infoPanel() const { return info_.get(); }

  private:
    RefPtr<IngameInfoHUD3T> main_;
    RefPtr<IngameInfoHUD3T> info_;
};

class AskFlyToHUD : public Frost::SlotHolder {
  public:
    static constexpr float kWidth = 450.0f;
    // The window's top edge stands this far above the screen's bottom edge.
    static constexpr float kBottomOffset = 200.0f;

    ~AskFlyToHUD() override;
    // Centred horizontally, top edge at H - 200.
    void build();
    void show();
    void hide();
    // "Category: FIRST DESCENT", "Terrain type: " + terrainType, the description, "Click to drop".
    void setFirstDescent(const std::string& terrainType, const std::string& description);
    // Posts a MsgSDP_FlytoDropPt.
    void onClickToDrop();

    IngameCtrlHUD1T1B* question() const { return question_.get(); }

  private:
    RefPtr<IngameCtrlHUD1T1B> question_;
};

class AskDropInFreerideHUD : public Frost::SlotHolder {
  public:
    static constexpr float kWidth = 550.0f;
    static constexpr float kBottomOffset = 300.0f;

    ~AskDropInFreerideHUD() override;
    // Centred horizontally, top edge at H - 300.
    void build();
    void show();
    void hide();
    // Untouched snow: "First Descent", "YES drop here" / "NO bring me back".
    void setFirstDescent();
    // Another player's record: "Player '<name> 'scored <heightMeters> heightmeters".
    void setChallenge(const std::string& playerName, int heightMeters);
    // Post MsgSDP_AcceptDropPt / MsgSDP_RejectDropPt.
    void onAccept();
    void onReject();

    IngameCtrlHUD1H3T2B* question() const { return question_.get(); }

  private:
    void fill(const char* headline, const std::string& line1, const char* line2, const char* yes);

    RefPtr<IngameCtrlHUD1H3T2B> question_;
};
