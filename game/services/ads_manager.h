#pragma once
// Adverts in the game: the rewarded unlock of the level selection (`AdReward`), the interstitial
// after a death (installed into the figure controller's advert seam) and the advert game
// identifier setting.
//
// The game identifier is a setting, never written in code: the environment variable
// QUOLT_ADVERT_GAME_ID, else "advertGameId" of the content resource "AdvertSettings".
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/services/advert.h"

namespace game {

// Marks the object that carries the advert set-up of a scene; no state, no operations.
class Ads : public engine::Behaviour {};

class AdReward : public engine::Behaviour, public engine::AdvertListener {
 public:
  static constexpr std::string_view kAdsTimeCheck = "AdsTimeCheck";

  std::string myPlacementId = "rewardedVideo";

  // Remembers the level (0-based) and shows the rewarded placement.
  void ShowRewardedVideo(int unlockLevel);
  // Opens the remembered level, stamps the two-minute window, reports it and reloads the menu.
  void UnlockTargetLevel();
  int targetLevelToUnlock() const { return _targetLevelToUnlock; }

  void OnAdvertReady(const std::string& placementId) override;
  void OnAdvertError(const std::string& message) override;
  void OnAdvertStarted(const std::string& placementId) override;
  void OnAdvertFinished(const std::string& placementId, engine::ShowResult result) override;

 protected:
  void Start() override;
  // The service would otherwise call a listener that is gone.
  void OnDestroy() override;

 private:
  int _targetLevelToUnlock = -1;
  engine::AdvertService* registeredWith_ = nullptr;
};

namespace AdsManager {

// Digits issued by the advert service for this game (see the header comment); "" when unset.
std::string AdvertGameId();
// The figure controller's death advert shows the service's default advert.
void InstallDeathAdvert();

}  // namespace AdsManager

}  // namespace game
