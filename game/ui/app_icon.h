#pragma once
// The game's icon, drawn by our own code: Quolt's round body with two eyes on a rounded
// square of evening sky. The same drawing gives the window icon and the installed PNGs
// (packaging/quolt.svg is its vector twin for the scalable size).
#include "engine/render/image.h"

namespace engine {
class Window;
}

namespace game {

// A square icon of `size` pixels (16 and up), transparent outside the rounded square.
engine::Image DrawAppIcon(int size);

// Sets the icon of the game window (64 pixels; the desktop scales it).
void SetWindowIcon(engine::Window& window);

}  // namespace game
