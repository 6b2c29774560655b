#pragma once
// The start-up scene's behaviour: brings up the advert service and hands over to the language
// scene once the service reports that it is initialised.
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/time/routine.h"

namespace game {

class InitScene : public engine::Behaviour {
 public:
  static constexpr std::string_view kSceneName = "InitScene";
  static constexpr std::string_view kLanguageSceneName = "LanguageScene";

  // The advert game identifier setting.
  static std::string GetPlatformId();

 protected:
  void Start() override;

 private:
  engine::Routine InitEnumerator();
  engine::RoutineHandle _initRoutine;
};

}  // namespace game
