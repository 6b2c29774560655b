#pragma once
// The menu scenes: "InitScene" (start-up), "LanguageScene" and "MainScene".
#include <string>

namespace engine {
class Runtime;
}

namespace game {

// Registers the three scenes and installs the death advert into the figure controller.
void RegisterMenuScenes(engine::Runtime& runtime);

// The builders, for tests.
void BuildInitScene();
void BuildLanguageScene();
void BuildMainScene();

}  // namespace game
