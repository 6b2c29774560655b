/*
 * Builds sound clips from float or 16-bit samples and reads them back. Construction ends in the
 * main constructor, which replaces an unusable format, trims the samples to whole frames and puts
 * them in one shared block with a fresh id. The accessors read that block and fall back to neutral
 * values for a default-constructed clip, which has none.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/log.h"

namespace engine {
namespace {
// Starts at 1 because id() returns 0 for a clip without data.
std::atomic<std::uint64_t> g_nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency, int channels) {
  if (frequency <= 0 || channels <= 0) {
    Log::Warning("Audio clip \"" + name + "\": frequency " + std::to_string(frequency) + " and channels " +
                 std::to_string(channels) + " are not usable; " + std::to_string(kDefaultFrequency) + " Hz mono used");
    frequency = kDefaultFrequency;
    channels = 1;
  }
  // Cuts an incomplete last frame so that samples() divides evenly: 7 values in stereo become 6,
  // or 3 per channel.
  if (const auto extra = samples.size() % static_cast<std::size_t>(channels)) samples.resize(samples.size() - extra);
  data_ = std::make_shared<const Data>(
      Data{std::move(name), std::move(samples), frequency, channels, g_nextClipId.fetch_add(1)});
}

AudioClip AudioClip::FromInt16(std::string name, const std::vector<std::int16_t>& samples, int frequency,
                               int channels) {
  std::vector<float> out(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(), [](std::int16_t s) { return s / 32768.0f; });
  return AudioClip(std::move(name), std::move(out), frequency, channels);
}

AudioClip AudioClip::Silent(std::string name, int lengthSamples, int channels, int frequency) {
  // A negative length gives no samples.
  const int count = std::max(0, lengthSamples) * std::max(1, channels);
  return AudioClip(std::move(name), std::vector<float>(static_cast<std::size_t>(count), 0.0f), frequency, channels);
}

const std::string& AudioClip::name() const {
  static const std::string kNone;
  return data_ ? data_->name : kNone;
}

int AudioClip::samples() const { return data_ ? static_cast<int>(data_->samples.size()) / data_->channels : 0; }

float AudioClip::length() const {
  return data_ ? static_cast<float>(samples()) / static_cast<float>(data_->frequency) : 0.0f;
}

const std::vector<float>& AudioClip::data() const {
  static const std::vector<float> kNone;
  return data_ ? data_->samples : kNone;
}

std::vector<std::int16_t> AudioClip::ToInt16() const {
  const auto& in = data();
  std::vector<std::int16_t> out(in.size());
  std::transform(in.begin(), in.end(), out.begin(), [](float s) {
    // A sample of 1.0 scales to 32768, one more than 16 bits hold, so it is clamped to 32767.
    return static_cast<std::int16_t>(std::clamp(std::lround(s * 32768.0f), -32768L, 32767L));
  });
  return out;
}

}  // namespace engine
