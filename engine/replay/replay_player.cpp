/*
 * Plays recorded input into the InputSystem and records live input as the same kind of events.
 * ReplayPlayer walks the sorted event list with a cursor, one step of its frame counter per
 * OnFrameStart. ReplayRecorder compares the watched controls with their last values each frame,
 * gathers the changes in memory and writes them to its file on Save or destruction. Both number
 * their first frame 0, so a recording plays back on the frames it was made. AttachReplay adds the
 * player before the recorder.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/input/control_path.h"
#include "engine/input/input_frame_system.h"
#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/replay/replay.h"

namespace engine {

namespace {

// Shortens a path for log lines: "runs/a.txt" gives "a.txt", and a path without a slash stays as
// it is.
std::string FileName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every control a recording watches: the keyboard keys of the action document,
// the gamepad's buttons, sticks and triggers.
const std::vector<std::string>& WatchedControls() {
  // Built once and then shared. The order here is also the order in which changes of the same
  // frame are recorded.
  static const std::vector<std::string> controls = [] {
    std::vector<std::string> c;
    for (char k = 'a'; k <= 'z'; ++k) c.push_back(std::string("<Keyboard>/") + k);
    for (char k = '0'; k <= '9'; ++k) c.push_back(std::string("<Keyboard>/") + k);
    for (const char* k :
         {"space", "enter", "escape", "tab", "backspace", "leftArrow", "rightArrow", "upArrow", "downArrow",
          "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt", "numpadEnter"})
      c.push_back(std::string("<Keyboard>/") + k);
    for (const char* b : {"buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "start", "select", "leftShoulder",
                          "rightShoulder", "leftStickPress", "rightStickPress", "dpad/up", "dpad/down", "dpad/left",
                          "dpad/right", "leftTrigger", "rightTrigger"})
      c.push_back(std::string("<Gamepad>/") + b);
    return c;
  }();
  return controls;
}

const char* const kSticks[] = {"<Gamepad>/leftStick", "<Gamepad>/rightStick"};

}  // namespace

std::optional<Replay> ReplayPlayer::Load(const std::string& path) {
  std::error_code ec;
  // Checked first because on Linux a stream can open a folder and fail only when reading, which
  // would look like an empty replay.
  if (std::filesystem::is_directory(path, ec)) {
    Log::Error(FileName(path) + ": is a folder, not a replay file");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(FileName(path) + ": replay file not found");
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseReplay(ss.str(), FileName(path));
}

void ReplayPlayer::OnFrameStart() {
  InputSystem& input = InputSystem::Instance();
  // The input frame has to begin before the events are set, so that they belong to the new frame.
  if (drivesInputFrame_) input.BeginFrame();
  // Stops at the first event of a later frame, which relies on the list being sorted. With events
  // at 120 and 160, the 121st call plays the first and the 161st the second.
  while (next_ < replay_.events.size() && replay_.events[next_].frame <= frame_) {
    const ReplayEvent& e = replay_.events[next_++];
    // A recorded press counts as use of its device, as the live press did.
    if (e.value.magnitude() >= 0.5f)
      if (const auto parsed = ParseControlPath(e.path))
        if (parsed->device == InputDeviceKind::Gamepad || parsed->device == InputDeviceKind::Keyboard)
          input.SetLastUsedDevice(parsed->device);
    if (e.isVector)
      input.SetControlValue(e.path, e.value);
    else
      input.SetControlValue(e.path, e.value.x);
  }
  ++frame_;
}

ReplayRecorder::ReplayRecorder(std::string path) : path_(std::move(path)) {
  // With an empty path no file is made; changes are still gathered in memory, and is_open stays
  // false.
  if (path_.empty()) return;
  out_ = std::make_unique<std::ofstream>(path_, std::ios::binary | std::ios::trunc);
  if (!out_->is_open()) Log::Error(FileName(path_) + ": the replay could not be written");
}

ReplayRecorder::~ReplayRecorder() {
  // A file that never opened was already reported by the constructor, so Save is not tried again
  // here.
  if (is_open()) Save();
}

namespace {
// A press that came and went within this frame's events leaves the control at
// rest but marks it pressed this frame.
bool TappedThisFrame(const InputSystem& input, std::string_view path) {
  constexpr std::string_view kKeyboard = "<Keyboard>/";
  constexpr std::string_view kGamepad = "<Gamepad>/";
  if (path.substr(0, kKeyboard.size()) == kKeyboard)
    return input.keyboard() && input.keyboard()->WasPressedThisFrame(path.substr(kKeyboard.size()));
  if (path.substr(0, kGamepad.size()) == kGamepad)
    return input.gamepad() && input.gamepad()->WasPressedThisFrame(path.substr(kGamepad.size()));
  return false;
}
}  // namespace

void ReplayRecorder::OnFrameStart() {
  // The counter starts at -1 and moves first, so the first call records frame 0.
  ++frame_;
  const InputSystem& input = InputSystem::Instance();
  for (const std::string& path : WatchedControls()) {
    float v = input.ReadRawControl(path).x;
    // A control seen for the first time starts from 0, so one at rest adds nothing and one already
    // held is noted as a press on frame 0.
    float& last = lastValues_[path];
    if (v != last) {
      Record(path, {v, 0});
      last = v;
    } else if (v == 0 && TappedThisFrame(input, path)) {
      // Pressed and let go between two frames: both go on the track, in order.
      Record(path, {1, 0});
      Record(path, {0, 0});
    }
  }
  for (const char* stick : kSticks) {
    Vec2 v = input.ReadRawControl(stick);
    Vec2& last = lastSticks_[stick];
    if (!(v == last)) {
      Record(stick, v, true);
      last = v;
    }
  }
}

void ReplayRecorder::Record(std::string_view path, Vec2 value, bool isVector) {
  ReplayEvent e;
  // A change noted before the first OnFrameStart goes to frame 0. Since frame_ never goes back,
  // appending keeps the events sorted.
  e.frame = frame_ < 0 ? 0 : frame_;
  e.path = std::string(path);
  e.value = value;
  e.isVector = isVector;
  replay_.events.push_back(std::move(e));
}

bool ReplayRecorder::Save() const {
  // The track only grows, so writing it again from the start replaces it whole.
  if (is_open()) {
    // Clears the error flags of an earlier failed write; with them set, the stream would refuse
    // the seek and the new text.
    out_->clear();
    out_->seekp(0);
    *out_ << WriteReplay(replay_);
    // Buffered text has to reach the file before the check below, or a failed write could go
    // unseen until the stream closes.
    out_->flush();
  }
  if (!is_open() || !*out_) {
    Log::Error(FileName(path_) + ": the replay could not be written");
    return false;
  }
  return true;
}

bool AttachReplay(Runtime& runtime, const std::string& replayPath, const std::string& recordPath, std::string* error) {
  if (!replayPath.empty()) {
    // Only one side may begin the input frame: with an InputFrameSystem present, the player is
    // told not to.
    const bool framesBegunElsewhere = runtime.GetSystem<InputFrameSystem>() != nullptr;
    auto replay = ReplayPlayer::Load(replayPath);
    if (!replay) {
      if (error) *error = "the replay \"" + replayPath + "\" could not be read";
      return false;
    }
    runtime.AddSystem<ReplayPlayer>(std::move(*replay), !framesBegunElsewhere);
  }
  if (!recordPath.empty()) {
    ReplayRecorder* recorder = runtime.AddSystem<ReplayRecorder>(recordPath);
    // On this failure a player added above stays in the runtime; the caller only gets false and
    // the message.
    if (!recorder->is_open()) {
      if (error) *error = "the record file \"" + recordPath + "\" could not be created";
      return false;
    }
  }
  return true;
}

}  // namespace engine
