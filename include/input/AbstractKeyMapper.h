#pragma once
// The player's rider controls: which device steers (mouse, keyboard, joystick) and which input
// code stands for each of the seven rider actions, kept in the setup record. Input codes: key
// symbols for keys, 1..5 for mouse buttons, 100000 + n for joystick button n; as a steering
// code 4 means "the mouse moves the stick" and 7 "the joystick axes move it".
//
// Remapping waits for the player's next input without stopping the game: a remap operation
// starts a capture on the input engine's key-mapper handler and returns at once; the result
// arrives later through a callback, from the engine's update.

#include "input/AbstractController.h"
#include "input/AbstractInputHandler.h"

#include <functional>
#include <map>
#include <string>

class AKMHandler;

class AbstractKeyMapper {
  public:
    enum ControlMode { kMouseMode = 0, kKeyboardMode = 1, kJoystickMode = 2 };
    static constexpr int kMouseControl = 4;
    static constexpr int kJoystickControl = 7;
    static constexpr int kJoystickButtonBase = 100000;
    static constexpr int kNoCode = -1;

    // Text id -> localized caption (byte-pair string; empty when the table has none).
    using CaptionSource = std::function<std::string(int textId)>;
    // The captured code, or kNoCode when the capture was cancelled.
    using KeyCallback = std::function<void(int code)>;
    struct RemapResult {
        enum Outcome { kAssigned, kUnchanged, kInvalid, kCancelled };
        Outcome outcome = kCancelled;
        std::string action; // the action name, or the caption for remapAction
        int code = kNoCode;
    };
    using RemapCallback = std::function<void(const RemapResult&)>;

    // The process-wide mapper (captions from the text table), created on first use.
    static AbstractKeyMapper* instance();

    // Mode 0, empty maps; fills the code names and the captions (a missing caption is the
    // action name itself, so captions stay distinct), then loadFromSetupData().
    explicit AbstractKeyMapper(const CaptionSource& captions);
    virtual ~AbstractKeyMapper();
    AbstractKeyMapper(const AbstractKeyMapper&) = delete;
    AbstractKeyMapper& operator=(const AbstractKeyMapper&) = delete;

    // Start-up: the default mapping, "AbstractKeyMapper initialized!", then the setup record's
    // mode and codes on top (the saved mapping wins).
    void initialize();

    // The action's code; kNoCode for a name that is not one of the seven.
    int getKey(const std::string& action) const;
    int getActionKey(const std::string& action) const { return getKey(action); }
    // Sets only the action's field (not the action-code map).
    void setKey(const std::string& action, int code);
    bool mapAction(const std::string& action, int code);
    int getControlMode() const { return controlMode_; }
    void setControlMode(int mode);

    // The display name of a code; empty (and entered as empty) for a code without one.
    std::string getKeyName(int code);
    // The caption of an action (byte pairs); empty for other names.
    std::string getCaption(const std::string& action) const;

    // Mode and the seven codes from the setup record; a mode outside 0..2 becomes 0 (logged).
    void loadFromSetupData();
    // The seven codes and the mode into the setup record, then the record to its file. False
    // when the file could not be written (logged; the previous file stays).
    bool saveToSetupData();

    void setMouseDefaults();
    void setKeyboardDefaults();
    void setJoystickDefaults();
    // Mouse-style codes without changing the mode.
    void setDefaultMapping();

    // Starts waiting for the player's next input; false (nothing started) when no key-mapper
    // handler is attached or a capture is already running. done gets the code of the first
    // release after a press, or kNoCode when Escape, the time-out or quit cancelled it.
    bool getNewKeyFromUser(KeyCallback done);
    // Capture, then take the code only within the device's range (keyboard 30..127, mouse
    // 0..47, joystick 100000..1000016; else "INVALID KEY!") and only when it has a display name.
    bool remapKeyboardAction(const std::string& action, RemapCallback done = {});
    bool remapMouseAction(const std::string& action, RemapCallback done = {});
    bool remapJoystickAction(const std::string& action, RemapCallback done = {});
    // Capture, then give the code to every action with this caption (no range or name check).
    bool remapAction(const std::string& caption, RemapCallback done = {});
    // Sets code for every action whose caption equals caption.
    void assignKey(const std::string& caption, int code);

    // caption -> display name of its code, for every action of the action-code map (each pair
    // also printed as "action: <caption> key: <name>").
    std::map<std::string, std::string>& getMappingTable(std::map<std::string, std::string>& out);
    std::map<std::string, std::string>& getDefaultMappingTable(std::map<std::string, std::string>& out);
    // The lowest default code of the action, kNoCode when none.
    int findDefaultCode(const std::string& action) const;

    // The input engine attaches its key-mapper handler for captures (null detaches).
    void setCaptureHandler(AKMHandler* handler) { captureHandler_ = handler; }

  private:
    int* field(const std::string& action);
    void setAction(const std::string& action, int code);
    void setAll(int left, int right, int up, int down, int jump, int drift, int brake);
    bool remapInRange(const std::string& action, int low, int high, RemapCallback done);

    int left_ = 0, right_ = 0, up_ = 0, down_ = 0, jump_ = 0, brake_ = 0, drift_ = 0;
    int controlMode_ = kMouseMode;
    std::map<std::string, int> actionCodes_;
    std::map<int, std::string> defaultActions_;
    std::map<int, std::string> codeNames_;
    std::map<std::string, std::string> captions_;
    AKMHandler* captureHandler_ = nullptr;
};

// The key-mapper handler: inert as an ordinary handler; while a capture runs, the input engine
// hands it every key, mouse-button and joystick-button event instead of dispatching them.
class AKMHandler : public AbstractInputHandler, public AbstractController {
  public:
    static constexpr int kCaptureTimeoutMs = 10000;
    // Done: the code, or AbstractKeyMapper::kNoCode when cancelled; joystick is true for a
    // joystick button.
    using Done = std::function<void(int code, bool joystick)>;
    enum class Step { kWaiting, kCaptured, kCancelled };

    // False when a capture already runs.
    bool startCapture(Done done);
    // Waiting for a press or its release (a finished capture not yet delivered is not).
    bool isCapturing() const { return phase_ == Phase::kWaitPress || phase_ == Phase::kWaitRelease; }
    // The events a capture takes: key, mouse-button and joystick-button presses and releases.
    static bool isCaptureEvent(const SDL_Event& event);
    // One such event. Escape's press cancels; the first release after a press is the code.
    Step feed(const SDL_Event& event);
    // Update time without an answer; cancels at kCaptureTimeoutMs.
    Step elapse(int ms);
    // Cancels a running capture (logged with the reason).
    void cancel(const char* reason);
    // Reports a finished or cancelled capture to its callback (once).
    void deliver();
    int getCapturedCode() const { return code_; }

  private:
    enum class Phase { kIdle, kWaitPress, kWaitRelease, kFinished };
    Phase phase_ = Phase::kIdle;
    Done done_;
    int code_ = AbstractKeyMapper::kNoCode;
    bool joystick_ = false;
    int waitedMs_ = 0;
};
