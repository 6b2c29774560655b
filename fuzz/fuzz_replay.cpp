// The replay reader, and writing back what it read.
#include "engine/replay/replay.h"
#include "fuzz_common.h"

QUOLT_FUZZ_TARGET(replay) {
  if (auto replay = engine::ParseReplay(fuzz::Text(data, size), "fuzz.replay")) {
    // What is written reads back.
    if (!engine::ParseReplay(engine::WriteReplay(*replay), "again.replay")) __builtin_trap();
  }
  return 0;
}
