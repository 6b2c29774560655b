/*
 * Drives two small HUD widgets: a timer that adds frame time and rewrites its text, and a loading
 * panel that is switched on and off as a whole.
 */
#include "game/ui/hud_widgets.h"

#include <cstdio>

#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/localisation/language.h"

namespace game {

void Cronometer::Update() {
  if (activeTimer) Tick(engine::Time::deltaTime());
}

void Cronometer::Tick(float deltaSeconds) {
  secondsCount += deltaSeconds;
  char text[32];
  // The cast cuts off the fraction, so 59.9 seconds still read 00:59.
  std::snprintf(text, sizeof text, "%02d:%02d", minuteCount, static_cast<int>(secondsCount));
  if (engine::UIText* t = timerText.get()) t->text = text;
  // The roll-over comes after the text: the frame that reaches 60 shows it.
  if (secondsCount >= 60) {
    secondsCount = 0;
    minuteCount += 1;
  } else if (minuteCount >= 60) {
    minuteCount = 0;
    hourCount += 1;
  }
}

void LoadingBackground::SetBlackBackground() {
  // The text is looked up at each showing, so the language should be set before this call.
  if (engine::UIText* t = _loadingText.get()) t->text = Language::GetREALLanString("loadingMessage");
  gameObject().SetActive(true);
}

void LoadingBackground::DeactivateBackground() { gameObject().SetActive(false); }

}  // namespace game
