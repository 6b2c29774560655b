#pragma once
// Building blocks of the menu scenes in the game's flat, friendly style: a sky backdrop with
// clouds, rounded panels and buttons, bold texts, stars and locks.
#include <string>

#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game::menu {

constexpr engine::Color Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

inline constexpr engine::Color kInk = Hex(0x3A3550);
inline constexpr engine::Color kCoral = Hex(0xFF6B6B);
inline constexpr engine::Color kTeal = Hex(0x3CCFC0);
inline constexpr engine::Color kSkyBlue = Hex(0x4CC9F0);
inline constexpr engine::Color kSun = Hex(0xFFD23F);
inline constexpr engine::Color kGrass = Hex(0x7CC86B);
inline constexpr engine::Color kCard = Hex(0xFFFFFF);

// Shared sprites (made once per run).
engine::SpriteRef PillSprite();  // sliced rounded rectangle
engine::SpriteRef CircleSprite();
engine::SpriteRef StarSprite();
engine::SpriteRef LockSprite();
engine::SpriteRef GemSprite();
engine::SpriteRef ArrowSprite();  // pointing right
// The picture of a level: its named image resource, else drawn from its level file
// (content/levels/Level_<number>.tmj, see level_picture.h), else a drawn stand-in.
engine::SpriteRef LevelPicture(const std::string& name, int number);

// The backdrop's pictures, by name for any backdrop layer: "backdrop_sky" (the menu's sky),
// "backdrop_clouds" (a strip of clouds that wraps), "backdrop_meadow" (two rolling hills, for
// one copy across the screen) and "backdrop_meadow_far" (paler, wraps). Each is drawn on its
// first use.
void RegisterBackdropImages();
// The strip of puffy clouds ("backdrop_clouds"), 1024 x 256, wrapping left to right; drawn
// by blocks, or with `everyPixel` the slow way, its distance asked at every pixel (the same
// picture).
engine::Image CloudStrip(bool everyPixel = false);
// A main camera and the menu's parallax backdrop (a Background with the menu flag, its
// layers read from content/ui/MenuBackdrop.json); returns the backdrop (nullptr when that
// file cannot be read: an error line).
engine::GameObject* BuildBackdrop(engine::Color cameraColor = Hex(0xE3F4FB));
// A screen-space canvas at the reference resolution 1920 × 1080.
engine::GameObject* CreateCanvas(const std::string& name, int sortingOrder);

engine::RectTransform* UiRect(const std::string& name, engine::Transform* parent, engine::Vec2 anchorMin,
                              engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 pos, engine::Vec2 size);
// Fills the parent.
engine::RectTransform* FullRect(const std::string& name, engine::Transform* parent);
engine::UIText* AddText(engine::GameObject& go, const std::string& text, float size, engine::Color color,
                        engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
engine::UIImage* AddImage(engine::GameObject& go, const engine::SpriteRef& sprite, engine::Color color,
                          bool sliced = false, bool raycast = false);
// A rounded button with a drop shadow and a white bold label, the button on the root object;
// `label` receives the text.
engine::UIButton* AddPillButton(const std::string& name, engine::Transform* parent, engine::Vec2 anchor,
                                engine::Vec2 pos, engine::Vec2 size, engine::Color color, const std::string& text,
                                float fontSize, engine::UIText** label = nullptr);
// "Quolt" as a sticker: a shadow, a white rim and the coral face.
engine::RectTransform* AddStickerTitle(engine::Transform* parent, const std::string& text, engine::Vec2 anchor,
                                       engine::Vec2 pos, float fontSize);

}  // namespace game::menu
