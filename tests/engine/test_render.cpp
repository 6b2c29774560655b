// Drawing: lines, sprites (order, flip, hide), masks, images, text, camera
// follow and shake, particles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw_device.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "render_test_util.h"

using namespace engine;
using namespace quolt_test;

// --- LineRenderer ---------------------------------------------------------------

TEST(LineRenderer, SettingPointsNeverChangesThePointCount) {
  // The count is fixed once, at 11, and each later call is checked against it. SetPositions
  // returns how many points it stored, the smaller of what it was given and the count, so 20 given
  // points store 11 and an empty list stores none.
  Runtime rt;
  auto* line = GameObject::Create("Leg")->AddComponent<LineRenderer>();
  line->SetPositionCount(11);
  struct Case {
    int given;
    int expectSet;
  };
  for (Case c : {Case{5, 5}, Case{11, 11}, Case{20, 11}, Case{0, 0}}) {
    std::vector<Vec3> pts;
    // Point i gets x = i + 1, so no stored x equals zero and a slot that was not written can be
    // told from a written one.
    for (int i = 0; i < c.given; ++i) pts.push_back({static_cast<float>(i + 1), 2, 0});
    EXPECT_EQ(line->SetPositions(pts), c.expectSet) << c.given;
    EXPECT_EQ(line->positionCount(), 11) << "after setting " << c.given << " points";
  }
  // Index 10 holds 10 + 1. The empty set that came last in the loop must leave the earlier points
  // in place, or this would no longer read 11.
  EXPECT_EQ(line->GetPosition(10).x, 11.0f);  // from the 20-point set

  LogCapture log;
  // With 11 points the valid indices run from 0 to 10, so 11 is just past the end and -1 just
  // before the start. Both writes are dropped without growing the line, and the two of them
  // together log a single error.
  line->SetPosition(11, {9, 9, 0});
  line->SetPosition(-1, {9, 9, 0});
  EXPECT_EQ(line->positionCount(), 11);
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one error line per renderer, not one per call";

  line->SetPositionCount(0);  // legs hidden: no points, nothing drawn
  line->SetPosition(0, {1, 1, 0});
  EXPECT_EQ(line->positionCount(), 0);
}

TEST(LineRenderer, TranslucentStripBlendsOnceAtJoinsAndHasRoundCaps) {
  // Half-transparent red makes overlaps visible. One blend over a background without red gives
  // about 128, while a second blend on the same pixel would give about 191, so comparing every
  // probe with a pixel in the middle of a straight run finds geometry drawn twice.
  DrawFixture f;
  auto* line = GameObject::Create("Wave")->AddComponent<LineRenderer>();
  // A square wave: 90° joins both ways.
  const std::vector<Vec2> pts{{20, 50}, {60, 50}, {60, 150}, {110, 150}, {110, 50}, {170, 50}};
  line->SetPositionCount(static_cast<int>(pts.size()));
  for (size_t i = 0; i < pts.size(); ++i) line->SetPosition(static_cast<int>(i), {pts[i].x, pts[i].y, 0});
  // A width of 16 puts the edges 8 pixels either side of the path. The first cap therefore reaches
  // x = 20 - 8 = 12 and the last one x = 170 + 8 = 178, which the cap probes below rely on.
  line->widthMultiplier = 16;
  line->SetColor({1, 0, 0, 0.5f});
  Image img = f.Frame();

  const Rgba8 once = DrawFixture::At(img, 40, 50);
  EXPECT_NEAR(once.r, 128, 3) << ToString(once);
  // Joins (and points just inside their corners) blend exactly once too.
  const std::vector<Vec2> probes{{60, 50},  {60, 150}, {110, 150}, {110, 50}, {66, 44},  {54, 56},
                                 {66, 156}, {54, 144}, {104, 156}, {116, 44}, {85, 150}, {60, 100}};
  // At the join (60,50), the probe (66,44) is about 8.5 from the corner point, beyond the half
  // width of 8, so the outer corner must be filled to its tip and not merely rounded. The probe
  // (54,56) lies where the two straight pieces overlap, and would be blended twice if each piece
  // were drawn on its own.
  for (Vec2 p : probes) {
    Rgba8 c = DrawFixture::At(img, p.x, p.y);
    EXPECT_TRUE(Near(c, once, 2)) << "at (" << p.x << "," << p.y << "): " << ToString(c) << " vs " << ToString(once);
  }
  // Round caps: inside the half disc beyond the end, nothing beyond it.
  EXPECT_TRUE(Near(DrawFixture::At(img, 14, 50), once, 2));
  EXPECT_TRUE(Near(DrawFixture::At(img, 176, 51), once, 2));
  EXPECT_EQ(DrawFixture::At(img, 9, 50).r, 0);
  // The point (12,56) is 8 left of and 6 off the line's end, which is 10 away in all and so
  // outside the half disc of radius 8.
  EXPECT_EQ(DrawFixture::At(img, 12, 56).r, 0) << "a square cap would reach this corner";
}

TEST(LineRenderer, LocalSpaceFollowsTheObjectAndWidthMultiplierScales) {
  DrawFixture f;
  GameObject* go = GameObject::Create("Figure");
  go->transform().SetPosition({100, 100, 0});
  auto* line = go->AddComponent<LineRenderer>();
  // The points run 30 to either side of the object's own origin. They are set once and not touched
  // again, so the second frame shows that position and width are read when drawing, not when the
  // points are set.
  line->useWorldSpace = false;
  line->SetPositionCount(2);
  line->SetPositions({{-30, 0, 0}, {30, 0, 0}});
  line->widthMultiplier = 4;
  line->SetColor(Color::White());
  Image img = f.Frame();
  EXPECT_EQ(DrawFixture::At(img, 100, 100).r, 255);
  EXPECT_EQ(DrawFixture::At(img, 100, 106).r, 0);
  line->widthMultiplier = 20;
  // The line now lies at y = 60 with a half width of 10, so y = 67 is covered and the old place at
  // y = 100 is empty. In the first frame the half width was 2, which left a probe 6 away from the
  // line dark.
  go->transform().SetPosition({100, 60, 0});
  img = f.Frame();
  EXPECT_EQ(DrawFixture::At(img, 100, 100).r, 0);
  EXPECT_EQ(DrawFixture::At(img, 100, 67).r, 255);
}

// Every corner of a stroke takes its own point's colour, solid inside and
// faded out at the edge, however the colours before it went; a cap sweeps a
// half turn, a dot a whole one, with the same number of segments.
TEST(LineRenderer, StrokeCornersTakeTheirOwnColourAndCapsTheirOwnTurn) {
  const Color a{1, 0, 0, 1}, b{0, 0.5f, 1, 0.8f}, c{0.2f, 0.9f, 0.3f, 0.6f};
  struct Case {
    std::vector<Color> colours;
  } cases[] = {{{a, b, c, a, b, c}}, {{a, b, a, b}}, {{a, a, b, c, c, a}}, {{c, b, a, c, b, a}}};
  for (const Case& cs : cases) {
    std::vector<StrokePoint> pts;
    for (size_t i = 0; i < cs.colours.size(); ++i)
      pts.push_back({{10.0f + 12.0f * static_cast<float>(i), 20.0f + 5.0f * static_cast<float>(i % 2)}, 3, cs.colours[i]});
    DrawList list;
    StrokePolyline(list, pts, 4);
    // The stroke puts four corners per point at the front of the list, in point order, and the cap
    // vertices after them. Hence the size is checked as a minimum, and point i is read at i * 4 to
    // i * 4 + 3.
    ASSERT_GE(list.vertices().size(), pts.size() * 4);
    for (size_t i = 0; i < pts.size(); ++i) {
      const Color k = cs.colours[i];
      const Rgba8 solid = Rgba8::From(k), faded = Rgba8::From({k.r, k.g, k.b, 0});
      const Rgba8 got[4] = {list.vertices()[i * 4].color, list.vertices()[i * 4 + 1].color,
                            list.vertices()[i * 4 + 2].color, list.vertices()[i * 4 + 3].color};
      // The corners go across the stroke from one outer edge to the other, with the two solid ones
      // in the middle. The faded colour is built from the point's own red, green and blue with
      // zero alpha, so the edge changes in opacity and not in hue.
      const Rgba8 want[4] = {faded, solid, solid, faded};
      for (int j = 0; j < 4; ++j)
        EXPECT_TRUE(got[j].r == want[j].r && got[j].g == want[j].g && got[j].b == want[j].b && got[j].a == want[j].a)
            << "point " << i << " corner " << j << ": " << ToString(got[j]) << " alpha " << int{got[j].a};
    }
  }
  // Caps of 4 segments on a line, then a dot of 4 (a whole turn in 8).
  DrawList list;
  StrokePolyline(list, {{{10, 10}, 4, a}, {{30, 10}, 4, a}}, 4);
  // The list keeps growing as strokes are added, so the place where each stroke begins has to be
  // noted before it is appended.
  const size_t dotStart = list.vertices().size();
  StrokePolyline(list, {{{50, 50}, 4, a}}, 4);
  // This must be a reference to the list's own vertices and not a copy, because another line is
  // appended further down and its vertices are read through the same name.
  const auto& v = list.vertices();
  // A dot is one centre vertex followed by two vertices for each rim step. A cap count of 4 means
  // 4 segments to a half turn, so a full turn has 8 segments and 9 rim steps, the last one closing
  // on the first: 1 + 2 * 9 = 19.
  ASSERT_EQ(v.size(), dotStart + 1 + 2 * 9);
  const Vec2 centre = v[dotStart].position;
  // Takes the first of the two vertices at rim step k, relative to the centre. Step 2 of 8, for
  // example, is a quarter turn and should come out as (0, r).
  auto ring = [&](int k) { return v[dotStart + 1 + 2 * static_cast<size_t>(k)].position - centre; };
  const float r = ring(0).magnitude();
  EXPECT_GT(r, 0.5f);
  for (int k = 0; k <= 8; ++k) {
    const float turn = 2 * kPi * static_cast<float>(k) / 8;
    EXPECT_NEAR(ring(k).x, r * std::cos(turn), 1e-4f) << k;
    EXPECT_NEAR(ring(k).y, r * std::sin(turn), 1e-4f) << k;
  }
  // Then a line's cap in 8 segments: half a turn, from one side to the other.
  const size_t lineStart = v.size();
  StrokePolyline(list, {{{10, 10}, 4, a}, {{30, 10}, 4, a}}, 8);
  const size_t capStart = lineStart + 2 * 4;
  const Vec2 capCentre = v[capStart].position;
  const Vec2 first = v[capStart + 1].position - capCentre, last = v[capStart + 1 + 2 * 8].position - capCentre;
  // The two ends of a half turn lie opposite each other, so their offsets from the centre cancel.
  // Had the cap swept a whole turn, both would be the same point and the sum would be twice the
  // radius.
  EXPECT_NEAR(first.x + last.x, 0, 1e-4f);
  EXPECT_NEAR(first.y + last.y, 0, 1e-4f);
  EXPECT_GT(first.magnitude(), 0.5f);
}

// --- Renderer: what it finds in the scenes ---------------------------------------

namespace {

// Makes one change the next time a frame is prepared for drawing.
class ChangeWhenDrawn : public Behaviour {
 public:
  std::function<void()> next;
  void OnPrepareDraw() override {
    if (!next) return;
    // The change is taken out and the member cleared before it runs. This way it happens once, and
    // a change that sets a new one neither destroys the function being executed nor loses what it
    // has just set. The explicit null is needed because a moved-from std::function is left in an
    // unspecified state.
    auto change = std::move(next);
    next = nullptr;
    change();
  }
};

// The first difference between two frames' lists, or "".
std::string Difference(const Renderer& a, const Renderer& b) {
  // Sizes are compared before contents, which keeps the loops inside both lists. Values are
  // compared exactly, since both renderers are meant to compute the same picture from the same
  // objects.
  const DrawList &x = a.lastFrame(), &y = b.lastFrame();
  if (x.vertices().size() != y.vertices().size()) return "vertex count";
  for (size_t i = 0; i < x.vertices().size(); ++i) {
    const Vertex &p = x.vertices()[i], &q = y.vertices()[i];
    if (!(p.position == q.position) || !(p.uv == q.uv) || p.color.r != q.color.r || p.color.g != q.color.g ||
        p.color.b != q.color.b || p.color.a != q.color.a)
      return "vertex " + std::to_string(i);
  }
  if (x.indices() != y.indices()) return "indices";
  if (x.batches().size() != y.batches().size()) return "batch count";
  for (size_t i = 0; i < x.batches().size(); ++i)
    if (x.batches()[i].texture != y.batches()[i].texture || x.batches()[i].firstIndex != y.batches()[i].firstIndex)
      return "batch " + std::to_string(i);
  // The counts can differ even where the geometry agrees, for instance when an object that adds no
  // vertices is counted by one renderer and not by the other.
  const RenderStats &s = a.stats(), &t = b.stats();
  if (s.drawables != t.drawables || s.masks != t.masks || s.canvases != t.canvases || s.uiGraphics != t.uiGraphics)
    return "counts";
  return "";
}

}  // namespace

// A renderer that has drawn before draws what a new one finds, after each
// kind of change to the objects, made between frames or while the frame is
// prepared, both at once and after the frame has ended.
TEST(Renderer, DrawsWhatANewRendererFindsAfterEveryChange) {
  // One renderer is kept through all the changes, so whatever it remembers about the scene can go
  // stale. A new renderer with no memory is made for each comparison and serves as the reference.
  Runtime rt;
  Renderer* kept = rt.AddSystem<Renderer>(200, 200);
  kept->drawEveryFrame = false;
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->tag = "MainCamera";
  camObject->transform().SetPosition({100, 100, -10});
  camObject->AddComponent<Camera>()->orthographicSize = 100;
  const SpriteRef sprite = SolidSprite(8);
  auto renderer = [](GameObject* go) { return go->GetComponent<SpriteRenderer>(); };
  GameObject* a = SpriteAt("A", sprite, {20, 20, 0}, {1, 0, 0, 1}, 1);
  GameObject* parent = GameObject::Create("Parent");
  GameObject* b = SpriteAt("B", sprite, {40, 40, 0}, {0, 1, 0, 1}, 2);
  b->transform().SetParent(&parent->transform());
  GameObject* c = SpriteAt("C", sprite, {60, 60, 0}, {0, 0, 1, 1}, 0);
  // An inactive object to serve as a parent: moving B under it must hide B although B itself is
  // still switched on.
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  // Two canvases, each a root for now; the second is moved under the first.
  auto canvasWith = [](const char* name, CanvasRenderMode mode, Vec2 at) {
    GameObject* go = GameObject::Create(name);
    auto* cv = go->AddComponent<Canvas>();
    cv->renderMode = mode;
    GameObject* picture = GameObject::Create("Picture", &go->transform());
    auto* r = picture->AddComponent<RectTransform>();
    r->anchoredPosition = at;
    r->sizeDelta = {10, 10};
    picture->AddComponent<UIImage>()->color = {1, 1, 0, 1};
    return cv;
  };
  Canvas* first = canvasWith("First", CanvasRenderMode::ScreenSpaceOverlay, {-30, 0});
  Canvas* second = canvasWith("Second", CanvasRenderMode::ScreenSpaceOverlay, {30, 0});
  auto* hook = GameObject::Create("Hook")->AddComponent<ChangeWhenDrawn>();
  // Registering the hook makes its OnPrepareDraw run while a frame is being prepared, which is how
  // the "while prepared" steps change the scene in the middle of a draw.
  rt.AddDrawPreparation(hook);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other, so their order matters. A's order of 3 ties with D, made in the
  // second step, and B has to be moved about before its renderer is destroyed. Add a new step
  // where the objects it uses still exist.
  const Step steps[] = {
      {"nothing", [] {}},
      {"an object made", [&] { SpriteAt("D", sprite, {80, 80, 0}, {1, 1, 1, 1}, 3); }},
      {"a renderer added to an object", [&] { parent->AddComponent<SpriteRenderer>()->sprite = sprite; }},
      {"a renderer disabled", [&] { renderer(a)->SetEnabled(false); }},
      {"a renderer enabled", [&] { renderer(a)->SetEnabled(true); }},
      {"a parent turned off", [&] { parent->SetActive(false); }},
      {"a parent turned on", [&] { parent->SetActive(true); }},
      {"moved under an inactive object", [&] { b->transform().SetParent(&off->transform()); }},
      {"moved back", [&] { b->transform().SetParent(&parent->transform()); }},
      {"an order changed", [&] { renderer(a)->sortingOrder = 3; }},  // as D's: A first, made first
      {"an object destroyed", [&] { GameObject::Destroy(c); }},
      {"a renderer destroyed", [&] { GameObject::Destroy(renderer(parent)); }},
      {"an object destroyed later", [&] { GameObject::Destroy(SpriteAt("F", sprite, {10, 90, 0}, {1, 1, 1, 1}, 0), 0.001f); }},
      {"a renderer destroyed later", [&] { GameObject::Destroy(renderer(b), 0.001f); }},
      {"made while prepared",
       [&] { hook->next = [&] { SpriteAt("E", sprite, {90, 30, 0}, {1, 0, 1, 1}, 4); }; }},
      {"disabled while prepared", [&] { hook->next = [&] { renderer(a)->SetEnabled(false); }; }},
      {"enabled while prepared", [&] { hook->next = [&] { renderer(a)->SetEnabled(true); }; }},
      {"a canvas moved under another", [&] { second->transform().SetParent(&first->transform()); }},
      {"a canvas moved out again", [&] { second->transform().SetParent(nullptr); }},
      {"a canvas's mode changed", [&] { second->renderMode = CanvasRenderMode::ScreenSpaceCamera; }},
      {"a drawn canvas moved under another", [&] { second->transform().SetParent(&first->transform()); }},
      {"and out", [&] { second->transform().SetParent(nullptr); }},
      {"a canvas moved under it", [&] { first->transform().SetParent(&second->transform()); }},
      {"a canvas disabled", [&] { first->SetEnabled(false); }},
      {"moved to the lasting scene", [&] { GameObject::DontDestroyOnLoad(a); }},
  };
  // Draws once before the first change, so that the kept renderer already has a frame behind it
  // when the changes begin.
  kept->DrawFrame();
  for (const Step& step : steps) {
    step.change();
    // The first pass compares right after the change, before a frame has run. The second follows
    // rt.Frame(), by which time the destructions delayed by 0.001 s have come due, as a frame
    // lasts about 0.017 s.
    for (const char* when : {"at once", "after the frame"}) {
      // The kept renderer has to draw first. A change waiting in the hook then happens during its
      // own preparation, and the new renderer finds that change already made, so the two match
      // only if the kept one took it in within the same frame.
      kept->DrawFrame();
      Renderer fresh(200, 200);
      fresh.DrawFrame();
      EXPECT_EQ(Difference(*kept, fresh), "") << step.what << ", " << when;
      rt.Frame();
    }
  }
  // Two empty frames would also count as equal. A, D and E still have live sprite renderers at the
  // end, which proves that the comparisons had something to compare.
  EXPECT_GT(kept->stats().drawables, 2);
}

// --- SpriteRenderer ---------------------------------------------------------------

TEST(SpriteRenderer, SortingOrderThenCreationOrderDecideWhatIsOnTop) {
  DrawFixture f;
  auto sq = SolidSprite(40);
  // A covers x from 70 to 110 and B from 90 to 130. The probe at x = 100 is in the overlap and
  // shows which one is on top, while x = 80 belongs to A alone.
  auto* a = SpriteAt("A", sq, {90, 100, 0}, {1, 0, 0, 1}, 1)->GetComponent<SpriteRenderer>();
  auto* b = SpriteAt("B", sq, {110, 100, 0}, {0, 0, 1, 1}, 0)->GetComponent<SpriteRenderer>();
  Image img = f.Frame();
  EXPECT_EQ(DrawFixture::At(img, 100, 100).r, 255) << "higher order on top";
  b->sortingOrder = 1;
  img = f.Frame();
  EXPECT_EQ(DrawFixture::At(img, 100, 100).b, 255) << "same order: the later one on top";
  b->sortingLayer = -1;
  img = f.Frame();
  EXPECT_EQ(DrawFixture::At(img, 100, 100).r, 255) << "a lower layer goes under whatever its order";
  a->SetEnabled(false);
  img = f.Frame();
  EXPECT_EQ(DrawFixture::At(img, 80, 100).r, 0) << "a disabled renderer is hidden";
  EXPECT_EQ(DrawFixture::At(img, 100, 100).b, 255);
}

TEST(SpriteRenderer, FlipFlagAndNegativeScaleMirror) {
  DrawFixture f;
  // The left half of the picture is red and the right half blue, so the probes 10 pixels either
  // side of the centre show which way round it is drawn.
  auto img = std::make_shared<Image>(40, 20, Rgba8{255, 0, 0, 255});
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) img->SetPixel(x, y, {0, 0, 255, 255});
  GameObject* go = SpriteAt("Half", Sprite::Create(img, 1.0f), {100, 100, 0}, Color::White());
  auto* r = go->GetComponent<SpriteRenderer>();
  struct Case {
    bool flip;
    float scaleX;
    bool leftIsRed;
  };
  // The flag and a negative scale each mirror the sprite once, so using both cancels out and red
  // is back on the left. An implementation that treated them as one switch would fail the last
  // case.
  for (Case c : {Case{false, 1, true}, Case{true, 1, false}, Case{false, -1, false}, Case{true, -1, true}}) {
    r->flipX = c.flip;
    go->transform().SetLocalScale({c.scaleX, 1, 1});
    Image frame = f.Frame();
    Rgba8 left = DrawFixture::At(frame, 90, 100), right = DrawFixture::At(frame, 110, 100);
    EXPECT_EQ(left.r == 255, c.leftIsRed) << "flip " << c.flip << " scale " << c.scaleX;
    EXPECT_EQ(right.r == 255, !c.leftIsRed) << "flip " << c.flip << " scale " << c.scaleX;
  }
}

TEST(SpriteRenderer, TintMultipliesAndSlicedKeepsBorders) {
  DrawFixture f;
  // 30x30 image: a 10-pixel white frame around a black middle, sliced.
  auto img = std::make_shared<Image>(30, 30, Rgba8{255, 255, 255, 255});
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) img->SetPixel(x, y, {0, 0, 0, 255});
  auto s = Sprite::Create(img, RectInt{0, 0, 30, 30}, 1.0f, {0.5f, 0.5f}, SpriteBorder{10, 10, 10, 10});
  GameObject* go = SpriteAt("Panel", s, {100, 100, 0}, {1, 0.5f, 0, 1});
  auto* r = go->GetComponent<SpriteRenderer>();
  r->drawMode = SpriteDrawMode::Sliced;
  // The panel spans x from 40 to 160. With borders kept at 10 pixels, x = 45 is in the white frame
  // and x = 52 is already in the black middle. Plain stretching from 30 to 120 would widen the
  // border to 40 pixels and turn x = 52 white.
  r->SetSize({120, 60});
  Image frame = f.Frame();
  Rgba8 edge = DrawFixture::At(frame, 45, 100);  // 5 px in from the left edge
  EXPECT_EQ(edge.r, 255);
  EXPECT_NEAR(edge.g, 128, 1);
  EXPECT_EQ(DrawFixture::At(frame, 100, 100).r, 0) << "the middle stretches";
  EXPECT_EQ(DrawFixture::At(frame, 52, 100).r, 0) << "borders keep their 10 pixels";
  // A steady translucent tint looks the same on every frame, also once the
  // software renderer draws it from a copy with the tint baked in.
  go->GetComponent<SpriteRenderer>()->color = {0.2f, 1, 0.6f, 0.5f};
  std::vector<Rgba8> seen;
  // Several frames are drawn with nothing changed between them, so that a switch to another way of
  // drawing partway through shows up as a difference from the first frame.
  for (int i = 0; i < 4; ++i) seen.push_back(DrawFixture::At(f.Frame(), 45, 100));
  for (const Rgba8& c : seen) EXPECT_TRUE(Near(c, seen.front(), 1)) << int(c.r) << " " << int(c.g) << " " << int(c.b);
  const Rgba8 clear = DrawFixture::At(f.Frame(), 5, 5);  // background
  EXPECT_NEAR(seen.back().g, (255 + clear.g) / 2, 2) << "half the tint over the background";
}

TEST(SpriteRenderer, PictureReachingPastTheScreenShowsTheRightPart) {
  // A 400-pixel ramp (red = x * 255 / 399) centred on the screen's left edge,
  // stretched to 800 pixels: the screen shows its right half, and the
  // picture's pixel under screen x is 200 + x / 2. The same upside down.
  DrawFixture f;
  auto ramp = std::make_shared<Image>(400, 4);
  for (int x = 0; x < 400; ++x)
    for (int y = 0; y < 4; ++y) ramp->SetPixel(x, y, {static_cast<std::uint8_t>(x * 255 / 399), 0, 255, 255});
  GameObject* go = SpriteAt("Ramp", Sprite::Create(ramp, 1.0f), {0, 100, 0}, Color::White());
  // The vertical factor of 10 makes the 4-pixel-high ramp 40 pixels tall, so the probe row at y =
  // 100 runs well inside it.
  go->transform().SetLocalScale({2, 10, 1});
  for (bool flipped : {false, true}) {
    go->GetComponent<SpriteRenderer>()->flipX = flipped;
    const Image frame = f.Frame();
    for (int x : {0, 50, 120, 199}) {
      // At x = 120 the screen shows picture column 200 + 60 = 260, or 199 - 60 = 139 when
      // mirrored. The division drops half columns, which is harmless here: one column changes red
      // by only about 0.64, against a tolerance of 4.
      const int texel = flipped ? 199 - x / 2 : 200 + x / 2;
      EXPECT_NEAR(DrawFixture::At(frame, x + 0.5f, 100).r, texel * 255 / 399, 4) << "x " << x << " flipped " << flipped;
    }
  }
}

TEST(DrawDevice, PictureWhollyBesideTheScreenDoesNotSpoilItsBatch) {
  auto device = CreateOffscreenDevice(100, 100);
  ASSERT_TRUE(device);
  auto img = std::make_shared<Image>(8, 8, Rgba8{255, 0, 0, 255});
  DrawList list;
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Vec2 seen[4] = {{-50, 10}, {60, 10}, {60, 90}, {-50, 90}};      // reaches past the left edge
  const Vec2 beside[4] = {{300, 10}, {400, 10}, {400, 90}, {300, 90}};  // wholly beside the screen
  list.AddQuad(img, img.get(), seen, uv, {255, 255, 255, 255});
  list.AddQuad(img, img.get(), beside, uv, {255, 255, 255, 255});
  // The check only means something if both pictures share a batch. Were they split into two, the
  // one off the screen could not affect the other.
  ASSERT_EQ(list.batches().size(), 1u);
  device->Begin(Color::Black());
  device->Submit(list);
  device->End();
  Image out;
  ASSERT_TRUE(device->ReadPixels(out));
  EXPECT_EQ(out.GetPixel(30, 50).r, 255);
  // The visible picture ends at x = 60, so a pixel at x = 80 must keep the black background.
  // Colour here would mean that the neighbour had been pulled onto the screen.
  EXPECT_EQ(out.GetPixel(80, 50).r, 0);
}

TEST(DrawDevice, ShadedRectanglesLookShadedWithoutSeams) {
  // Two rectangles shaded top to bottom, meeting part-way through a pixel
  // row, then one shaded side to side: every pixel is within a step or two
  // of the straight blend, and no row or column is left unfilled.
  auto device = CreateOffscreenDevice(100, 100);
  ASSERT_TRUE(device);
  DrawList list;
  // Corners go round from the top left. Colour a lies on the first two for a top-to-bottom blend,
  // and on the first and last for a side-to-side one, so each blend runs along a single axis.
  auto rect = [&list](float x0, float y0, float x1, float y1, Rgba8 a, Rgba8 b, bool vertical) {
    const int base = list.BeginUntextured();
    list.AddVertex({x0, y0}, a);
    list.AddVertex({x1, y0}, vertical ? a : b);
    list.AddVertex({x1, y1}, b);
    list.AddVertex({x0, y1}, vertical ? b : a);
    list.AddQuadIndices(base);
  };
  // The blend counts from y = -20 and not from the top of the screen. Row 0, with its centre at
  // 0.5, should therefore have green 120 * 20.5 / 60.4, about 41, and a blend restarted at the
  // visible edge would give nearly 0.
  rect(0, -20, 50, 40.4f, {0, 0, 255, 255}, {0, 120, 255, 255}, true);  // reaches past the top
  rect(0, 40.4f, 50, 100, {0, 120, 255, 255}, {0, 240, 15, 255}, true);
  rect(50, 0, 100, 100, {250, 0, 0, 255}, {0, 0, 250, 255}, false);
  device->Begin(Color::Black());
  device->Submit(list);
  device->End();
  Image out;
  ASSERT_TRUE(device->ReadPixels(out));
  // The two rectangles meet at 40.4, inside row 40. That row's centre, 40.5, falls in the lower
  // one, so its green should be about 120. A row left unfilled would show the black background and
  // fail by far more than the tolerance of 3.
  for (int y = 0; y < 100; ++y) {
    const float yc = y + 0.5f;
    const float g = yc < 40.4f ? 120 * (yc + 20) / 60.4f : 120 + 120 * (yc - 40.4f) / 59.6f;
    EXPECT_NEAR(out.GetPixel(20, y).g, g, 3) << "row " << y;
  }
  for (int x = 50; x < 100; ++x)
    EXPECT_NEAR(out.GetPixel(x, 50).r, 250 * (1 - (x + 0.5f - 50) / 50), 3) << "column " << x;
}

// --- SpriteMask ---------------------------------------------------------------------

TEST(SpriteMask, LimitsMarkedSpritesToInsideOrOutside) {
  DrawFixture f;
  // The mask reaches from about x = 60 to 140 and the pupil from 100 to 160. That gives one probe
  // in both (125), one in the pupil alone (150) and one in the mask alone (70).
  auto circle = Sprite::Create(std::make_shared<Image>(shapes::Circle(84, ShapeStyle{})), 1.0f);  // r ≈ 40
  GameObject* eye = GameObject::Create("Eye");
  eye->transform().SetPosition({100, 100, 0});
  eye->AddComponent<SpriteMask>()->sprite = circle;
  GameObject* pupil = SpriteAt("Pupil", SolidSprite(60), {130, 100, 0}, {0, 1, 0, 1});
  auto* r = pupil->GetComponent<SpriteRenderer>();
  GameObject* free = SpriteAt("Free", SolidSprite(10), {20, 20, 0}, {1, 1, 1, 1});
  (void)free;

  r->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  Image img = f.Frame();
  EXPECT_EQ(DrawFixture::At(img, 125, 100).g, 255) << "inside both";
  EXPECT_EQ(DrawFixture::At(img, 150, 100).g, 0) << "outside the mask";
  EXPECT_EQ(DrawFixture::At(img, 70, 100).g, 0) << "the mask itself is not drawn";
  EXPECT_EQ(DrawFixture::At(img, 20, 20).r, 255) << "sprites without interaction are not masked";
  // A second frame with no change between; the rebuild count must stay at the one made for the
  // first frame.
  f.Frame();
  EXPECT_EQ(r->maskRebuilds(), 1) << "nothing moved: the cut image is reused";

  r->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
  img = f.Frame();
  EXPECT_EQ(DrawFixture::At(img, 125, 100).g, 0);
  EXPECT_EQ(DrawFixture::At(img, 150, 100).g, 255);

  // Moving the pupil inside the eye rebuilds and shows all of it.
  r->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  pupil->transform().SetPosition({100, 100, 0});
  pupil->transform().SetLocalScale({0.5f, 0.5f, 1});
  img = f.Frame();
  EXPECT_EQ(DrawFixture::At(img, 112, 112).g, 255);
  EXPECT_EQ(DrawFixture::At(img, 100, 100).g, 255);
  // Three rebuilds so far: the first cut, the change to the outside of the mask, and a single one
  // for going back inside while also moving and shrinking. Changes made between two frames cost
  // one rebuild together.
  EXPECT_EQ(r->maskRebuilds(), 3);
  const int cached = f.renderer->device()->stats().texturesCached;
  for (int i = 1; i <= 5; ++i) {  // a glancing pupil: rebuilt every frame
    pupil->transform().SetPosition({100.0f + i, 100, 0});
    f.Frame();
    // One upload is expected after each of the five frames, so this statistic covers the latest
    // frame and does not add up over the loop. The rebuilds do add up, from 3 to 8.
    EXPECT_EQ(f.renderer->device()->stats().textureUploads, 1);
  }
  EXPECT_EQ(r->maskRebuilds(), 8);
  EXPECT_EQ(f.renderer->device()->stats().texturesCached, cached) << "one texture refilled, not one per move";
  // Without any mask a VisibleInside sprite shows nothing.
  eye->SetActive(false);
  img = f.Frame();
  EXPECT_EQ(DrawFixture::At(img, 100, 100).g, 0);
}

// --- Images and text --------------------------------------------------------------

TEST(Images, ShapesAreAntiAliasedAndUnknownNamesGetOneWarning) {
  Image c = shapes::Circle(64);
  EXPECT_EQ(c.GetPixel(32, 32).a, 255);
  EXPECT_EQ(c.GetPixel(0, 0).a, 0);
  // Counts the half-transparent pixels along the middle row. It crosses the outline twice, so 2 to
  // 4 of them allow one or two soft pixels on each side; more would mean a blurred edge.
  int partial = 0;
  for (int x = 0; x < 64; ++x)
    if (int a = c.GetPixel(x, 32).a; a > 0 && a < 255) ++partial;
  EXPECT_GE(partial, 2) << "soft edges on both sides";
  EXPECT_LE(partial, 4);

  Image ring = shapes::Ring(64, 8);
  EXPECT_EQ(ring.GetPixel(32, 32).a, 0) << "a ring is hollow";
  EXPECT_EQ(ring.GetPixel(32, 7).a, 255);

  LogCapture log;
  auto missing = Images::Get("no_such_picture_here");
  auto again = Images::Get("no_such_picture_here");
  EXPECT_EQ(missing, Images::StandIn());
  EXPECT_EQ(again, missing);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(Images::Get("circle"), Images::Get("circle")) << "cached by name";
}

TEST(Images, MadeImagesAreSharedWhileHeldAndLetGoAfter) {
  int made = 0;
  auto make = [&made] {
    ++made;
    return Image(4, 4, {1, 2, 3, 255});
  };
  // A weak pointer watches the image without keeping it alive. Once the block ends and the only
  // strong pointer goes, it has expired unless the cache holds a strong one of its own.
  std::weak_ptr<Image> gone;
  {
    auto held = Images::GetOrCreate("test/held_while_used", make);
    EXPECT_EQ(Images::GetOrCreate("test/held_while_used", make), held) << "shared while held";
    EXPECT_TRUE(Images::Has("test/held_while_used"));
    gone = held;
  }
  EXPECT_TRUE(gone.expired()) << "the cache does not keep a made image alive";
  EXPECT_FALSE(Images::Has("test/held_while_used"));
  auto again = Images::GetOrCreate("test/held_while_used", make);
  EXPECT_EQ(made, 2) << "made again once let go";
  EXPECT_EQ(again->GetPixel(3, 3), (Rgba8{1, 2, 3, 255}));

  // A registered image stays; a named sprite keeps its image only while the sprite is held.
  std::weak_ptr<Image> registered;
  {
    // The local pointer ends with the block, so the image lives on only through the registration.
    // Remove drops that last owner, and also keeps the name from lingering for other tests.
    auto img = std::make_shared<Image>(2, 2);
    registered = img;
    Images::Register("test/registered_stays", img);
  }
  EXPECT_FALSE(registered.expired());
  Images::Remove("test/registered_stays");
  EXPECT_TRUE(registered.expired());

  std::weak_ptr<const Image> ofSprite;
  {
    auto sprite = Sprite::Named("ring", 100);
    EXPECT_EQ(Sprite::Named("ring", 100), sprite);
    ofSprite = sprite->image;
  }
  EXPECT_TRUE(ofSprite.expired()) << "nothing holds a named sprite's image once the sprite is gone";
}

TEST(Images, BlockwiseDistanceImagesMatchThePixelByPixelOnes) {
  // Edges cross blocks at every angle; outlines, gradients, softness and
  // sizes that are not whole blocks.
  ShapeStyle outlined = ShapeStyle::Outlined(Color{0.2f, 0.6f, 0.9f, 1}, Color{0, 0, 0, 0.8f}, 3);
  ShapeStyle graded;
  graded.verticalGradient = true;
  graded.fill = Color{1, 0.5f, 0, 0.9f};
  graded.fillBottom = Color{0.1f, 0.2f, 1, 1};
  ShapeStyle soft;
  soft.softness = 6;
  const std::vector<Vec2> star{{30, 2},  {38, 24}, {60, 26}, {42, 40}, {50, 62},
                               {30, 48}, {10, 62}, {18, 40}, {1, 26},  {22, 24}};
  struct Case {
    const char* name;
    int w, h;
    std::function<float(Vec2)> d;
    ShapeStyle st;
  };
  const Case cases[] = {
      {"circle", 77, 77,
       [](Vec2 p) {
         return shapes::CircleDistance(p, {38.5f, 38.5f}, 30);
       },
       ShapeStyle{}},
      {"outlined box", 101, 45,
       [](Vec2 p) {
         return shapes::RoundedBoxDistance(p, {50, 22}, {44, 18}, 9);
       },
       outlined},
      {"graded blobs", 130, 61,
       [](Vec2 p) {
         return std::min(shapes::CircleDistance(p, {30, 35}, 25),
                         shapes::RoundedBoxDistance(p, {80, 40}, {40, 12}, 10));
       },
       graded},
      {"soft ring", 64, 64,
       [](Vec2 p) {
         // Taking the absolute value and subtracting 5 turns the circle's edge at radius 22 into a
         // band from radius 17 to 27, with an outline on both sides.
         return std::fabs(shapes::CircleDistance(p, {32, 32}, 22)) - 5;
       },
       soft},
      {"star", 63, 63, [&star](Vec2 p) { return shapes::PolygonDistance(p, star); }, outlined},
  };
  for (const Case& c : cases) {
    const Image slow = shapes::FromDistance(c.w, c.h, c.d, c.st);
    const Image fast = shapes::FromExactDistance(c.w, c.h, c.d, c.st);
    // Differing pixels are counted and reported once per shape, so a mismatch gives one readable
    // line and not thousands. No tolerance is allowed: the quicker way must give the same bytes as
    // the slower one.
    int differ = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const Rgba8 a = slow.GetPixel(x, y), b = fast.GetPixel(x, y);
        if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differ;
      }
    EXPECT_EQ(differ, 0) << c.name;
  }
}

TEST(Images, PngRoundTripAndBadFiles) {
  Image img = shapes::Star(48, 5, 0.5f, 2);
  std::string path = OutputPath("star_roundtrip.png");
  ASSERT_TRUE(img.SavePNG(path));
  auto back = Image::Load(path);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width(), 48);
  // PNG is lossless, so the sampled pixels must come back exactly equal, alpha included. A step of
  // 5 checks 100 of the 2304 pixels.
  for (int y = 0; y < 48; y += 5)
    for (int x = 0; x < 48; x += 5) EXPECT_EQ(back->GetPixel(x, y), img.GetPixel(x, y));

  LogCapture log;
  const char junk[] = "not a picture";
  // The size includes the string's closing zero, 14 bytes in all. Undecodable data and an absent
  // file both give null and one logged error each, which makes the two counted below.
  EXPECT_EQ(Image::Decode(junk, sizeof junk), nullptr);
  EXPECT_EQ(Image::Load(OutputPath("does_not_exist.png")), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(Text, LatinAndCyrillicHaveGlyphsAndRender) {
  // Everything below depends on a usable font, so the test stops here and names the path it tried,
  // instead of failing later for each word.
  ASSERT_TRUE(Fonts::Available()) << "default font: " << Fonts::DefaultPath();
  for (const char* word : {"Hola", "Hello", "Привет", "¡Ñandú!"}) {
    EXPECT_TRUE(Fonts::HasGlyphs(word)) << word;
    auto img = RasterizeText(word, 32, TextAlignment::Left);
    ASSERT_TRUE(img && !img->empty()) << word;
    int ink = 0;
    // Counts pixels that are more than half opaque. The threshold of 60 tells drawn letters from
    // an image that has a size but is blank.
    for (int i = 0; i < img->width() * img->height(); ++i) ink += img->data()[i].a > 128;
    EXPECT_GT(ink, 60) << word;
  }
  EXPECT_GT(MeasureText("Hello world", 32).width, MeasureText("Hello", 32).width);
  // The third argument is the width to wrap at. The text must break into several lines, and the
  // widest of them must still fit in 100.
  TextMetrics wrapped = MeasureText("one two three four", 32, 100);
  EXPECT_GT(wrapped.lines, 1);
  EXPECT_LE(wrapped.width, 100);
}

TEST(TextMesh, SizeFollowsFontSizeAndDrawsAtItsAnchor) {
  DrawFixture f;
  GameObject* go = GameObject::Create("Label");
  go->transform().SetPosition({100, 100, 0});
  auto* tm = go->AddComponent<TextMesh>();
  tm->text = "MMM";
  tm->fontSize = 30;
  tm->anchor = TextAnchor::LowerLeft;
  Vec2 s = tm->size();
  tm->fontSize = 60;
  EXPECT_NEAR(tm->size().x, s.x * 2, s.x * 0.1f);
  tm->fontSize = 30;
  Image img = f.Frame();
  // Bright pixels are counted on either side of x = 100, where the object stands. A centred anchor
  // would put about half of them on the left.
  int left = 0, right = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.GetPixel(x, y).r > 128) (x < 100 ? left : right)++;
  EXPECT_EQ(left, 0) << "lower-left anchor: the text starts at the object";
  EXPECT_GT(right, 100);
}

// --- Camera -------------------------------------------------------------------------

namespace {
// Moves its object during Update. A camera found at the new place in the same frame must have read
// the target after Update ran, since following earlier would leave it one frame behind.
class MoveInUpdate : public Behaviour {
 public:
  Vec3 to{};
  bool go = false;

 protected:
  void Update() override {
    if (go) transform().SetPosition(to);
  }
};
}  // namespace

TEST(FollowCamera, DampedApproachWithoutOvershootAndSameFrameFollow) {
  Runtime rt;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->AddComponent<Camera>();
  auto* follow = cam->AddComponent<FollowCamera>();
  GameObject* target = GameObject::Create("Figure");
  target->transform().SetPosition({10, 0, 0});
  follow->SetTarget(target);
  follow->damping = {0.5f, 0.5f};
  cam->transform().SetPosition({0, 0, -10});

  std::vector<float> xs;
  for (int i = 0; i < 180; ++i) {
    rt.Frame();
    xs.push_back(cam->transform().position().x);
  }
  for (size_t i = 1; i < xs.size(); ++i) {
    EXPECT_GE(xs[i], xs[i - 1]);
    EXPECT_LE(xs[i], 10.0f);
  }
  // A critically damped approach leaves (1 + 2t/T)e^(-2t/T) of the way: 40.6 % after T.
  EXPECT_NEAR(xs[29], 10 * (1 - 3 * std::exp(-2.0f)), 0.25f);
  // This is one second in, twice the damping time: 5e^-4, about 9 % of the way, is left, so the
  // camera should be near x = 9.08. The earlier sample, after 30 frames, should be near 5.94.
  EXPECT_NEAR(xs[59], 10 * (1 - 5 * std::exp(-4.0f)), 0.25f);
  EXPECT_NEAR(xs.back(), 10, 0.01f);
  EXPECT_EQ(cam->transform().position().z, -10) << "z is kept";

  // Without damping the camera is on a target moved in Update of the same frame.
  follow->damping = {0, 0};
  auto* mover = target->AddComponent<MoveInUpdate>();
  mover->to = {-4, 3, 0};
  mover->go = true;
  rt.Frame();
  EXPECT_EQ(cam->transform().position().x, -4);
  EXPECT_EQ(cam->transform().position().y, 3);

  GameObject::Destroy(target);
  rt.Frame();
  rt.Frame();  // a lost target leaves the camera where it is
  EXPECT_EQ(cam->transform().position().x, -4);
}

TEST(CameraShake, ImpulseShakesTheViewBrieflyButNotTheTransform) {
  DrawFixture f;
  auto* source = GameObject::Create("Figure")->AddComponent<CameraShakeSource>();
  source->duration = 0.3f;
  const Vec3 before = f.camera->transform().position();
  source->GenerateImpulse({0.4f, 0.4f, 0.4f});
  EXPECT_EQ(source->impulseCount(), 1);
  float maxShake = 0;
  // The offset may pass through zero in any single frame, so the largest value over 15 frames is
  // taken. The shake lasts 0.3 s, or 18 frames, and the 10 frames after this loop carry it past
  // its end.
  for (int i = 0; i < 15; ++i) {
    f.rt.Frame();
    maxShake = std::max(maxShake, f.camera->shakeOffset().magnitude());
  }
  EXPECT_GT(maxShake, 0.01f);
  EXPECT_EQ(f.camera->transform().position(), before);
  for (int i = 0; i < 10; ++i) f.rt.Frame();
  EXPECT_EQ(f.camera->shakeOffset().magnitude(), 0);
  EXPECT_EQ(f.camera->activeImpulses(), 0);

  f.camera->gameObject().SetActive(false);
  source->GenerateImpulse({1, 1, 1});  // no camera: nothing to shake, no harm
  EXPECT_EQ(source->impulseCount(), 2);
}

TEST(CameraShake, TheShakenViewStaysInsideTheViewLimits) {
  // The view (200x200 world units here) stands at the limits' left and bottom
  // edges, in their middle, and past their right edge (placed there on purpose).
  struct Case {
    Vec2 centre;
    const char* where;
  };
  for (Case c : {Case{{100, 100}, "left and bottom edges"}, Case{{150, 150}, "middle"},
                 Case{{230, 150}, "past the right edge"}}) {
    DrawFixture f;
    f.camera->SetViewLimits({0, 0}, {300, 300});
    f.camera->transform().SetPosition({c.centre.x, c.centre.y, -10});
    auto* source = GameObject::Create("Figure")->AddComponent<CameraShakeSource>();
    source->GenerateImpulse({80, 80, 0});  // a shake far bigger than the room left
    float moved = 0;
    for (int i = 0; i < 18; ++i) {
      f.rt.Frame();
      const Bounds2 v = f.camera->ViewBounds(200, 200);
      // A view already outside the limits is allowed to stay where it was put but not to go
      // further out. Centred at x = 230 it spans 130 to 330, so its right bound is 330 there and
      // not 300.
      EXPECT_GE(v.min.x, std::min(0.0f, c.centre.x - 100) - 1e-3f) << c.where << " frame " << i;
      EXPECT_GE(v.min.y, -1e-3f) << c.where << " frame " << i;
      EXPECT_LE(v.max.x, std::max(300.0f, c.centre.x + 100) + 1e-3f) << c.where << " frame " << i;
      EXPECT_LE(v.max.y, 300.0f + 1e-3f) << c.where << " frame " << i;
      // Adding 100, half the view's size, to its lower corner gives the shaken centre. The
      // distance from the placed centre shows that the limits trim the shake without suppressing
      // it.
      moved = std::max(moved, std::fabs(v.min.x + 100 - c.centre.x) + std::fabs(v.min.y + 100 - c.centre.y));
    }
    EXPECT_GT(moved, 1.0f) << c.where << ": the view still shakes where there is room";
  }
}

TEST(Camera, MainPrefersTheTaggedCameraAndConvertsPoints) {
  Runtime rt;
  // The renderer supplies the 400 by 200 screen that the point conversions at the end are measured
  // against.
  rt.AddSystem<Renderer>(400, 200);
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), other->GetComponent<Camera>());
  GameObject* mainGo = GameObject::Create("Main");
  mainGo->tag = "MainCamera";
  auto* cam = mainGo->AddComponent<Camera>();
  cam->orthographicSize = 5;
  mainGo->transform().SetPosition({3, 1, -10});
  EXPECT_EQ(Camera::main(), cam);
  // Disabled cameras and cameras on inactive objects are passed over.
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), other->GetComponent<Camera>());
  other->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  other->SetActive(true);
  cam->SetEnabled(true);
  EXPECT_EQ(Camera::main(), cam);
  Vec2 s = cam->WorldToScreenPoint({3, 1, 0});
  EXPECT_FLOAT_EQ(s.x, 200);
  EXPECT_FLOAT_EQ(s.y, 100);
  // A size of 5 is half the view's height, so 200 pixels show 10 units and one unit is 20 pixels.
  // The screen's corner at (400, 0) is therefore 10 units right of and 5 above the camera, as
  // screen y runs downwards.
  Vec3 w = cam->ScreenToWorldPoint({400, 0});
  EXPECT_FLOAT_EQ(w.x, 3 + 10);
  EXPECT_FLOAT_EQ(w.y, 1 + 5);
}

// --- Particles ------------------------------------------------------------------------

namespace {
std::vector<Vec3> RunSparkles(std::uint64_t seed, int frames) {
  RuntimeConfig cfg;
  cfg.seed = seed;
  // Each run has its own runtime, seeded from the argument, so nothing carries over between runs.
  // It ends with the function, which is why the positions are copied out.
  Runtime rt(cfg);
  GameObject* go = GameObject::Create("Sparkles");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->rateOverTime = 40;
  ps->startSpeed = {1, 3};
  ps->shapeSpread = 90;
  // Particles live far longer than the half second the test runs, so none dies. The number alive
  // then depends on the rate alone, and runs with different seeds can be compared particle by
  // particle.
  ps->startLifetime = 5;
  rt.RunFrames(frames);
  std::vector<Vec3> out;
  for (const auto& p : ps->particles()) out.push_back(p.position);
  return out;
}
}  // namespace

TEST(ParticleSystem, SameSeedSameParticles) {
  auto a = RunSparkles(7, 30), b = RunSparkles(7, 30), c = RunSparkles(8, 30);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  ASSERT_EQ(a.size(), c.size());
  bool differs = false;
  for (size_t i = 0; i < a.size(); ++i) differs |= !(a[i] == c[i]);
  EXPECT_TRUE(differs);
}

TEST(ParticleSystem, BurstsRateStopAndEndOfACycle) {
  Runtime rt;
  GameObject* go = GameObject::Create("Dust");
  // The object is inactive while the component is added and set up, so playOnAwake is already off
  // by the time the object is switched on. Otherwise the system could start with its default
  // settings.
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->duration = 1;
  ps->rateOverTime = 30;
  ps->bursts = {{0, 25}, {0.5f, 5}};
  ps->startLifetime = 0.4f;
  ps->playOnAwake = false;
  go->SetActive(true);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 25) << "the burst at 0 goes off at once";
  // Stepping the system directly gives it exactly 40/60 s, in which the rate adds 30 * 2/3 = 20
  // particles. The first 25 died at 0.4 s; those born after 0.267 s remain, 12 from the rate and
  // the 5 of the second burst.
  for (int i = 0; i < 40; ++i) ps->Simulate(1.0f / 60);  // two thirds of a second
  EXPECT_EQ(ps->totalEmitted(), 25 + 20 + 5) << "burst, 30 per second, the burst at 0.5 s";
  EXPECT_EQ(ps->particleCount(), 5 + 12) << "what was born in the last 0.4 s";
  // Time reaches 1.67 s. Emission ends with the cycle at 1 s and the last particle dies by 1.4 s,
  // so isPlaying covers the fading out as well as the emitting.
  for (int i = 0; i < 60; ++i) ps->Simulate(1.0f / 60);
  EXPECT_FALSE(ps->isPlaying()) << "the cycle ended and the last particle died";
  EXPECT_EQ(ps->particleCount(), 0);

  // Looping: Stop stops emitting at once; live particles finish unless cleared.
  ps->looping = true;
  ps->Play();
  for (int i = 0; i < 10; ++i) ps->Simulate(1.0f / 60);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  int left = ps->particleCount();
  EXPECT_GT(left, 0);
  ps->Simulate(1.0f / 60);
  EXPECT_LE(ps->particleCount(), left);
  // Half a second is longer than the 0.4 s lifetime, so even a particle born just before Stop is
  // gone by the end.
  for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60);
  EXPECT_EQ(ps->particleCount(), 0) << "stopped, the live ones still age and die";
  ps->Emit(3);  // emitted by hand while stopped: they move and die too
  const Vec3 p0 = ps->particles()[0].position;
  ps->Simulate(1.0f / 60);
  const Vec3 p1 = ps->particles()[0].position;
  EXPECT_TRUE(p1.x != p0.x || p1.y != p0.y);
  for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  // The limit also holds for particles emitted by hand: of the 50 asked for, 10 are made and the
  // rest are dropped.
  ps->maxParticles = 10;
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 10);
}
