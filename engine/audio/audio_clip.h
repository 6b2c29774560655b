#pragma once
// A sound as PCM samples (float, -1..1, interleaved when there is more than one channel). Clips
// are immutable and cheap to copy: copies share their samples and their id.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int kDefaultFrequency = 44100;

  AudioClip() = default;  // no samples, no name
  AudioClip(std::string name, std::vector<float> samples, int frequency = kDefaultFrequency, int channels = 1);
  static AudioClip FromInt16(std::string name, const std::vector<std::int16_t>& samples,
                             int frequency = kDefaultFrequency, int channels = 1);
  // `lengthSamples` silent samples per channel.
  static AudioClip Silent(std::string name, int lengthSamples, int channels = 1, int frequency = kDefaultFrequency);

  const std::string& name() const;
  int frequency() const { return data_ ? data_->frequency : kDefaultFrequency; }
  int channels() const { return data_ ? data_->channels : 1; }
  int samples() const;   // per channel
  float length() const;  // seconds
  bool empty() const { return samples() == 0; }
  const std::vector<float>& data() const;
  std::vector<std::int16_t> ToInt16() const;
  // 0 for the empty clip; otherwise unique per constructed clip, shared by its copies.
  std::uint64_t id() const { return data_ ? data_->id : 0; }
  // Expires when the clip and all its copies are gone (lets backends drop converted copies).
  std::weak_ptr<const void> lifetime() const { return data_; }

 private:
  struct Data {
    std::string name;
    std::vector<float> samples;
    int frequency;
    int channels;
    std::uint64_t id;
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace engine
