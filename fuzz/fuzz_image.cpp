// Image decoding (PNG and JPEG by their first bytes).
#include "engine/render/image.h"
#include "fuzz_common.h"

QUOLT_FUZZ_TARGET(image) {
  engine::Image::Decode(data, size);
  return 0;
}
