/*
 * Opens a shared library on the first lookup or availability check and resolves names against the
 * handle kept from then on.
 */
#include "engine/platform/late_library.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/log.h"

namespace engine {

void LateLibrary::Open() {
#ifndef __EMSCRIPTEN__
  // The flag is spent even when dlopen fails, so the error is logged once and later calls find a
  // null handle.
  std::call_once(opened_, [this] {
    handle_ = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* why = dlerror();
      Log::Error("cannot open the library " + file_ + ": " + (why ? why : "unknown reason"));
    }
  });
#endif
}

bool LateLibrary::Available() {
  Open();
  return handle_ != nullptr;
}

void* LateLibrary::Symbol(const char* name) {
  Open();
#ifndef __EMSCRIPTEN__
  if (!handle_) return nullptr;
  void* f = dlsym(handle_, name);
  if (!f) Log::Error("the library " + file_ + " has no " + name);
  return f;
#else
  (void)name;
  return nullptr;
#endif
}

}  // namespace engine
