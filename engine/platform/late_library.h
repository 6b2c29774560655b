#pragma once
// A shared library opened on its first use rather than when the program starts: the game
// starts without loading what it needs only later (the sound mixer and its codecs, the
// picture decoders and theirs), which saves the dynamic loader a few milliseconds at every
// start. The browser build links everything into one file and never uses this.
#include <mutex>
#include <string>

namespace engine {

class LateLibrary {
 public:
  // `file`: the library's file name as the system's loader finds it (its soname).
  explicit LateLibrary(std::string file) : file_(std::move(file)) {}

  // The named function of the library, nullptr when the library or the function is missing
  // (one error line for a library that cannot be opened, one per missing function).
  template <class F>
  F* Function(const char* name) {
    return reinterpret_cast<F*>(Symbol(name));
  }
  // Whether the library could be opened (it is opened by the first call).
  bool Available();
  const std::string& file() const { return file_; }

 private:
  void* Symbol(const char* name);
  void Open();

  std::string file_;
  std::once_flag opened_;
  void* handle_ = nullptr;
};

}  // namespace engine
