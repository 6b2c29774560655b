#include "game/localisation/text_overwrite.h"

#include <memory>

#include "engine/log.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "game/input/binding_overrides.h"
#include "game/localisation/language.h"

namespace game {
namespace {
TextTargets::Finder& InstalledFinder() {
  static TextTargets::Finder finder;
  return finder;
}

TextSetter DefaultFind(engine::GameObject& object) {
  for (const auto& component : object.components()) {
    if (component->destroyRequested()) continue;
    if (auto* target = dynamic_cast<ITextTarget*>(component.get())) {
      engine::Handle<engine::Component> handle(component.get());
      return [handle, target](const std::string& text) {
        if (handle) target->SetText(text);
      };
    }
  }
  // The engine's own texts: the UI text and the text placed in the world.
  if (auto* ui = object.GetComponent<engine::UIText>()) {
    return [h = engine::Handle<engine::UIText>(ui)](const std::string& text) {
      if (h) h->text = text;
    };
  }
  if (auto* mesh = object.GetComponent<engine::TextMesh>()) {
    return [h = engine::Handle<engine::TextMesh>(mesh)](const std::string& text) {
      if (h) h->text = text;
    };
  }
  return {};
}
}  // namespace

void TextTargets::SetFinder(Finder finder) { InstalledFinder() = std::move(finder); }

TextSetter TextTargets::Find(engine::GameObject& object) {
  // An installed finder that returns an empty setter does not end the search; the default still
  // gets its turn.
  if (InstalledFinder())
    if (TextSetter setter = InstalledFinder()(object)) return setter;
  return DefaultFind(object);
}

void TextOverwrite::Awake() {
  if (!textComponent) textComponent = TextTargets::Find(gameObject());
}

void TextOverwrite::Start() {
  // A text added to the object after this behaviour is found here.
  if (!textComponent) textComponent = TextTargets::Find(gameObject());
  if (!textComponent) {
    engine::Log::Info("No hay componente de texto");
    return;
  }
  // Controls named in the text ("{Accept}") read as the player's own.
  textComponent(FillControlPlaceholders(Language::GetREALLanString(langString)));
}

}  // namespace game
