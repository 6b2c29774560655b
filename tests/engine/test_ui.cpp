// Canvases, rectangles, images (fill, texture rectangle), text, groups,
// masks, buttons and pointer events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "render_test_util.h"

using namespace engine;
using namespace quolt_test;

namespace {

// Checks the UI layer from layout to clicks. The helpers here build small canvas trees in code: a
// canvas, rectangles hung under it, and images on those rectangles. Layout tests read rectangles
// back in screen pixels, drawing tests render a frame and examine its pixels, and pointer tests
// inject presses, moves and releases, then run a frame before looking at buttons and probes.
// Layout maths has y up from the anchors, while screen rectangles, pixels and pointer positions
// have y down, so signs flip between setup and expectation.
Canvas* MakeCanvas(const char* name = "Canvas", CanvasRenderMode mode = CanvasRenderMode::ScreenSpaceOverlay) {
  GameObject* go = GameObject::Create(name);
  auto* c = go->AddComponent<Canvas>();
  c->renderMode = mode;
  return c;
}

// Anchors are fractions of the parent's rectangle. With equal anchors, size is the rectangle's own
// size; where they lie apart, size is added to the stretch between them, so -100 across a 1920
// wide parent gives 1820. pos moves the pivot from the anchor point, with y up.
RectTransform* MakeRect(Transform* parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = aMin;
  rt->anchorMax = aMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// All anchors and the pivot sit at 0.5, so pos is the offset from the parent's centre to the
// image's centre. No sprite is set, and the tests count on the image then drawing as a plain block
// of its colour.
UIImage* MakeImage(Transform* parent, const char* name, Vec2 pos, Vec2 size, Color color = Color::White()) {
  RectTransform* rt = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  auto* img = rt->gameObject().AddComponent<UIImage>();
  img->color = color;
  return img;
}

// The expected values are rounded to three decimals, hence the 0.01 pixel tolerance. EXPECT rather
// than ASSERT lets one failure report all four numbers, and the what text tells which table row
// they came from.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
  EXPECT_NEAR(r.x, x, 0.01f) << what;
  EXPECT_NEAR(r.y, y, 0.01f) << what;
  EXPECT_NEAR(r.width, w, 0.01f) << what;
  EXPECT_NEAR(r.height, h, 0.01f) << what;
}

}  // namespace

// --- layout -----------------------------------------------------------------------

TEST(Canvas, AnchoredRectanglesStayPutAtEveryWindowSize) {
  Runtime rt;
  Renderer* screen = rt.AddSystem<Renderer>(1920, 1080);
  Canvas* canvas = MakeCanvas();
  Transform* root = &canvas->transform();
  // A corner badge, a bottom bar stretched across, and a panel inset in the badge.
  RectTransform* badge = MakeRect(root, "Badge", {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {200, 100});
  // The bar's anchors span the parent's width but not its height, so the width follows the window
  // less 100 units, while the height stays 80 units.
  RectTransform* bar = MakeRect(root, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-100, 80});
  // Stretched over the badge with a size of -20, this comes out 180 by 80, ten units in from each
  // side.
  RectTransform* inset = MakeRect(&badge->transform(), "Inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, -20});

  struct Case {
    int w, h;
    CanvasScaleMode mode;
    // Weighs the two window ratios against the 1920x1080 layout: 0 follows the width, 1 the
    // height. At 2400x1080 the ratios are 1.25 and 1, and a match of 0.5 gives their geometric
    // mean, about 1.118, so the 200 wide badge becomes 223.607 pixels.
    float match;
    Rect badge, bar;  // expected, screen pixels (y down)
  };
  // Worked row: 1024x768 with match 1 scales by 768/1080 = 0.7111, so the canvas is 1440 units
  // wide. The bar is then 1440 - 100 = 1340 units, or 952.889 pixels.
  const Case cases[] = {
      {1920, 1080, CanvasScaleMode::ScaleWithScreenSize, 0.5f, {1680, 40, 200, 100}, {50, 980, 1820, 80}},
      {1280,
       720,
       CanvasScaleMode::ScaleWithScreenSize,
       0.5f,
       {1120, 26.667f, 133.333f, 66.667f},
       {33.333f, 653.333f, 1213.333f, 53.333f}},
      {2400, 1080, CanvasScaleMode::ScaleWithScreenSize, 1.0f, {2160, 40, 200, 100}, {50, 980, 2300, 80}},
      {2400, 1080, CanvasScaleMode::ScaleWithScreenSize, 0.0f, {2100, 50, 250, 125}, {62.5f, 955, 2275, 100}},
      {2400,
       1080,
       CanvasScaleMode::ScaleWithScreenSize,
       0.5f,
       {2131.672f, 44.721f, 223.607f, 111.803f},
       {55.902f, 968.197f, 2288.197f, 89.443f}},
      {1024,
       768,
       CanvasScaleMode::ScaleWithScreenSize,
       1.0f,
       {853.333f, 28.444f, 142.222f, 71.111f},
       {35.556f, 696.889f, 952.889f, 56.889f}},
      {800, 600, CanvasScaleMode::ConstantPixelSize, 0.5f, {560, 40, 200, 100}, {50, 500, 700, 80}},
  };
  for (const Case& c : cases) {
    // No frame runs between the resize and the reads below, so the rectangles have to follow the
    // new window size and scale settings at once.
    screen->Resize(c.w, c.h);
    canvas->scaleMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
    ExpectRect(badge->GetScreenRect(), c.badge.x, c.badge.y, c.badge.width, c.badge.height, "badge " + what);
    ExpectRect(bar->GetScreenRect(), c.bar.x, c.bar.y, c.bar.width, c.bar.height, "bar " + what);
    // Recovers the row's canvas scale from the badge's expected width, which is 200 units before
    // scaling, so the inset needs no column of its own.
    float k = c.badge.width / 200;
    ExpectRect(inset->GetScreenRect(), c.badge.x + 10 * k, c.badge.y + 10 * k, 180 * k, 80 * k, "inset " + what);
  }
}

TEST(RectTransform, ScaleAndSizeHelpersAndScreenPointMapping) {
  Runtime rt;
  rt.AddSystem<Renderer>(1920, 1080);
  Canvas* canvas = MakeCanvas();
  RectTransform* r =
      MakeRect(&canvas->transform(), "Board", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 100});
  r->transform().SetLocalScale({2, 2, 1});  // a pulse scales about the pivot
  // The pivot lands at (1060, 540). Doubling 200x100 about it gives 400x200, so the left edge is
  // 1060 - 200 = 860 and the top 540 - 100 = 440.
  ExpectRect(r->GetScreenRect(), 960 + 100 - 200, 540 - 100, 400, 200, "scaled");
  Vec2 local;
  // The point is 50 pixels right of the pivot and 20 above it. Local units are taken before the
  // scale of 2, and y turns upward, which gives (25, 10).
  ASSERT_TRUE(r->ScreenPointToLocalPoint({1060 + 50, 540 - 20}, local));
  EXPECT_NEAR(local.x, 25, 1e-3f);
  EXPECT_NEAR(local.y, 10, 1e-3f);
  // The scaled half width is 200 pixels, so 190 from the centre is inside and 210 is outside.
  EXPECT_TRUE(r->ContainsScreenPoint({1060 + 190, 540}));
  EXPECT_FALSE(r->ContainsScreenPoint({1060 + 210, 540}));
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 0};
  // The anchors now span the canvas's 1920 units, so a width of 300 can't simply be stored as the
  // size: sizeDelta has to make up the difference, 300 - 1920 = -1620. Axis 0 is the horizontal
  // one.
  r->SetSizeWithCurrentAnchors(0, 300);
  EXPECT_NEAR(r->rect().width, 300, 1e-3f);
  r->SetAnchoredPosition3D({1, 2, 3});
  EXPECT_EQ(r->anchoredPosition3D(), (Vec3{1, 2, 3}));
}

// --- images --------------------------------------------------------------------------

TEST(UIImage, RadialFillCoversItsShareStartingAtItsOrigin) {
  DrawFixture f(300, 300);
  Canvas* canvas = MakeCanvas();
  canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
  UIImage* img = MakeImage(&canvas->transform(), "Loading", {0, 0}, {200, 200});
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;

  struct Case {
    float amount;
    FillOrigin360 origin;
    bool clockwise;
    bool quadrants[4];  // fully covered: top-right, bottom-right, bottom-left, top-left
  };
  const Case cases[] = {
      {0.25f, FillOrigin360::Top, true, {true, false, false, false}},
      {0.25f, FillOrigin360::Top, false, {false, false, false, true}},
      {0.5f, FillOrigin360::Top, true, {true, true, false, false}},
      {0.25f, FillOrigin360::Right, true, {false, true, false, false}},
      {0.75f, FillOrigin360::Bottom, true, {false, false, true, true}},  // plus half of top-right
      {1.0f, FillOrigin360::Top, true, {true, true, true, true}},
      {0.0f, FillOrigin360::Top, true, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    img->SetFillAmount(c.amount);
    // fillOrigin is a plain int, so the scoped enum has to be cast.
    img->fillOrigin = static_cast<int>(c.origin);
    img->fillClockwise = c.clockwise;
    Image frame = f.Frame();
    int quad[4] = {0, 0, 0, 0}, total = 0;
    // The 200x200 image is centred in a 300x300 frame, so it fills pixels 50 to 249. Each quadrant
    // holds 10000 of its 40000 pixels and the split falls at 150.
    for (int y = 50; y < 250; ++y)
      for (int x = 50; x < 250; ++x) {
        if (frame.GetPixel(x, y).r < 128) continue;
        ++total;
        bool right = x >= 150, bottom = y >= 150;
        quad[right ? (bottom ? 1 : 0) : (bottom ? 2 : 3)]++;
      }
    std::string what = "fill " + std::to_string(c.amount) + " origin " + std::to_string(static_cast<int>(c.origin)) +
                       (c.clockwise ? " cw" : " ccw");
    EXPECT_NEAR(total / 40000.0, c.amount, 0.015) << what;
    for (int q = 0; q < 4; ++q) {
      // The bounds of 9800 and 200 leave two percent of a quadrant for pixels along the fill's
      // edges. Top-right in the 0.75 row has no bound of its own and is held only by the total
      // share above.
      if (c.quadrants[q]) {
        EXPECT_GT(quad[q], 9800) << what << " quadrant " << q;
      } else if (!(c.amount == 0.75f && q == 0)) {
        EXPECT_LT(quad[q], 200) << what << " quadrant " << q;
      }
    }
  }
  // The comma operator runs the setter before the getter is read, so one line checks that amounts
  // are clamped to the range 0 to 1.
  EXPECT_EQ((img->SetFillAmount(1.7f), img->fillAmount()), 1.0f);
  EXPECT_EQ((img->SetFillAmount(-1), img->fillAmount()), 0.0f);
}

TEST(UIImage, TextureRectangleScrollsAndRepeats) {
  DrawFixture f(300, 200);
  Canvas* canvas = MakeCanvas();
  canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
  // The left half of the texture is red and the right half blue, so the colour seen at a point
  // tells which half was sampled there.
  auto tex = std::make_shared<Image>(64, 16, Rgba8{255, 0, 0, 255});
  for (int y = 0; y < 16; ++y)
    for (int x = 32; x < 64; ++x) tex->SetPixel(x, y, {0, 0, 255, 255});
  UIImage* img = MakeImage(&canvas->transform(), "Layer", {0, 0}, {200, 100});
  img->sprite = Sprite::Create(tex);
  struct Case {
    float x;
    bool redAt[4];  // quarter centres from the left
  };
  for (Case c : {Case{0, {true, true, false, false}}, Case{0.5f, {false, false, true, true}},
                 Case{0.25f, {true, false, false, true}}, Case{-0.25f, {false, true, true, false}},
                 Case{3.5f, {false, false, true, true}}}) {
    // The offset is in texture widths and wraps. Quarter centres sample at 0.125, 0.375, 0.625 and
    // 0.875 plus x: with x = 0.25 the last becomes 1.125, wraps to 0.125 and is red again.
    // Negative offsets and those above 1 wrap the same way.
    img->uvRect.x = c.x;
    Image frame = f.Frame();
    for (int q = 0; q < 4; ++q) {
      // Quarter centres lie 25 pixels from the nearest colour change, so blending at the borders
      // can't affect the result.
      Rgba8 p = frame.GetPixel(50 + 25 + q * 50, 100);
      EXPECT_EQ(p.r > 128, c.redAt[q]) << "uv x " << c.x << " quarter " << q << " " << ToString(p);
      EXPECT_EQ(p.b > 128, !c.redAt[q]) << "uv x " << c.x << " quarter " << q;
    }
  }
}

TEST(CanvasGroup, AlphaMultipliesDownAndMaskClips) {
  DrawFixture f(200, 200);
  Canvas* canvas = MakeCanvas();
  canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
  RectTransform* panel =
      MakeRect(&canvas->transform(), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100});
  auto* outer = panel->gameObject().AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  RectTransform* inner = MakeRect(&panel->transform(), "Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  auto* innerGroup = inner->gameObject().AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.5f;
  UIImage* img = MakeImage(&inner->transform(), "Wide", {0, 0}, {300, 40});
  // Both groups apply: 0.5 * 0.5 = 0.25, which turns white over black into about 64 of 255 in the
  // frame below.
  EXPECT_FLOAT_EQ(GroupStateOf(img->gameObject()).alpha, 0.25f);
  Image frame = f.Frame();
  EXPECT_NEAR(frame.GetPixel(100, 100).r, 64, 2);
  EXPECT_NEAR(frame.GetPixel(20, 100).r, 64, 2) << "no mask yet: the image overflows the panel";

  // The mask sits two levels above the image, so clipping has to reach past the direct children.
  // The panel covers pixels 50 to 149: 20 falls outside it and 55 just inside.
  panel->gameObject().AddComponent<RectMask2D>();
  // Cuts the chain at the inner group, leaving its own 0.5 and a pixel value near 128. The panel's
  // mask still clips, since only group settings are ignored.
  innerGroup->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(GroupStateOf(img->gameObject()).alpha, 0.5f);
  frame = f.Frame();
  EXPECT_NEAR(frame.GetPixel(100, 100).r, 128, 2);
  EXPECT_EQ(frame.GetPixel(20, 100).r, 0) << "clipped to the panel";
  EXPECT_NEAR(frame.GetPixel(55, 100).r, 128, 2);
}

TEST(Canvas, CameraCanvasSortsWithTheWorldAndWorldCanvasFollowsTheCamera) {
  DrawFixture f(200, 200);
  SpriteAt("Hero", SolidSprite(40), {100, 100, 0}, {1, 0, 0, 1}, 0);
  Canvas* back = MakeCanvas("Backdrop", CanvasRenderMode::ScreenSpaceCamera);
  back->scaleMode = CanvasScaleMode::ConstantPixelSize;
  back->sortingOrder = -100;
  RectTransform* sky = MakeRect(&back->transform(), "Sky", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  sky->gameObject().AddComponent<UIImage>()->color = {0, 0, 1, 1};
  Image frame = f.Frame();
  EXPECT_EQ(frame.GetPixel(100, 100).r, 255) << "the sprite is in front of the backdrop";
  EXPECT_EQ(frame.GetPixel(10, 10).b, 255);
  back->sortingOrder = 5;
  frame = f.Frame();
  EXPECT_EQ(frame.GetPixel(100, 100).b, 255);
  // The backdrop now sorts at 5 and would hide the sign, which sorts at 1, so it has to go first.
  back->gameObject().SetActive(false);

  // A world canvas: 1 canvas unit = 1 world unit = 1 pixel here.
  Canvas* sign = MakeCanvas("Sign", CanvasRenderMode::WorldSpace);
  sign->transform().SetPosition({40, 40, 0});
  // MakeCanvas adds only the Canvas, so this relies on a RectTransform coming with it.
  sign->GetComponent<RectTransform>()->sizeDelta = {20, 20};
  sign->sortingOrder = 1;
  MakeImage(&sign->transform(), "Board", {0, 0}, {20, 20}, {0, 1, 0, 1});
  frame = f.Frame();
  EXPECT_EQ(DrawFixture::At(frame, 40, 40).g, 255);
  // The board spans x 30 to 50 at first. Once the camera has moved by 20 it spans 10 to 30, so
  // pixel 40 is empty and pixel 20 is green.
  f.camera->transform().SetPosition({120, 100, -10});  // the view moves right: the board moves left
  frame = f.Frame();
  EXPECT_EQ(DrawFixture::At(frame, 40, 40).g, 0);
  EXPECT_EQ(DrawFixture::At(frame, 20, 40).g, 255);
}

// --- text -----------------------------------------------------------------------------

TEST(UIText, PreferredWidthIsInCanvasUnitsWhateverTheScreen) {
  Runtime rt;
  Renderer* screen = rt.AddSystem<Renderer>(1920, 1080);
  Canvas* canvas = MakeCanvas();
  RectTransform* rtText =
      MakeRect(&canvas->transform(), "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100});
  auto* text = rtText->gameObject().AddComponent<UIText>();
  text->fontSize = 40;
  text->text = "Hello";
  float one = text->preferredWidth();
  EXPECT_GT(one, 40);
  text->text = "Hello Hello";
  // More than double, because the space between the words has a width too.
  EXPECT_GT(text->preferredWidth(), 2 * one);
  text->text = "Hello";
  text->fontSize = 80;
  EXPECT_NEAR(text->preferredWidth(), 2 * one, one * 0.08f);
  text->fontSize = 40;
  screen->Resize(800, 450);
  // The canvas scale falls to 800/1920 here, yet the width must not change: layout code compares
  // it with sizes in canvas units.
  EXPECT_FLOAT_EQ(text->preferredWidth(), one);
  text->text = "";
  EXPECT_EQ(text->preferredWidth(), 0);
  text->text = "Привет, мир";
  EXPECT_GT(text->preferredWidth(), one);
  text->wrap = true;
  text->text = "a long line that needs to wrap in three hundred units";
  // The rectangle is 300 units wide, so the wrapped text has to be taller than two lines' worth of
  // the font size.
  EXPECT_GT(text->preferredHeight(), 2 * 40);
}

TEST(UIText, DrawsInsideItsRectangleByAlignment) {
  DrawFixture f(400, 200);
  Canvas* canvas = MakeCanvas();
  canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
  RectTransform* r = MakeRect(&canvas->transform(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100});
  auto* text = r->gameObject().AddComponent<UIText>();
  text->text = "Hola";
  text->fontSize = 40;
  struct Case {
    TextAnchor align;
    int minX, maxX;  // where the ink must be
  };
  for (Case c : {Case{TextAnchor::MiddleLeft, 50, 50 + 120}, Case{TextAnchor::MiddleRight, 350 - 120, 350},
                 Case{TextAnchor::MiddleCenter, 200 - 60, 200 + 60}}) {
    text->alignment = c.align;
    Image frame = f.Frame();
    // lo and hi start beyond opposite ends of the frame, so a blank frame would pass both range
    // checks below. The ink count is what catches text that was not drawn.
    int lo = 400, hi = -1, ink = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x)
        if (frame.GetPixel(x, y).r > 128) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
          ++ink;
        }
    EXPECT_GT(ink, 100);
    EXPECT_GE(lo, c.minX) << static_cast<int>(c.align);
    EXPECT_LE(hi, c.maxX) << static_cast<int>(c.align);
  }
}

// --- pointer events -------------------------------------------------------------------

namespace {

// Records what a joystick-like control receives.
class PadProbe : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerMoveHandler {
 public:
  // One log for all pointers, in order of arrival. Each entry ends with the pointer id, so a stray
  // event from another finger shows up in the comparison.
  std::vector<std::string> events;
  Vec2 lastDelta{};
  void OnPointerDown(const PointerEventData& e) override { events.push_back("down" + std::to_string(e.pointerId)); }
  void OnPointerUp(const PointerEventData& e) override { events.push_back("up" + std::to_string(e.pointerId)); }
  void OnPointerMove(const PointerEventData& e) override {
    events.push_back(std::string(e.pressed ? "drag" : "hover") + std::to_string(e.pointerId));
    lastDelta = e.delta;
  }
};

// The click listeners capture this, so a scene has to stay where it was built: a copy's buttons
// would still count in the original.
struct ButtonScene {
  Runtime rt;
  UIEventSystem* events;
  Canvas* canvas;
  UIButton* a;
  UIButton* b;
  int clicksA = 0, clicksB = 0;

  ButtonScene() {
    rt.AddSystem<Renderer>(400, 200);
    events = rt.AddSystem<UIEventSystem>();
    canvas = MakeCanvas();
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    a = MakeImage(&canvas->transform(), "A", {-100, 0}, {100, 60})->gameObject().AddComponent<UIButton>();
    b = MakeImage(&canvas->transform(), "B", {100, 0}, {100, 60})->gameObject().AddComponent<UIButton>();
    a->onClick.AddListener([this] { ++clicksA; });
    b->onClick.AddListener([this] { ++clicksB; });
  }
  // Screen points: A is centred on (100, 100), B on (300, 100).
  void Tap(Vec2 p, int id = kMousePointerId) {
    // Press and release both arrive before a single frame runs, so a tap shorter than a frame must
    // still count as a click.
    events->InjectDown(p, id);
    events->InjectUp(p, id);
    rt.Frame();
  }
};

}  // namespace

TEST(UIButton, ClickNeedsDownAndUpOverTheSameButton) {
  ButtonScene s;
  s.Tap({100, 100});
  EXPECT_EQ(s.clicksA, 1);
  EXPECT_EQ(s.clicksB, 0);

  s.events->InjectDown({100, 100});
  // Pressed state and tint are read only after a frame has handled the injected press.
  s.rt.Frame();
  EXPECT_TRUE(s.a->isPressed());
  EXPECT_EQ(s.a->GetComponent<UIImage>()->stateTint(), s.a->pressedColor);
  s.events->InjectMove({300, 100});
  s.events->InjectUp({300, 100});  // slid off onto B
  s.rt.Frame();
  EXPECT_FALSE(s.a->isPressed());
  EXPECT_EQ(s.clicksA, 1);
  EXPECT_EQ(s.clicksB, 0) << "B never got the down";

  s.Tap({200, 100});  // between the buttons
  EXPECT_EQ(s.clicksA + s.clicksB, 1);

  s.a->interactable = false;
  s.Tap({100, 100});
  EXPECT_EQ(s.clicksA, 1);
  s.rt.Frame();
  EXPECT_EQ(s.a->GetComponent<UIImage>()->stateTint(), s.a->disabledColor);
  // Made interactable again so that being inactive is the only thing left to stop the next tap.
  s.a->interactable = true;
  s.a->gameObject().SetActive(false);
  s.Tap({100, 100});
  EXPECT_EQ(s.clicksA, 1) << "a hidden button takes no taps";
}

TEST(UIButton, GroupsAndCoveringGraphicsDecideWhoGetsTheTap) {
  ButtonScene s;
  auto* group = s.canvas->gameObject().AddComponent<CanvasGroup>();
  group->interactable = false;
  s.Tap({100, 100});
  EXPECT_EQ(s.clicksA, 0) << "a non-interactable group disables its buttons";
  // Restored so that the cover alone explains why the next tap fails.
  group->interactable = true;

  // A panel drawn over A blocks it; once it stops blocking raycasts, taps pass.
  UIImage* cover = MakeImage(&s.canvas->transform(), "Cover", {-100, 0}, {200, 200}, {0, 0, 0, 0.5f});
  s.Tap({100, 100});
  EXPECT_EQ(s.clicksA, 0);
  // Raycast gives the topmost graphic under the point, here the cover, even though it has no
  // handler of its own.
  EXPECT_EQ(s.events->Raycast({100, 100}), cover);
  cover->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
  s.Tap({100, 100});
  EXPECT_EQ(s.clicksA, 1);
  // Swaps which switch is off: the group blocks again, but the graphic itself opts out. Either one
  // alone has to let the tap through to A.
  cover->raycastTarget = false;
  cover->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  s.Tap({100, 100});
  EXPECT_EQ(s.clicksA, 2);

  // The label of a button hits the button behind it (handlers are found up the chain).
  RectTransform* label = MakeRect(&s.b->transform(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  // The text fills B and is hit first, so the click only arrives if the search climbs from the
  // label to its parent.
  label->gameObject().AddComponent<UIText>()->text = "Play";
  s.Tap({300, 100});
  EXPECT_EQ(s.clicksB, 1);
}

TEST(UIEventSystem, TouchesAreIndependentAndMovesFollowThePress) {
  ButtonScene s;
  // The probe shares A's object with the button, and both have to receive the same pointer's
  // events.
  auto* pad = s.a->gameObject().AddComponent<PadProbe>();
  s.events->InjectDown({100, 100}, 0);  // finger 0 on A (the pad)
  s.events->InjectDown({300, 100}, 1);  // finger 1 on B
  s.rt.Frame();
  EXPECT_TRUE(s.a->isPressed());
  EXPECT_TRUE(s.b->isPressed());
  s.events->InjectMove({360, 20}, 0);  // finger 0 drags far outside A: still A's
  s.events->InjectUp({300, 100}, 1);
  s.rt.Frame();
  EXPECT_EQ(s.clicksB, 1);
  EXPECT_EQ(s.clicksA, 0);
  EXPECT_TRUE(s.a->isPressed());
  // The move is measured from where finger 0 went down: (360, 20) - (100, 100) = (260, -80).
  // Finger 1's release in the same frame must not disturb it.
  EXPECT_EQ(pad->lastDelta, (Vec2{260, -80}));
  s.events->InjectUp({360, 20}, 0);
  s.rt.Frame();
  EXPECT_EQ(s.clicksA, 0) << "released away from A";
  EXPECT_FALSE(s.events->IsPressed(0));

  s.events->InjectMove({110, 100});  // the mouse hovering
  s.events->InjectMove({300, 100});  // hovering B: not the pad's
  s.rt.Frame();
  // Finger 1 leaves no entry and neither does the mouse over B. The mouse's pointer id is -1,
  // hence "hover-1".
  const std::vector<std::string> expected{"down0", "drag0", "up0", "hover-1"};
  EXPECT_EQ(pad->events, expected);
}
