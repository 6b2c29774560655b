#pragma once
// A parallax backdrop placed by a level file: objects of class "Background".
// Properties:
//   menu    (bool, false) the main menu's backdrop (the camera does not travel there)
//   order   (int, -300)   the canvas's sorting order; below the world's drawing by default
//   layers  (string)      a JSON array, back to front, of layers:
//             {"image": image name (Images::Get), "horizontal": texture scroll per unit of
//              camera travel ×0.1, "vertical": downward shift per unit of camera rise,
//              "move": texture scroll per second, "moves": scroll with time,
//              "y": rest height and "height": height in canvas units (1080 = the screen),
//              "repeat": texture repeats across the screen (1), "color": "#rrggbb[aa]"}
//           Missing fields take 0 / false, height 1080, repeat 1, white. Text that is not an
//           array is an error line and a backdrop without layers; a layer that is not an
//           object is an error line and is left out.
// Each layer stretches across the canvas's width; its image must wrap horizontally. The
// canvas is 1080 units tall on any screen. On the menu the layers keep their "y" too.
#include "engine/scene/game_object.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

engine::GameObject* BuildBackground(const AuthoredObject& obj);

}  // namespace game
