#pragma once
// Build flags. Both are false in the device build: this game has no authoring editor and no
// web build.
namespace game {

class Helper {
 public:
  Helper() = delete;
  static constexpr bool IsEditor() { return false; }
  static constexpr bool IsWebGL() { return false; }
};

}  // namespace game
