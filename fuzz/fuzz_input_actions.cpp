// The input action document.
#include "engine/input/input_action.h"
#include "fuzz_common.h"

QUOLT_FUZZ_TARGET(input_actions) {
  if (auto asset = engine::InputActionAsset::FromJson(fuzz::Text(data, size))) {
    // Only a document that parsed has its actions switched on and off.
    asset->Enable();
    asset->Disable();
  }
  return 0;
}
