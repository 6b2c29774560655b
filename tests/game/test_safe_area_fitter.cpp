// The on-screen controls' safe-area rectangle: it keeps its placement while nothing it is
// placed from changes, and after any change it is where a fitter placed anew would put it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/hud_widgets.h"

using engine::Canvas;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

namespace {

// A rectangle placed by a fitter that has lived through a change is compared, bit for bit, with
// one placed by a fitter created after it. Bits are compared because == would take -0.0f for 0.0f.
// FitterWorld builds the canvases and the fitter under test, and its Fresh() supplies the twin to
// compare with. The order matters: first placement, change, Fit(), and only then Fresh(), so that
// both are placed from the same state. The safe-area insets belong to Screen and not to the world,
// so they are set after the world is built and cleared when it goes.
bool SameBits(Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct FitterWorld {
  engine::Runtime rt;
  engine::Renderer* screen = nullptr;
  GameObject* top = nullptr;     // no canvas at first
  Canvas* canvas = nullptr;      // under `top`
  Canvas* other = nullptr;       // a second root canvas, beside `top`
  GameObject* group = nullptr;   // under `canvas`, holds the fitter
  game::SafeAreaFitter* fitter = nullptr;

  FitterWorld() {
    screen = rt.AddSystem<engine::Renderer>(844, 390);
    top = GameObject::Create("Top");
    top->AddComponent<RectTransform>();
    GameObject* c = GameObject::Create("Canvas", &top->transform());
    canvas = c->AddComponent<Canvas>();
    GameObject* o = GameObject::Create("Other");
    other = o->AddComponent<Canvas>();
    // Scaling settings of its own, so that moving under this canvas changes what the fitter is
    // placed from.
    other->referenceResolution = {800, 600};
    other->matchWidthOrHeight = 1;
    group = GameObject::Create("Controls", &c->transform());
    group->AddComponent<RectTransform>();
    fitter = group->AddComponent<game::SafeAreaFitter>();
  }
  // The insets are static state of Screen and would carry over into the next world.
  ~FitterWorld() { engine::Screen::SetSafeAreaInsets({}); }

  RectTransform& rect() const { return *group->GetComponent<RectTransform>(); }

  // Where a fitter made now beside this one, with the same margin, puts its rectangle.
  RectTransform& Fresh() const {
    // Uses the group's parent at the time of the call, so after a move the twin stands under the
    // same canvas as the fitter.
    GameObject* twin = GameObject::Create("Twin", group->transform().parent());
    twin->AddComponent<RectTransform>();
    // The margin is set in the callback because no Fit() follows here: the returned rectangle is
    // expected to be placed with that margin already.
    twin->AddComponentWith<game::SafeAreaFitter>([this](game::SafeAreaFitter& f) { f.margin = fitter->margin; });
    return *twin->GetComponent<RectTransform>();
  }
};

}  // namespace

TEST(SafeAreaFitter, AfterEveryChangeItPlacesLikeAFitterMadeAnew) {
  // `setup` comes last and defaults to doing nothing, so most cases give just a name and a change.
  struct Case {
    std::string name;
    std::function<void(FitterWorld&)> change;
    std::function<void(FitterWorld&)> setup = [](FitterWorld&) {};  // before the first placement
  };
  const std::vector<Case> cases = {
      {"screen resized", [](FitterWorld& w) { w.screen->Resize(1280, 720); }},
      {"safe area, left", [](FitterWorld&) { engine::Screen::SetSafeAreaInsets({44, 12, 0, 8}); }},
      {"safe area, bottom", [](FitterWorld&) { engine::Screen::SetSafeAreaInsets({10, 12, 0, 21}); }},
      {"margin", [](FitterWorld& w) { w.fitter->margin = 7; }},
      {"reference resolution", [](FitterWorld& w) { w.canvas->referenceResolution = {1280, 720}; }},
      {"match width or height", [](FitterWorld& w) { w.canvas->matchWidthOrHeight = 0; }},
      {"constant pixel size",
       [](FitterWorld& w) {
         w.canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
         w.canvas->scaleFactor = 2;
       }},
      {"constant pixel size, its factor", [](FitterWorld& w) { w.canvas->scaleFactor = 3; },
       [](FitterWorld& w) {
         // Already in this mode at the first placement, so the change from 2 to 3 touches the
         // factor alone and the fitter cannot notice it by the mode.
         w.canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
         w.canvas->scaleFactor = 2;
       }},
      {"size written by another", [](FitterWorld& w) { w.rect().sizeDelta = {5, 5}; }},
      {"position written by another", [](FitterWorld& w) { w.rect().anchoredPosition = {-0.0f, 3}; }},
      {"anchors and pivot written by another",
       [](FitterWorld& w) {
         // anchorMax is left as it was, so the fitter has to notice a rectangle that was
         // overwritten only in part.
         w.rect().anchorMin = {0.5f, 0.5f};
         w.rect().pivot = {0, 1};
       }},
      {"moved under another canvas",
       [](FitterWorld& w) { w.group->transform().SetParent(&w.other->transform(), false); }},
      {"its canvas moved under another canvas",
       [](FitterWorld& w) { w.canvas->transform().SetParent(&w.other->transform(), false); }},
      {"a canvas added above its canvas",
       [](FitterWorld& w) {
         // `top` is above the fitter's canvas, which is no longer a root from here on, though
         // nothing on that canvas or on the fitter was written.
         Canvas* outer = w.top->AddComponent<Canvas>();
         outer->referenceResolution = {640, 360};
         outer->matchWidthOrHeight = 1;
       }},
  };
  for (const Case& c : cases) {
    // A new world per case, so that changes do not add up.
    FitterWorld w;
    // The starting point for the two safe-area cases, which change the left inset from 10 to 44
    // and the bottom one from 8 to 21.
    engine::Screen::SetSafeAreaInsets({10, 12, 0, 8});
    c.setup(w);
    w.fitter->Fit();
    // A copy, not a reference: the next Fit() works on the same rectangle, and a reference would
    // compare it with itself.
    const Vec2 before = w.rect().sizeDelta;
    w.fitter->Fit();  // nothing changed: left as it is
    EXPECT_TRUE(SameBits(w.rect().sizeDelta, before)) << c.name;
    c.change(w);
    w.fitter->Fit();
    const RectTransform& fresh = w.Fresh();
    const RectTransform& r = w.rect();
    EXPECT_TRUE(SameBits(r.sizeDelta, fresh.sizeDelta) && SameBits(r.anchoredPosition, fresh.anchoredPosition) &&
                SameBits(r.anchorMin, fresh.anchorMin) && SameBits(r.anchorMax, fresh.anchorMax) &&
                SameBits(r.pivot, fresh.pivot))
        << c.name << ": size " << r.sizeDelta.x << "," << r.sizeDelta.y << " fresh " << fresh.sizeDelta.x << ","
        << fresh.sizeDelta.y << "; position " << r.anchoredPosition.x << "," << r.anchoredPosition.y << " fresh "
        << fresh.anchoredPosition.x << "," << fresh.anchoredPosition.y;
  }
}

TEST(SafeAreaFitter, ItsCanvasGoneItPlacesForTheCanvasLeftAbove) {
  FitterWorld w;
  Canvas* outer = w.top->AddComponent<Canvas>();
  outer->referenceResolution = {640, 360};
  engine::Screen::SetSafeAreaInsets({40, 0, 0, 20});
  w.fitter->Fit();
  // Taken while the outer canvas exists. It must differ from the size at the end, otherwise a
  // fitter that missed the removal would pass too.
  const Vec2 withOuter = w.rect().sizeDelta;
  GameObject::Destroy(outer);
  w.rt.Frame();  // gone at the end of the frame; the frame's Update places it again
  w.fitter->Fit();
  // The twin is made once the outer canvas is gone, so it is placed for the inner canvas alone.
  const RectTransform& fresh = w.Fresh();
  EXPECT_FALSE(SameBits(w.rect().sizeDelta, withOuter));
  EXPECT_TRUE(SameBits(w.rect().sizeDelta, fresh.sizeDelta));
}
