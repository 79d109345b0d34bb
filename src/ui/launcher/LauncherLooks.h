#pragma once
// The skin's look names the launcher's windows are drawn with: one table for every launcher page,
// so a page and its neighbour cannot drift apart.

namespace launcherlook {

inline constexpr const char* kFrame = "framelesswindow";
inline constexpr const char* kSetupButton = "setupbutton";
inline constexpr const char* kBigSetupButton = "setupbutton_big";
inline constexpr const char* kText = "text";
inline constexpr const char* kBlackText = "text_black";
inline constexpr const char* kPicturePanel = "panel_pix";
inline constexpr const char* kNeutralPanel = "panel_neutral";
inline constexpr const char* kCombo = "combo";
// The playlist's and the options' client area inside the launcher's frame.
inline constexpr const char* kClientFrame = "framelesswindow_client";
inline constexpr const char* kClientPanel = "panel_transparent_client";
inline constexpr const char* kClientText = "text_client";
inline constexpr const char* kClientButton = "button_client";

} // namespace launcherlook
