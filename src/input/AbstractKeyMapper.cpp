/*
 * Holds the key, mouse or joystick code for each of seven game actions, with names and captions
 * for display, and moves the mapping to and from the setup data. The code fields are the values
 * that count, and actionCodes_ lists the actions for the mapping table. Remapping is asynchronous:
 * a request starts a capture in the handler, and the result reaches the caller's callback later.
 * Changes stay in memory until saveToSetupData is called.
 */
#include "input/AbstractKeyMapper.h"

#include "services/GlobalMessageDatabase.h"
#include "services/SetupData.h"
#include "utils/Log.h"

#include <cstdio>

namespace {

const char* const kSetupFile = "setupdatab";

struct ActionCaption {
    const char* action;
    int textId;
};
// A further action needs an entry here and also in field, setAll, saveToSetupData and the setup
// data.
const ActionCaption kActions[] = {
    {"AKM_Left", 1164}, {"AKM_Right", 1165}, {"AKM_Up", 1188},    {"AKM_Down", 1189},
    {"AKM_Jump", 1166}, {"AKM_Drift", 1167}, {"AKM_Brake", 1168},
};

// Remap ranges per device (inclusive).
constexpr int kKeyboardLow = 30, kKeyboardHigh = 127;
constexpr int kMouseLow = 0, kMouseHigh = 47;
constexpr int kJoystickLow = AbstractKeyMapper::kJoystickButtonBase, kJoystickHigh = 1000016;

constexpr int kJoystickNamedButtons = 16;
constexpr int kFunctionKeys = 15;

// Display names in the order they are entered: a later name of a code replaces the earlier one.
void fillCodeNames(std::map<int, std::string>& names)
{
    const std::pair<int, const char*> first[] = {
        {0, ""},
        {276, "Keyboard Left"},
        {275, "Keyboard Right"},
        {273, "Keyboard Up"},
        {274, "Keyboard Down"},
        {32, "Keyboard Space"},
        {1, "Mouse Button Left"},
        {2, "Mouse Button Middle"},
        {3, "Mouse Button Right"},
        {4, "Mouse Wheel Up"},
        {5, "Mouse Wheel Down"},
        {AbstractKeyMapper::kMouseControl, "Mouse Control"},
        {AbstractKeyMapper::kJoystickControl, "Joystick Control"},
    };
    const std::pair<int, const char*> last[] = {
        {0, "Keyboard First"},   {8, "Keyboard Backspace"}, {9, "Keyboard Tab"},     {12, "Keyboard Clear"},
        {13, "Keyboard Return"}, {19, "Keyboard Pause"},    {27, "Keyboard Escape"},
    };
    for (const auto& [code, name] : first)
        names[code] = name;
    for (int i = 0; i < kJoystickNamedButtons; ++i)
        names[AbstractKeyMapper::kJoystickButtonBase + i] = "Joystick Button " + std::to_string(i);
    for (char c = 'a'; c <= 'z'; ++c)
        names[c] = std::string("Keyboard ") + c;
    // Counts on the function keys having consecutive codes from SDLK_F1 on, F15 being SDLK_F1 +
    // 14.
    for (int i = 1; i <= kFunctionKeys; ++i)
        names[SDLK_F1 + i - 1] = "Keyboard F" + std::to_string(i);
    for (const auto& [code, name] : last)
        names[code] = name;
}

void print(const std::string& line)
{
    logOutput(LOG_PROGRESS, "%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

// Built on the first call, which also fetches the captions; they are not read again later.
AbstractKeyMapper* AbstractKeyMapper::instance()
{
    static AbstractKeyMapper mapper([](int id) { return GlobalMessageDatabase::instance()->getMessage(id); });
    return &mapper;
}

AbstractKeyMapper::AbstractKeyMapper(const CaptionSource& captions)
{
    // Only findDefaultCode reads this list. setDefaultMapping has its own codes, so a change in
    // one place does not reach the other.
    defaultActions_ = {{4, "AKM_Left"},  {0, "AKM_Right"}, {273, "AKM_Up"}, {274, "AKM_Down"},
                       {32, "AKM_Jump"}, {1, "AKM_Drift"}, {3, "AKM_Brake"}};
    fillCodeNames(codeNames_);
    for (const ActionCaption& a : kActions) {
        std::string caption = captions ? captions(a.textId) : std::string();
        // remapAction finds actions by caption: a missing text must not make two captions equal.
        if (caption.empty())
            caption = GlobalMessageDatabase::toUnicode(a.action);
        captions_[a.action] = caption;
    }
    loadFromSetupData();
}

AbstractKeyMapper::~AbstractKeyMapper() = default;

void AbstractKeyMapper::initialize()
{
    setDefaultMapping();
    print("AbstractKeyMapper initialized!");
    // The player's saved mapping goes over the defaults, never the other way round.
    loadFromSetupData();
}

// The one place where an action name is tied to its member. An unknown name gives nullptr, which
// the setters ignore and getKey turns into kNoCode.
int* AbstractKeyMapper::field(const std::string& action)
{
    static const std::pair<const char*, int AbstractKeyMapper::*> kFields[] = {
        {"AKM_Left", &AbstractKeyMapper::left_},   {"AKM_Right", &AbstractKeyMapper::right_},
        {"AKM_Up", &AbstractKeyMapper::up_},       {"AKM_Down", &AbstractKeyMapper::down_},
        {"AKM_Jump", &AbstractKeyMapper::jump_},   {"AKM_Brake", &AbstractKeyMapper::brake_},
        {"AKM_Drift", &AbstractKeyMapper::drift_},
    };
    for (const auto& [name, member] : kFields)
        if (action == name)
            return &(this->*member);
    return nullptr;
}

int AbstractKeyMapper::getKey(const std::string& action) const
{
    // The cast only lets a const object use the shared lookup; the field is read and not written.
    int* f = const_cast<AbstractKeyMapper*>(this)->field(action);
    return f ? *f : kNoCode;
}

// Changes the field alone. The mapping table still shows the new code, because it takes only the
// action names from actionCodes_ and reads the codes through getKey.
void AbstractKeyMapper::setKey(const std::string& action, int code)
{
    if (int* f = field(action))
        *f = code;
}

void AbstractKeyMapper::setAction(const std::string& action, int code)
{
    if (int* f = field(action)) {
        *f = code;
        actionCodes_[action] = code;
    }
}

bool AbstractKeyMapper::mapAction(const std::string& action, int code)
{
    setAction(action, code);
    return true;
}

void AbstractKeyMapper::setControlMode(int mode)
{
    // Relies on the mode constants being consecutive. An odd value from the setup data therefore
    // ends as mouse control instead of an unknown mode.
    if (mode < kMouseMode || mode > kJoystickMode) {
        logMessage(LOG_WARNING, "AbstractKeyMapper: control mode %d is unknown, mouse control instead", mode);
        mode = kMouseMode;
    }
    controlMode_ = mode;
}

// Not const because operator[] adds an empty entry for a code without a name; callers see that as
// an empty string.
std::string AbstractKeyMapper::getKeyName(int code)
{
    return codeNames_[code];
}

std::string AbstractKeyMapper::getCaption(const std::string& action) const
{
    const auto it = captions_.find(action);
    return it == captions_.end() ? std::string() : it->second;
}

void AbstractKeyMapper::setAll(int left, int right, int up, int down, int jump, int drift, int brake)
{
    actionCodes_.clear();
    setAction("AKM_Left", left);
    setAction("AKM_Right", right);
    setAction("AKM_Up", up);
    setAction("AKM_Down", down);
    setAction("AKM_Jump", jump);
    setAction("AKM_Drift", drift);
    setAction("AKM_Brake", brake);
}

void AbstractKeyMapper::loadFromSetupData()
{
    const setupdata& s = theSetupData();
    setControlMode(s.controlMode);
    setAll(s.keyLeft, s.keyRight, s.keyUp, s.keyDown, s.keyJump, s.keyDrift, s.keyBrake);
}

// The shared setup data is updated before the file is written, so after a failed save it already
// carries the new mapping, and loadFromSetupData would bring that one back.
bool AbstractKeyMapper::saveToSetupData()
{
    setupdata& s = theSetupData();
    for (const char* action : {"AKM_Left", "AKM_Right", "AKM_Jump", "AKM_Drift", "AKM_Brake", "AKM_Up", "AKM_Down"})
        s.setKeyBinding(getKey(action), action);
    s.controlMode = controlMode_;
    if (saveSetupData(s, kSetupFile, true))
        return true;
    logMessage(LOG_ERROR, "AbstractKeyMapper: the key mapping could not be saved; the previous setup file stays");
    return false;
}

void AbstractKeyMapper::setMouseDefaults()
{
    controlMode_ = kMouseMode;
    setAll(kMouseControl, kMouseControl, kMouseControl, kMouseControl, SDLK_SPACE, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT);
}

void AbstractKeyMapper::setKeyboardDefaults()
{
    controlMode_ = kKeyboardMode;
    setAll(SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDLK_a, SDLK_d);
}

void AbstractKeyMapper::setJoystickDefaults()
{
    controlMode_ = kJoystickMode;
    setAll(kJoystickControl, kJoystickControl, kJoystickControl, kJoystickControl, kJoystickButtonBase,
           kJoystickButtonBase + 1, kJoystickButtonBase + 2);
}

// Unlike the three device defaults, this leaves controlMode_ as it is.
void AbstractKeyMapper::setDefaultMapping()
{
    // Brake on the right button as in the mouse defaults: on space it would share the jump's
    // key, and one press would brake and jump at once.
    setAll(kMouseControl, 0, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT);
}

// The return value only tells whether a capture began; the code arrives later through done, as
// kNoCode after a cancel. On false, with no handler or with a capture still pending, done is not
// called.
bool AbstractKeyMapper::getNewKeyFromUser(KeyCallback done)
{
    if (!captureHandler_) {
        logMessage(LOG_WARNING, "AbstractKeyMapper: no input engine to capture a key");
        return false;
    }
    return captureHandler_->startCapture([done](int code, bool joystick) {
        if (code != kNoCode) {
            logOutput(LOG_DEBUG, "typus = %d\n", joystick ? 1 : 0);
            logOutput(LOG_DEBUG, "UserActionKey_ = %d\n", code);
            std::fflush(stdout);
        }
        if (done)
            done(code);
    });
}

// The code must lie in the range and have a name before it is assigned. With the keyboard range 30
// to 127, 'a' (97) is assigned, '1' (49) passes the range but has no name and gives kUnchanged,
// and the left arrow (276) gives kInvalid. The lambda keeps this, so the mapper must outlive the
// capture.
bool AbstractKeyMapper::remapInRange(const std::string& action, int low, int high, RemapCallback done)
{
    return getNewKeyFromUser([this, action, low, high, done](int code) {
        RemapResult result;
        result.action = action;
        result.code = code;
        if (code == kNoCode) {
            result.outcome = RemapResult::kCancelled;
        } else if (code < low || code > high) {
            print("INVALID KEY!");
            result.outcome = RemapResult::kInvalid;
        } else {
            const std::string name = getKeyName(code);
            if (!name.empty())
                setAction(action, code);
            result.outcome = name.empty() ? RemapResult::kUnchanged : RemapResult::kAssigned;
            print("getNewKeyFromUser = " + name);
        }
        if (done)
            done(result);
    });
}

bool AbstractKeyMapper::remapKeyboardAction(const std::string& action, RemapCallback done)
{
    return remapInRange(action, kKeyboardLow, kKeyboardHigh, std::move(done));
}

bool AbstractKeyMapper::remapMouseAction(const std::string& action, RemapCallback done)
{
    return remapInRange(action, kMouseLow, kMouseHigh, std::move(done));
}

bool AbstractKeyMapper::remapJoystickAction(const std::string& action, RemapCallback done)
{
    return remapInRange(action, kJoystickLow, kJoystickHigh, std::move(done));
}

// Works by caption, not by action name, and result.action carries the caption too. No range or
// name is checked here, so a code such as 276, which remapKeyboardAction refuses, is accepted.
bool AbstractKeyMapper::remapAction(const std::string& caption, RemapCallback done)
{
    return getNewKeyFromUser([this, caption, done](int code) {
        RemapResult result;
        result.action = caption;
        result.code = code;
        result.outcome = RemapResult::kCancelled;
        if (code != kNoCode) {
            print("getNewKeyFromUser = " + GlobalMessageDatabase::toAscii(caption) + " / " + getKeyName(code));
            assignKey(caption, code);
            result.outcome = RemapResult::kAssigned;
        }
        if (done)
            done(result);
    });
}

// Every action with this caption gets the code, which is why the constructor keeps missing
// captions from becoming equal. A caption that is not found changes nothing.
void AbstractKeyMapper::assignKey(const std::string& caption, int code)
{
    for (const auto& entry : captions_)
        if (entry.second == caption)
            setAction(entry.first, code);
}

// The result is keyed by caption, so two actions with the same text would share one row. Earlier
// contents of out are dropped.
std::map<std::string, std::string>& AbstractKeyMapper::getMappingTable(std::map<std::string, std::string>& out)
{
    out.clear();
    for (const auto& entry : actionCodes_) {
        const std::string caption = getCaption(entry.first);
        const std::string name = getKeyName(getKey(entry.first));
        print("action: " + GlobalMessageDatabase::toAscii(caption) + " key: " + name);
        out[caption] = name;
    }
    return out;
}

// More than a query: the live codes are replaced by the defaults before the table is filled. The
// setup data stays untouched, so loadFromSetupData restores what it holds.
std::map<std::string, std::string>& AbstractKeyMapper::getDefaultMappingTable(std::map<std::string, std::string>& out)
{
    setDefaultMapping();
    return getMappingTable(out);
}

// Searches the pairs by name, since they run from code to action: "AKM_Brake" gives 3, and a name
// not in the list gives kNoCode.
int AbstractKeyMapper::findDefaultCode(const std::string& action) const
{
    for (const auto& [code, name] : defaultActions_) {
        logOutput(LOG_DEBUG, "%d / %s\n", code, name.c_str());
        if (name == action) {
            std::fflush(stdout);
            return code;
        }
    }
    std::fflush(stdout);
    return kNoCode;
}
