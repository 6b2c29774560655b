#pragma once
// Recorded input for headless runs and tests: presses and releases of control
// paths by frame number, fed to the InputSystem at the start of that frame.
//
// Text format, one event a line ('#' starts a comment):
//   <frame> <press|release> <control path>
//   <frame> set <control path> <x> [<y>]
//   120 press <Keyboard>/d
//   160 release <Keyboard>/d
//   200 set <Gamepad>/leftStick -1 0
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/runtime.h"

namespace engine {

struct ReplayEvent {
  std::int64_t frame = 0;  // 0 = the first frame of the run
  std::string path;        // "<Keyboard>/d"
  Vec2 value{};            // press = 1, release = 0
  bool isVector = false;   // written as "set" with two numbers
};

struct Replay {
  std::vector<ReplayEvent> events;  // sorted by frame, stable
  std::int64_t LastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// Parses the text form; a malformed line is an error line naming the source and
// the line number, and is skipped.
std::optional<Replay> ParseReplay(std::string_view text, std::string_view sourceName);
std::string WriteReplay(const Replay& replay);

// Feeds a replay into the InputSystem at the start of each frame: the events of
// frame n are set before the n-th frame's Update (frames counted from 0, the
// first frame this system sees). Headless, the player also begins the input
// frame; next to a live device backend that begins it, pass false.
//
//   if (auto replay = engine::ReplayPlayer::Load(path))
//     runtime.AddSystem<engine::ReplayPlayer>(std::move(*replay));
class ReplayPlayer : public RuntimeSystem {
 public:
  // nullopt (and an error line naming the file) when the file cannot be read.
  static std::optional<Replay> Load(const std::string& path);
  explicit ReplayPlayer(Replay replay, bool drivesInputFrame = true)
      : replay_(std::move(replay)), drivesInputFrame_(drivesInputFrame) {}
  void OnFrameStart() override;
  bool finished() const { return next_ >= replay_.events.size(); }
  std::int64_t framesPlayed() const { return frame_; }

 private:
  Replay replay_;
  bool drivesInputFrame_ = true;
  std::size_t next_ = 0;
  std::int64_t frame_ = 0;
};

// Writes the input of a live run in the same format (the windowed game's
// --record FILE): each frame it compares the keyboard keys, gamepad buttons,
// sticks and triggers with the last frame and notes every change. Add it after
// the system that feeds the device events, so it sees the frame's input. The
// file is opened (created) when the recorder is made, so that a path that cannot
// be written is known at once (is_open() is false, with an error line), and is
// written when the recorder goes (or on Save).
class ReplayRecorder : public RuntimeSystem {
 public:
  explicit ReplayRecorder(std::string path);
  ~ReplayRecorder() override;
  bool is_open() const { return out_ && out_->is_open(); }
  void OnFrameStart() override;
  // Notes a change at the current frame (also for controls it does not watch).
  void Record(std::string_view path, Vec2 value, bool isVector = false);
  const Replay& replay() const { return replay_; }
  bool Save() const;

 private:
  std::string path_;
  std::unique_ptr<std::ofstream> out_;
  Replay replay_;
  std::int64_t frame_ = -1;
  std::map<std::string, float> lastValues_;
  std::map<std::string, Vec2> lastSticks_;
};

// What the runner calls for --replay FILE and --record FILE (either may be
// empty), once the game's own systems are in place: the replay and the
// recorder go after the system that feeds live device events. Without an
// InputFrameSystem (headless runs) the replay begins each input frame itself.
// A replay that cannot be read, or a record file that cannot be created, is an
// error line and answers false; `error` (when given) then says which.
bool AttachReplay(Runtime& runtime, const std::string& replayPath, const std::string& recordPath,
                  std::string* error = nullptr);

}  // namespace engine
