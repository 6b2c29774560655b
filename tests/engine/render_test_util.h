/*
 * Builds small scenes that tests can draw offscreen and check pixel by pixel. A DrawFixture holds
 * the runtime with its renderer and camera; SpriteAt places a sprite, often one from SolidSprite,
 * in that world. Frame then draws once and hands back the image, from which At picks the pixel to
 * compare through Near.
 */
#pragma once
// A runtime that draws offscreen through a camera whose world units are
// screen pixels: world (x, y) lands on pixel (x, height - y).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"

namespace quolt_test {

using namespace engine;

struct DrawFixture {
  Runtime rt;
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;
  int width, height;

  explicit DrawFixture(int w = 200, int h = 200) : width(w), height(h) {
    renderer = rt.AddSystem<Renderer>(CreateOffscreenDevice(w, h));
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    // Centring the camera puts world (0, 0) at the lower left corner. With h = 200 the half height
    // below is 100, so y from 0 to 200 fills the image.
    cam->transform().SetPosition({w * 0.5f, h * 0.5f, -10});
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = h * 0.5f;
    camera->backgroundColor = Color::Black();
  }

  Image Frame() {
    renderer->DrawFrame();
    Image img;
    EXPECT_TRUE(renderer->ReadLastFrame(img));
    return img;
  }

  // Pixel under a world point.
  static Rgba8 At(const Image& img, float worldX, float worldY) {
    // Image rows run downwards, so world y 0 reads row 199 of a 200 high image and y 199 reads row
    // 0. Points must stay below width and height: y 200 would give row -1.
    return img.GetPixel(static_cast<int>(worldX), img.height() - 1 - static_cast<int>(worldY));
  }
};

// A solid square sprite of `size` pixels (= world units here).
inline SpriteRef SolidSprite(int size, Rgba8 c = {255, 255, 255, 255}) {
  auto img = std::make_shared<Image>(size, size, c);
  return Sprite::Create(img, 1.0f);
}

inline GameObject* SpriteAt(const char* name, SpriteRef s, Vec3 pos, Color color, int order = 0) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition(pos);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = std::move(s);
  r->color = color;
  r->sortingOrder = order;
  return go;
}

// Alpha is not compared. The tolerance is inclusive: a channel off by 2 still passes, one off by 3
// does not.
inline bool Near(Rgba8 a, Rgba8 b, int tol = 2) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::string ToString(Rgba8 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) +
         ")";
}

// QUOLT_TEST_OUTPUT_DIR has to be defined as a string by the build before this header is included.
inline std::string OutputPath(const std::string& file) { return std::string(QUOLT_TEST_OUTPUT_DIR) + "/" + file; }

}  // namespace quolt_test
