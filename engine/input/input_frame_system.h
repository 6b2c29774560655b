#pragma once
// Hooks input into the runtime's frame: the input phase starts a new input frame, then feeds the
// frame's device events (the SDL event pump, or a replay) so that actions and named buttons are
// evaluated before anything of the frame runs.
//   runtime.AddSystem<engine::InputFrameSystem>([] { /* poll SDL, HandleSdlEvent(&e) */ });
#include <functional>
#include <utility>

#include "engine/input/input_system.h"
#include "engine/runtime.h"

namespace engine {

class InputFrameSystem : public RuntimeSystem {
 public:
  explicit InputFrameSystem(std::function<void()> feedEvents = {}) : feed_(std::move(feedEvents)) {}
  void SetFeed(std::function<void()> feedEvents) { feed_ = std::move(feedEvents); }
  void OnFrameStart() override {
    InputSystem::Instance().BeginFrame();
    if (feed_) feed_();
  }

 private:
  std::function<void()> feed_;
};

}  // namespace engine
