#pragma once
// A level's picture for the level selection, drawn from the level file itself when the menu
// builds it: the sky of the level's Sky decoration (or its background color), its ground cells
// and Ground objects in the level's ground colors with a grass edge on top, its color cubes,
// spike strips, figures and goal star. The picture shows the level's full height and, from its
// left edge, as much of its width as the picture's shape allows; its corners are rounded.
#include <optional>
#include <string>

#include "engine/render/image.h"

namespace game {

// nullopt (and nothing logged) when the file does not exist; a file that cannot be read is
// the map reader's one error line and nullopt.
std::optional<engine::Image> DrawLevelPicture(const std::string& levelFile, int width, int height);

}  // namespace game
