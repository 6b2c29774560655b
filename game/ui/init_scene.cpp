#include "game/ui/init_scene.h"

#include "engine/runtime.h"
#include "engine/services/advert.h"
#include "game/services/ads_manager.h"

namespace game {

std::string InitScene::GetPlatformId() { return AdsManager::AdvertGameId(); }

void InitScene::Start() { _initRoutine = StartCoroutine(InitEnumerator()); }

engine::Routine InitScene::InitEnumerator() {
  co_await engine::NextFrame{};
  engine::Adverts::Service().Initialize(GetPlatformId(), false);
  // No time limit: without an advert service the game does not start (the local one is ready at once).
  co_await engine::WaitUntil{[] { return engine::Adverts::Service().IsInitialized(); }};
  engine::Runtime::Current().LoadScene(std::string(kLanguageSceneName));
}

}  // namespace game
