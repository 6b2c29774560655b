#pragma once
// Whether the game has the player's attention: the window has the focus and
// the app is in the foreground. The platform reports changes (focus lost or
// gained, minimised or restored, sent to the background or brought back);
// tests and tools may report them too.
//
// While the game is out of focus its sound is muted: the master volume goes
// to 0 and comes back as it was (unless something set another volume in the
// meantime). Listeners hear every change, after the sound has followed it.
#include <functional>

namespace engine {

class AppFocus {
 public:
  static bool focused();
  static void Set(bool focused);

  using Listener = std::function<void(bool focused)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  // Back to focused with no listeners (between tests).
  static void Reset();
};

}  // namespace engine
