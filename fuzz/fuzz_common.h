#pragma once
// Shared set-up of the fuzz targets: quiet logging, the shipped content folder, an in-memory
// saved store.
//
// Each target is written as
//   QUOLT_FUZZ_TARGET(name) { ... data, size ... return 0; }
// In the libFuzzer build (QUOLT_LIBFUZZER) that is the program's LLVMFuzzerTestOneInput; in
// the ordinary build every target goes into one program, fuzz_cases, that runs the seed
// inputs and every input a fuzzer ever crashed on (fuzz/regressions/) as a test.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/storage/key_value_store.h"

namespace fuzz {

using TargetFunction = int (*)(const std::uint8_t* data, std::size_t size);
// fuzz_cases only: makes a target known by name.
bool RegisterTarget(const char* name, TargetFunction function);

inline void FuzzSetUp() {
  static const bool done = [] {
    engine::Log::SetQuiet(true);
    static auto store = engine::KeyValueStore::InMemory();
    engine::Prefs::SetStore(store.get());
    return true;
  }();
  (void)done;
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

#ifdef QUOLT_LIBFUZZER
#define QUOLT_FUZZ_TARGET(name)                                                       \
  static int FuzzOne(const std::uint8_t* data, std::size_t size);                     \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    ::fuzz::FuzzSetUp();                                                              \
    return FuzzOne(data, size);                                                       \
  }                                                                                   \
  static int FuzzOne(const std::uint8_t* data, std::size_t size)
#else
#define QUOLT_FUZZ_TARGET(name)                                                \
  static int FuzzOne(const std::uint8_t* data, std::size_t size);              \
  [[maybe_unused]] static const bool kFuzzRegistered =                         \
      ::fuzz::RegisterTarget(#name, [](const std::uint8_t* d, std::size_t n) { \
        ::fuzz::FuzzSetUp();                                                   \
        return FuzzOne(d, n);                                                  \
      });                                                                      \
  static int FuzzOne(const std::uint8_t* data, std::size_t size)
#endif
