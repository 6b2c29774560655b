#include "engine/services/advert.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "Failed";
}

// Used twice: AddListener keeps one entry per listener with it, and a notification tests whether a
// listener from its copy is still registered before calling it.
bool AdvertService::Listening(AdvertListener* listener) const {
  return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void AdvertService::AddListener(AdvertListener* listener) {
  if (listener && !Listening(listener)) listeners_.push_back(listener);
}

void AdvertService::RemoveListener(AdvertListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// A listener removed during a notification is not notified after that.
#define QUOLT_NOTIFY(call)                              \
  const std::vector<AdvertListener*> copy = listeners_; \
  for (AdvertListener * l : copy)                       \
    if (Listening(l)) l->call

// A listener added while a notification runs is missing from the copy, so it first hears the next
// one.
void AdvertService::NotifyReady(const std::string& placementId) { QUOLT_NOTIFY(OnAdvertReady(placementId)); }
void AdvertService::NotifyError(const std::string& message) { QUOLT_NOTIFY(OnAdvertError(message)); }
void AdvertService::NotifyStarted(const std::string& placementId) { QUOLT_NOTIFY(OnAdvertStarted(placementId)); }
void AdvertService::NotifyFinished(const std::string& placementId, ShowResult result) {
  QUOLT_NOTIFY(OnAdvertFinished(placementId, result));
}
#undef QUOLT_NOTIFY

// --- the local stand-in -------------------------------------------------------

namespace {

constexpr Color kPanel{0.16f, 0.15f, 0.24f, 0.97f};
constexpr Color kCard{1, 0.84f, 0.36f, 1};
constexpr Color kInk{0.23f, 0.21f, 0.31f, 1};
constexpr Color kCoral{1, 0.42f, 0.42f, 1};

class AdvertStandIn : public Behaviour {
 public:
  LocalAdvertService* service = nullptr;
  std::string placementId;
  Handle<UIText> countdown;
  Handle<UIImage> bar;
  float remaining = LocalAdvertService::kStandInSeconds;

  void Skip() { End(ShowResult::Skipped); }

 protected:
  void Update() override {
    if (ended_) return;
    remaining -= Time::unscaledDeltaTime();  // an advert runs in real time
    // Keyboard and gamepad: Accept presses the Skip button (not the press that opened the advert).
    // Back (Escape, the gamepad's east button) skips too.
    const InputSystem& input = InputSystem::Instance();
    const bool back = (input.keyboard() && input.keyboard()->WasPressedThisFrame("escape")) ||
                      (input.gamepad() && input.gamepad()->WasPressedThisFrame("buttonEast"));
    // Counted on the remaining time: 5 - 0.5 = 4.5, so input is taken once remaining is below 4.5.
    // The wait holds for Accept and Back alike, but not for a click on the button, which calls
    // Skip directly.
    if (remaining < LocalAdvertService::kStandInSeconds - 0.5f && (InputSystem::GetButtonDown("Accept") || back)) {
      Skip();
      return;
    }
    // Rounded up, so 4.2 shows 5 and 0.3 still shows 1; the max keeps a long last frame from
    // showing a number below zero.
    if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, remaining))));
    if (bar) bar->SetFillAmount(1 - remaining / LocalAdvertService::kStandInSeconds);
    if (remaining <= 0) End(ShowResult::Finished);
  }
  // After End this does nothing: a listener may have started the next advert by then, and lowering
  // showing_ here would free the service while that one runs.
  void OnDestroy() override {
    // Torn down from outside (the game ends): nobody is told, the service is free again.
    if (!ended_ && service) service->AbandonStandIn();
  }

 private:
  // The first result wins, so a skip and a finished countdown are not both reported. ended_ is set
  // before Destroy so that OnDestroy does not take this for a teardown from outside.
  void End(ShowResult result) {
    if (ended_) return;
    ended_ = true;
    GameObject::Destroy(&gameObject());
    if (service) service->EndStandIn(placementId, result);
  }
  bool ended_ = false;
};

// Callers use it in two ways: equal anchors with an explicit size, as for the card, or an anchor
// range with zero offset and size, as for the panel from {0, 0} to {1, 1}.
RectTransform* Rect(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

UIText* Label(RectTransform* rt, const std::string& text, float size, Color color) {
  auto* t = rt->gameObject().AddComponent<UIText>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->font = "bold";
  // Text must not catch presses meant for what lies under it, such as the Skip button under its
  // own label.
  t->raycastTarget = false;
  return t;
}

void BuildStandIn(LocalAdvertService& service, const std::string& placementId) {
  GameObject* root = GameObject::Create(LocalAdvertService::kStandInName);
  // A scene load during the advert would otherwise take it down, and listeners that heard Started
  // would get no Finished.
  GameObject::DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = 30000;
  Transform* t = &root->transform();
  // The panel takes every pointer press, so nothing below it can be used while it shows.
  RectTransform* panel = Rect("Panel", t, {0, 0}, {1, 1}, {}, {});
  panel->gameObject().AddComponent<UIImage>()->color = kPanel;
  RectTransform* card = Rect("Card", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {900, 420});
  auto* cardImg = card->gameObject().AddComponent<UIImage>();
  cardImg->color = kCard;
  cardImg->raycastTarget = false;
  Label(Rect("Title", &card->transform(), {0, 0.5f}, {1, 1}, {}, {}), "Advert", 110, kInk);
  Label(Rect("Placement", &card->transform(), {0, 0.2f}, {1, 0.5f}, {}, {}), placementId, 44, kInk);
  RectTransform* barBack = Rect("BarBack", &card->transform(), {0.1f, 0.08f}, {0.9f, 0.16f}, {}, {});
  auto* backImg = barBack->gameObject().AddComponent<UIImage>();
  backImg->color = Color{1, 1, 1, 0.6f};
  backImg->raycastTarget = false;
  RectTransform* barFill = Rect("Bar", &barBack->transform(), {0, 0}, {1, 1}, {}, {});
  auto* fill = barFill->gameObject().AddComponent<UIImage>();
  fill->color = kCoral;
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->SetFillAmount(0);
  fill->raycastTarget = false;
  RectTransform* count = Rect("Countdown", t, {1, 1}, {1, 1}, {-90, -80}, {120, 120});
  auto* countText = Label(count, "", 72, Color::White());
  // The only button, so always the focused one: a white ring round it says so.
  RectTransform* ring = Rect("FocusRing", t, {0.5f, 0}, {0.5f, 0}, {0, 150}, {384, 134});
  auto* ringImg = ring->gameObject().AddComponent<UIImage>();
  ringImg->color = Color{1, 1, 1, 1};
  ringImg->raycastTarget = false;
  // Same anchors and offset as the ring but 24 units smaller in width and height, which leaves a
  // white border of 12 units on each side.
  RectTransform* skip = Rect("SkipButton", t, {0.5f, 0}, {0.5f, 0}, {0, 150}, {360, 110});
  skip->gameObject().AddComponent<UIImage>()->color = kCoral;
  Label(Rect("Label", &skip->transform(), {0, 0}, {1, 1}, {}, {}), "Skip", 56, Color::White());
  auto* button = skip->gameObject().AddComponent<UIButton>();

  auto* standIn = root->AddComponent<AdvertStandIn>();
  standIn->service = &service;
  standIn->placementId = placementId;
  standIn->countdown = countText;
  standIn->bar = fill;
  // The click callback holds a handle and tests it, so a click that arrives once the behaviour is
  // gone does nothing.
  Handle<AdvertStandIn> h(standIn);
  button->onClick.AddListener([h] {
    if (h) h->Skip();
  });
}

}  // namespace

// Sends no ready notification, so callers have to ask IsReady.
void LocalAdvertService::Initialize(const std::string& gameId, bool testMode) {
  gameId_ = gameId;
  initialized_ = true;
  Log::Info("Adverts: local stand-in adverts ready (game " + gameId + (testMode ? ", test mode)" : ")"));
}

bool LocalAdvertService::IsReady(const std::string&) const { return initialized_ && !showing_; }

void LocalAdvertService::Show(const std::string& placementId) {
  // A refused show sends an error and then Finished with Failed, without Started, so a listener
  // that waits for Finished gets its answer here too. The message names the first condition that
  // is not met.
  if (!initialized_ || showing_ || !Runtime::TryCurrent()) {
    const std::string why = !initialized_ ? "not initialised"
                            : showing_    ? "an advert is already showing"
                                          : "no game running";
    Log::Warning("Adverts: cannot show '" + placementId + "': " + why);
    NotifyError("cannot show " + placementId + ": " + why);
    NotifyFinished(placementId, ShowResult::Failed);
    return;
  }
  // Raised before the listeners are told, so one that asks IsReady or calls Show from
  // OnAdvertStarted finds the service busy.
  showing_ = true;
  BuildStandIn(*this, placementId);
  NotifyStarted(placementId);
}

void LocalAdvertService::AbandonStandIn() { showing_ = false; }

void LocalAdvertService::EndStandIn(const std::string& placementId, ShowResult result) {
  if (!showing_) return;
  // Lowered before the notifications so that a listener can show the next advert from
  // OnAdvertFinished; otherwise that Show would be refused as already showing.
  showing_ = false;
  NotifyFinished(placementId, result);
  NotifyReady(placementId);
}

namespace {
AdvertService* g_service = nullptr;
}

// Listeners belong to the service they were added to and do not move along when another one is
// installed.
void Adverts::SetService(AdvertService* service) { g_service = service; }

LocalAdvertService& Adverts::Local() {
  static LocalAdvertService local;
  return local;
}

AdvertService& Adverts::Service() { return g_service ? *g_service : Local(); }

}  // namespace engine
