#pragma once
// A scene that shows the drawing pieces together: sprites, masks, Bézier
// lines, world and UI text in three languages, particles, a world-space
// loading circle and UI buttons. The quolt executable opens it when no game
// scene is asked for; the screenshot tests render it.
#include <string>

#include "engine/runtime.h"

namespace game {

inline constexpr const char* kDemoSceneName = "Demo";

void RegisterDemoScene(engine::Runtime& runtime, const std::string& name = kDemoSceneName);

// Object names the demo guarantees (tests look them up).
namespace demo {
inline constexpr const char* kSun = "Sun";
inline constexpr const char* kFigureBody = "FigureBody";
inline constexpr const char* kSignEs = "SignEs";
inline constexpr const char* kSignEn = "SignEn";
inline constexpr const char* kSignRu = "SignRu";
inline constexpr const char* kGarland = "Garland";
inline constexpr const char* kSparkles = "Sparkles";
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kLoadingFill = "LoadingFill";
inline constexpr const char* kCoinText = "CoinText";
}  // namespace demo

}  // namespace game
