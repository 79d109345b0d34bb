#pragma once
// The single owner of window-system input. Once per engine update it drains the event queue,
// turns key and mouse-button events into named actions through three binding tables (press,
// release, hold) and hands every event to the registered handlers, in ascending order of their
// names. Game states then take actions one at a time with isAction, which only ever looks at the
// front of the queue; an update carries at most one action of a key or button, so that each
// press reaches the state that is current when it is taken. Main thread only.

#include <SDL.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

class AbstractController;
class AbstractInputHandler;
class AbstractKeyMapper;
class AKMHandler;
class CameraControlHandler;
class ConsoleHandler;
class HeliControlHandler;
class InputBackend;
class InputServices;
class RiderControlHandler;

// Key code -> key name ("key:space", "mouse:button_left", ...): the 133 codes that can be bound
// or tracked as held. Keyboard codes are key symbols; the mouse buttons use 1..3.
class KeyMap {
  public:
    KeyMap();
    // False for a code without a name.
    bool getKeyName(int code, std::string& name) const;
    // False, with "WARNING(KeyMap): <name> is an invalid key" on standard output, for a name
    // that no entry carries.
    bool isValidKey(const std::string& name) const;
    size_t size() const { return names_.size(); }
    const std::map<int, std::string>& entries() const { return names_; }
    void clear() { names_.clear(); }

  private:
    std::map<int, std::string> names_;
};

class InputEngine {
  public:
    static constexpr const char* kConsoleHandler = "ConsoleControlHandler";
    static constexpr const char* kRiderHandler = "RiderControlHandler";
    static constexpr const char* kReplayHandler = "RiderReplayControlHandler";
    static constexpr const char* kHeliHandler = "HeliControlHandler";
    static constexpr const char* kCameraHandler = "CameraControlHandler";
    static constexpr const char* kKeyMapperHandler = "AKMControlHandler";

    // Builds the key map, initialises the key mapper (which attaches the key-mapper handler for
    // captures), creates the six handlers (console and key mapper enabled, the others disabled)
    // and the default bindings. The services, backend and mapper must outlive the engine.
    InputEngine(InputServices& services, InputBackend& backend, AbstractKeyMapper& mapper);
    virtual ~InputEngine();
    InputEngine(const InputEngine&) = delete;
    InputEngine& operator=(const InputEngine&) = delete;

    // One engine update's input: empties the action queue, snapshots the key state into the
    // enabled handlers, dispatches the pending events up to and including the first that queues
    // an action (the rest wait for the next update), then queues the held keys' actions.
    void update();
    // True (printing "Action: <name>" and removing it) when the front queued action is name.
    bool isAction(const std::string& name);

    // "<key name>.<press|release|hold>"; false for an unknown key name (nothing bound), true
    // otherwise (an unknown kind binds nothing).
    bool bindAction(const std::string& binding, const std::string& action);
    // False when the name is taken.
    bool addHandler(const std::string& name, AbstractInputHandler* handler);
    // False when the name is not registered; the handler is not deleted.
    bool removeHandler(const std::string& name);
    // A new console handler, enabled (registering it fails while the name is taken).
    void resetConsoleHandler();

    // An unregistered name is fatal. Enabling the rider or camera handler resets its controller.
    bool setEnabledHandler(const std::string& name, bool on);
    bool isHandlerEnabled(const std::string& name);
    // Release the grab first, then set the flag.
    void enableHandler(const std::string& name);
    void disableHandler(const std::string& name);
    void grabInput();
    // Ends a grab. When the input was grabbed, the window system's pointer is then put where the
    // game's pointer stands (see pointer()).
    void releaseInput();
    bool isInputGrabbed() const { return inputGrabbed_; }

    // The pointer in window pixels: where the last motion or button event polled put it, whatever
    // handler was enabled then. The game's arrow is drawn here, and a button event carries the
    // same position to the interface's hit test, so a click acts where the arrow stands.
    void pointer(int& x, int& y) const
    {
        x = pointerX_;
        y = pointerY_;
    }

    void enableMouseEvents() { mouseEvents_ = true; }
    void disableMouseEvents() { mouseEvents_ = false; }
    void enableKeyboardEvents() { keyboardEvents_ = true; }
    void disableKeyboardEvents() { keyboardEvents_ = false; }
    void enableJoystickEvents() { joystickEvents_ = true; }
    void disableJoystickEvents() { joystickEvents_ = false; }

    // Once per game tick (the scene's pre-update hook): the console and camera handlers' tick,
    // enabled or not.
    void updateHandlers();
    void sceneHook() {}

    // Clamps each value to +-limit, then moves it toward 0 by dt * decay * 0.0125, snapping to 0
    // inside the dead zone.
    static void decayAxes(float& x, float& y, float limit, float deadZone, float decayX, float decayY, int dt);

    RiderControlHandler* getRiderHandler() const { return riderHandler_; }
    RiderControlHandler* getReplayRiderHandler() const { return replayRiderHandler_; }
    HeliControlHandler* getHeliHandler() const { return heliHandler_; }
    CameraControlHandler* getCameraHandler() const { return cameraHandler_; }
    ConsoleHandler* getConsoleHandler() const { return consoleHandler_; }
    AKMHandler* getKeyMapperHandler() const { return akmHandler_; }
    // The controller the camera manager reads for the free and editor cameras.
    AbstractController* getCameraController() const;

    const KeyMap& getKeyMap() const { return keyMap_; }
    bool isKeyHeld(const std::string& keyName) const;
    size_t pendingActions() const { return actions_.size(); }

  private:
    // Keeps the handler for the engine's life, registers it and enables or disables it.
    template <class Handler> Handler* install(const char* name, Handler* handler, bool enabled);
    AbstractInputHandler* findHandler(const std::string& name, const char* operation);
    void takeKeyState();
    void dispatch(const SDL_Event& event);
    // Marks the key held or not and, when queueActions, queues its press or release action.
    void keyOrButton(int code, bool queueActions, bool down);
    void toEnabledHandlers(void (AbstractInputHandler::*deliver)(const SDL_Event&), const SDL_Event& event);
    void setSystemCursorAfterRelease();
    void followPointer(const SDL_Event& event);

    InputServices& services_;
    InputBackend& backend_;
    AbstractKeyMapper& mapper_;
    ConsoleHandler* consoleHandler_ = nullptr;
    RiderControlHandler* riderHandler_ = nullptr;
    RiderControlHandler* replayRiderHandler_ = nullptr;
    HeliControlHandler* heliHandler_ = nullptr;
    CameraControlHandler* cameraHandler_ = nullptr;
    AKMHandler* akmHandler_ = nullptr;
    bool inputGrabbed_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    bool mouseEvents_ = true;
    bool joystickEvents_ = true;
    bool keyboardEvents_ = true;
    std::map<std::string, AbstractInputHandler*> handlers_;
    std::deque<std::string> actions_;
    std::map<std::string, std::string> pressBindings_;
    std::map<std::string, std::string> holdBindings_;
    std::map<std::string, std::string> releaseBindings_;
    std::map<std::string, bool> heldKeys_;
    KeyMap keyMap_;
    // The handler objects live as long as the engine (the registry only points at them).
    std::deque<std::unique_ptr<AbstractInputHandler>> owned_;
};
