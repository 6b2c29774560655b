/*
 * Opens a level once a rewarded advert has run to its end, and supplies the advert game identifier
 * and the advert shown after a death. ShowRewardedVideo remembers the level, the service answers
 * later through the listener callbacks, and of the results only Finished leads on to
 * UnlockTargetLevel. That saves the opened level together with its time stamp, then sends the
 * analytics event and loads the main scene.
 */
#include "game/services/ads_manager.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/clock/clock.h"
#include "engine/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "engine/storage/key_value_store.h"
#include "game/core/game_manager.h"
#include "game/core/quolt.h"
#include "game/player/quolt_player_controller.h"
#include "game/services/drelm_analytics.h"

namespace game {

void AdReward::Start() {
  // The pointer is kept so that OnDestroy unregisters from the very service used here; when Start
  // has not run it is null and nothing is removed.
  registeredWith_ = &engine::Adverts::Service();
  registeredWith_->AddListener(this);
}

void AdReward::OnDestroy() {
  if (registeredWith_) registeredWith_->RemoveListener(this);
  registeredWith_ = nullptr;
}

void AdReward::ShowRewardedVideo(int unlockLevel) {
  // Set before Show, so that even a result reported from inside that call finds its level.
  _targetLevelToUnlock = unlockLevel;
  engine::Adverts::Service().Show(myPlacementId);
}

void AdReward::OnAdvertReady(const std::string&) {}
void AdReward::OnAdvertError(const std::string&) {}
void AdReward::OnAdvertStarted(const std::string&) {}

void AdReward::OnAdvertFinished(const std::string&, engine::ShowResult result) {
  switch (result) {
    case engine::ShowResult::Failed:
      engine::Log::Warning("The ad did not finish due to an error, but reward have been calculated if is in editor");
      break;
    case engine::ShowResult::Skipped: engine::Log::Warning("Se skipeo el video"); break;
    case engine::ShowResult::Finished:
      engine::Log::Warning("Video Termino");
      UnlockTargetLevel();
      break;
  }
}

void AdReward::UnlockTargetLevel() {
  // The initial -1 means that no video was requested; other negative values are logged as errors
  // below.
  if (_targetLevelToUnlock == -1) return;
  engine::Log::Info("se procede a desbloquear el nivel: " + std::to_string(_targetLevelToUnlock));
  {
    // The unlock and its time stamp are one transaction (a second running copy waits its turn).
    engine::Prefs::Transaction transaction;
    // Read inside the transaction, so the record saved below builds on what another copy stored
    // before.
    Quolt::QuoltGamePersistence data = GameManager::GetPersistenceData();
    if (!data.StagesArray) data.StagesArray.emplace();
    auto& stages = *data.StagesArray;
    if (_targetLevelToUnlock < 0) {
      engine::Log::Error("AdReward: no level at index " + std::to_string(_targetLevelToUnlock));
      return;
    }
    // A level list shorter than the target (a damaged record) is filled with locked entries.
    if (static_cast<int>(stages.size()) <= _targetLevelToUnlock)
      stages.resize(static_cast<std::size_t>(_targetLevelToUnlock) + 1);
    // The entry is replaced whole, so its other fields take the defaults of QuoltLevelData.
    Quolt::QuoltLevelData opened;
    opened.isAvaliable = true;
    stages[static_cast<std::size_t>(_targetLevelToUnlock)] = opened;
    GameManager::SavePersistenceData(data);
    // The limit keeps its date, so a stamp written shortly before midnight is not read as this morning.
    engine::Prefs::SetString(kAdsTimeCheck, engine::Clock::Now().AddMinutes(2).ToString());
  }
  DrelmAnalytics::UseAdToSaveLevel(_targetLevelToUnlock);
  // Without a runtime the unlock stands and just the reload is skipped.
  if (engine::Runtime* rt = engine::Runtime::TryCurrent()) rt->LoadScene(std::string(Quolt::mainSceneName));
}

namespace AdsManager {

std::string AdvertGameId() {
  // An empty variable counts as unset and falls through to the resource.
  if (const char* env = std::getenv("QUOLT_ADVERT_GAME_ID"); env && *env) return env;
  auto json = engine::Resources::LoadJson("AdvertSettings");
  if (!json || !json->is_object() || !json->contains("advertGameId") || !(*json)["advertGameId"].is_string()) {
    engine::Log::Warning("AdvertSettings: no \"advertGameId\" text; adverts start without a game identifier");
    return "";
  }
  return (*json)["advertGameId"].get<std::string>();
}

void InstallDeathAdvert() {
  // The service is looked up at each death, not captured once at installation.
  QuoltPlayerController::AdvertShowHook() = [] { engine::Adverts::Service().Show(); };
}

}  // namespace AdsManager

}  // namespace game
