#pragma once
// SDL device backend of the input system. The frame loop hands every SDL event to
// HandleSdlEvent; keyboard keys (by physical position), game controllers (buttons by position:
// south/east/west/north, sticks with y up, triggers), touch fingers and the mouse become
// InputSystem calls. Touch and mouse both become pointer events; mouse events that SDL
// synthesizes from touches are ignored, so a finger is never counted twice. Key repeats are
// ignored (the key is already down). Losing the window's focus, or the app going to the
// background, lets go of everything held (InputSystem::OnFocusLost).
#include <string_view>

namespace engine {

// `sdlEvent` points to an SDL_Event. True when the event was an input event and was used.
bool HandleSdlEvent(const void* sdlEvent);

// Opens the game controllers attached now (starting SDL's game-controller subsystem when it is
// not running yet); later ones are opened when SDL reports them, so the frame loop must hand SDL's
// events to HandleSdlEvent after InputSystem::BeginFrame. Close releases them all.
void OpenSdlGamepads();
void CloseSdlGamepads();

// The control names the backend uses: for an SDL scancode ("a", "space", "leftArrow") and for an
// SDL game-controller button ("buttonSouth", "dpad/up"). Empty when the backend ignores it.
std::string_view SdlScancodeControlName(int scancode);
std::string_view SdlGamepadButtonControlName(int button);

}  // namespace engine
