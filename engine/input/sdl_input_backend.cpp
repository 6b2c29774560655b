/*
 * Translates SDL events into InputSystem calls. HandleSdlEvent picks the case by event type, looks
 * up a control name or pointer id, converts the value to the input system's units and direction,
 * and passes it on at once. The opened controllers and the finger slots live in one shared state,
 * which the open, close, focus and touch paths all change. Controllers are told apart by SDL's
 * instance id, which PadOf turns into a pad number, and fingers by their slot index.
 */
#include "engine/input/sdl_input_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/log.h"

namespace engine {
namespace {

struct BackendState {
  // Handles opened by OpenController and owned here; each leaves the list when CloseController or
  // CloseSdlGamepads closes it.
  std::vector<SDL_GameController*> controllers;
  // A slot holding -1 is free. Single slots are never erased, since that would shift the ids of
  // fingers still down.
  std::vector<SDL_FingerID> fingers;  // index = the pointer id given to the input system
};

// Built on the first call and shared by all functions here.
BackendState& State() {
  static BackendState state;
  return state;
}

// SDL's range is lopsided: -32768 / 32767 falls just below -1, so the clamp brings it back to -1.
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// Answers the finger's slot index, and with `assign` gives a new finger the first free slot. If
// fingers 7 and 9 hold ids 0 and 1 and 7 lifts, the next new finger gets id 0 while 9 keeps 1.
int FingerPointerId(SDL_FingerID finger, bool assign) {
  auto& fingers = State().fingers;
  for (std::size_t i = 0; i < fingers.size(); ++i)
    if (fingers[i] == finger) return static_cast<int>(i);
  // A negative id tells HandleSdlEvent that this finger has no slot.
  if (!assign) return -2;
  for (std::size_t i = 0; i < fingers.size(); ++i)
    if (fingers[i] == -1) {
      fingers[i] = finger;
      return static_cast<int>(i);
    }
  fingers.push_back(finger);
  return static_cast<int>(fingers.size() - 1);
}

// SDL reports touches as fractions of the window, so they are scaled to pixels: x 0.5 in a window
// 1280 wide gives 640. If the event names no window, the one with the keyboard focus is used; with
// no usable size the fractions are returned unscaled.
Vec2 FingerPosition(const SDL_TouchFingerEvent& e) {
  int w = 0, h = 0;
  SDL_Window* window = SDL_GetWindowFromID(e.windowID);
  if (!window) window = SDL_GetKeyboardFocus();
  if (window) SDL_GetWindowSize(window, &w, &h);
  if (w <= 0 || h <= 0) return {e.x, e.y};
  return {e.x * static_cast<float>(w), e.y * static_cast<float>(h)};
}

// The input system's pad number for a controller (0 stands for on-screen controls and replays).
int PadOf(SDL_JoystickID id) { return static_cast<int>(id) + 1; }

// Takes a device index, which is only SDL's current place in its list; the instance id read from
// it stays with the controller while it is attached and is what later events carry.
void OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  auto& controllers = State().controllers;
  // SDL can also report a controller as added that OpenSdlGamepads has already opened; without
  // this check it would be listed twice.
  for (SDL_GameController* c : controllers)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
    controllers.push_back(c);
    InputSystem::Instance().OnGamepadConnected(true);
  }
}

// Takes an instance id, not a device index. The id is compared before the handle is closed,
// because a closed handle can no longer be asked.
void CloseController(SDL_JoystickID id) {
  auto& controllers = State().controllers;
  for (auto it = controllers.begin(); it != controllers.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
    SDL_GameControllerClose(*it);
    controllers.erase(it);
    break;
  }
  // Only this pad's controls let go here; the whole gamepad is reported gone only once the last
  // controller has left the list.
  InputSystem::Instance().OnGamepadRemoved(PadOf(id));
  if (controllers.empty()) InputSystem::Instance().OnGamepadConnected(false);
}

}  // namespace

// The views point at string literals, so they stay valid after the call. The range checks rely on
// SDL numbering letters, digits and F keys consecutively.
std::string_view SdlScancodeControlName(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                           "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    return kLetters[scancode - SDL_SCANCODE_A];
  }
  // SDL puts 0 after 9, so the table ends with "0": SDL_SCANCODE_0 gives index 9.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    static const char* const kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    return kDigits[scancode - SDL_SCANCODE_1];
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    static const char* const kF[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    return kF[scancode - SDL_SCANCODE_F1];
  }
  switch (scancode) {
    case SDL_SCANCODE_RETURN: return "enter";
    case SDL_SCANCODE_KP_ENTER: return "numpadEnter";
    case SDL_SCANCODE_ESCAPE: return "escape";
    case SDL_SCANCODE_BACKSPACE: return "backspace";
    case SDL_SCANCODE_TAB: return "tab";
    case SDL_SCANCODE_SPACE: return "space";
    case SDL_SCANCODE_MINUS: return "minus";
    case SDL_SCANCODE_EQUALS: return "equals";
    case SDL_SCANCODE_LEFTBRACKET: return "leftBracket";
    case SDL_SCANCODE_RIGHTBRACKET: return "rightBracket";
    case SDL_SCANCODE_BACKSLASH: return "backslash";
    case SDL_SCANCODE_SEMICOLON: return "semicolon";
    case SDL_SCANCODE_APOSTROPHE: return "quote";
    case SDL_SCANCODE_GRAVE: return "backquote";
    case SDL_SCANCODE_COMMA: return "comma";
    case SDL_SCANCODE_PERIOD: return "period";
    case SDL_SCANCODE_SLASH: return "slash";
    case SDL_SCANCODE_INSERT: return "insert";
    case SDL_SCANCODE_HOME: return "home";
    case SDL_SCANCODE_PAGEUP: return "pageUp";
    case SDL_SCANCODE_DELETE: return "delete";
    case SDL_SCANCODE_END: return "end";
    case SDL_SCANCODE_PAGEDOWN: return "pageDown";
    case SDL_SCANCODE_RIGHT: return "rightArrow";
    case SDL_SCANCODE_LEFT: return "leftArrow";
    case SDL_SCANCODE_DOWN: return "downArrow";
    case SDL_SCANCODE_UP: return "upArrow";
    case SDL_SCANCODE_LCTRL: return "leftCtrl";
    case SDL_SCANCODE_LSHIFT: return "leftShift";
    case SDL_SCANCODE_LALT: return "leftAlt";
    case SDL_SCANCODE_RCTRL: return "rightCtrl";
    case SDL_SCANCODE_RSHIFT: return "rightShift";
    case SDL_SCANCODE_RALT: return "rightAlt";
    default: return {};
  }
}

// SDL's A, B, X and Y become positions, with A as south; unlisted buttons give an empty name,
// which HandleSdlEvent answers with false.
std::string_view SdlGamepadButtonControlName(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "buttonSouth";
    case SDL_CONTROLLER_BUTTON_B: return "buttonEast";
    case SDL_CONTROLLER_BUTTON_X: return "buttonWest";
    case SDL_CONTROLLER_BUTTON_Y: return "buttonNorth";
    case SDL_CONTROLLER_BUTTON_BACK: return "select";
    case SDL_CONTROLLER_BUTTON_START: return "start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "leftStickPress";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "rightStickPress";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "leftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "rightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "dpad/up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "dpad/down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "dpad/left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "dpad/right";
    default: return {};
  }
}

void OpenSdlGamepads() {
  // Without the game-controller subsystem SDL reports no controllers, nor any plugged in later.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("Input: game controllers are not available (") + SDL_GetError() + ")");
    return;
  }
  // These are device indexes of all joysticks; OpenController skips those that are not game
  // controllers.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

// Leaves SDL's subsystem running. With nothing open it does not touch the input system, so a
// second call changes nothing.
void CloseSdlGamepads() {
  auto& controllers = State().controllers;
  for (SDL_GameController* c : controllers) SDL_GameControllerClose(c);
  // Must be read before clear() empties the list.
  const bool had = !controllers.empty();
  controllers.clear();
  if (had) InputSystem::Instance().OnGamepadConnected(false);
}

// False means the event was not used here, as for unmapped keys or a null pointer. Some events are
// dropped yet still answer true, such as key repeats.
bool HandleSdlEvent(const void* sdlEvent) {
  if (!sdlEvent) return false;
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  InputSystem& input = InputSystem::Instance();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;  // held keys repeat: the key is already down
      const std::string_view name = SdlScancodeControlName(e.key.keysym.scancode);
      if (name.empty()) return false;
      input.OnKey(name, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_WINDOWEVENT:
      // Keys held when the window loses the focus may never report their release.
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      // A finger still on the glass now has no slot, so its later moves are dropped until it goes
      // down again.
      State().fingers.clear();  // their ups may not come either
      input.OnFocusLost();
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
      State().fingers.clear();
      input.OnFocusLost();
      return true;
    // SDL fills `which` with a device index when a controller is added, but with an instance id
    // when it is removed.
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::string_view name = SdlGamepadButtonControlName(e.cbutton.button);
      if (name.empty()) return false;
      input.OnGamepadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN, PadOf(e.cbutton.which));
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const float v = AxisValue(e.caxis.value);
      const int pad = PadOf(e.caxis.which);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: input.OnGamepadAxis("leftStick/x", v, pad); break;
        case SDL_CONTROLLER_AXIS_LEFTY: input.OnGamepadAxis("leftStick/y", -v, pad); break;  // SDL's y points down
        case SDL_CONTROLLER_AXIS_RIGHTX: input.OnGamepadAxis("rightStick/x", v, pad); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: input.OnGamepadAxis("rightStick/y", -v, pad); break;
        // Keeps triggers within 0..1, as the input system expects.
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: input.OnGamepadAxis("leftTrigger", std::max(0.0f, v), pad); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: input.OnGamepadAxis("rightTrigger", std::max(0.0f, v), pad); break;
        default: return false;
      }
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a finger going down may claim a slot; moves and ups must find the one it already has.
      const int id = FingerPointerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) return true;  // a finger that went down before we listened
      PointerEvent pointer;
      pointer.pointerId = id;
      pointer.position = FingerPosition(e.tfinger);
      pointer.type = e.type == SDL_FINGERDOWN ? PointerEventType::Down
                     : e.type == SDL_FINGERUP ? PointerEventType::Up
                                              : PointerEventType::Move;
      // The event already carries the id, so the slot can be freed for the next finger.
      if (e.type == SDL_FINGERUP) State().fingers[static_cast<std::size_t>(id)] = -1;
      input.OnPointer(pointer);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive through the finger events above, so their synthesized mouse copies are
      // refused here and in the motion case.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      PointerEvent pointer;
      // pointerId is left at its default, kMousePointerId.
      pointer.type = e.type == SDL_MOUSEBUTTONDOWN ? PointerEventType::Down : PointerEventType::Up;
      pointer.position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      input.OnPointer(pointer);
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      PointerEvent pointer;
      pointer.type = PointerEventType::Move;
      pointer.position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      input.OnPointer(pointer);
      return true;
    }
    default: return false;
  }
}

}  // namespace engine
