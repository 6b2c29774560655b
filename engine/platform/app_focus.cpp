/*
 * Keeps one process-wide focus flag and, on each real change, mutes or restores the master volume
 * before calling the listeners; a Set that repeats the current value does nothing.
 */
#include "engine/platform/app_focus.h"

#include <utility>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

namespace {

struct FocusState {
  bool focused = true;
  float volumeBefore = 1;  // the master volume when the focus went
  std::vector<std::pair<int, AppFocus::Listener>> listeners;
  int nextId = 1;
};

FocusState& State() {
  static FocusState s;
  return s;
}

}  // namespace

bool AppFocus::focused() { return State().focused; }

void AppFocus::Set(bool focused) {
  FocusState& s = State();
  if (s.focused == focused) return;
  s.focused = focused;
  AudioDevice& audio = Audio::Device();
  if (!focused) {
    s.volumeBefore = audio.masterVolume();
    audio.SetMasterVolume(0);
  } else if (audio.masterVolume() == 0) {
    audio.SetMasterVolume(s.volumeBefore);
  }
  // A copy: a listener may add or remove listeners.
  const auto listeners = s.listeners;
  // Looping over the copy means a listener removed by an earlier one is still called this round,
  // and one added during it first hears the next change.
  for (const auto& [id, listener] : listeners)
    if (listener) listener(focused);
}

int AppFocus::AddListener(Listener listener) {
  FocusState& s = State();
  const int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void AppFocus::RemoveListener(int id) {
  auto& l = State().listeners;
  std::erase_if(l, [id](const auto& entry) { return entry.first == id; });
}

void AppFocus::Reset() {
  FocusState& s = State();
  s.focused = true;
  // The id counter keeps running, so an id from before the reset cannot remove a listener added
  // after it.
  s.listeners.clear();
}

}  // namespace engine
