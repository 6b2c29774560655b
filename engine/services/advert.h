#pragma once
// The advert service: initialise with a game identifier, ask whether a placement can be shown,
// show a placement (or the default advert) and tell listeners how it went.
//
//   engine::Adverts::Service().AddListener(this);
//   if (engine::Adverts::Service().IsReady("rewardedVideo")) engine::Adverts::Service().Show("rewardedVideo");
//
// The default backend, LocalAdvertService, is local and honest: it shows a full-screen stand-in
// advert for a few seconds that can be skipped; only an advert watched to the end reports
// Finished. Tests install a RecordingAdverts, which records calls and answers as scripted.
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class ShowResult { Failed, Skipped, Finished };
// "Failed", "Skipped", "Finished".
const char* ShowResultName(ShowResult result);

// The four notifications of the advert service.
class AdvertListener {
 public:
  virtual ~AdvertListener() = default;
  virtual void OnAdvertReady(const std::string& placementId) = 0;
  virtual void OnAdvertError(const std::string& message) = 0;
  virtual void OnAdvertStarted(const std::string& placementId) = 0;
  virtual void OnAdvertFinished(const std::string& placementId, ShowResult result) = 0;
};

class AdvertService {
 public:
  // The placement Show() plays.
  static constexpr const char* kDefaultPlacement = "video";

  virtual ~AdvertService() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  virtual void Show(const std::string& placementId) = 0;
  void Show() { Show(kDefaultPlacement); }

  // Listeners are not owned; a listener removes itself before it goes away. Adding one twice
  // keeps one entry.
  void AddListener(AdvertListener* listener);
  void RemoveListener(AdvertListener* listener);
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

 protected:
  // Each goes to a copy of the list, so a listener may remove itself (or others) while notified.
  void NotifyReady(const std::string& placementId);
  void NotifyError(const std::string& message);
  void NotifyStarted(const std::string& placementId);
  void NotifyFinished(const std::string& placementId, ShowResult result);

 private:
  bool Listening(AdvertListener* listener) const;
  std::vector<AdvertListener*> listeners_;
};

// The stand-in advert: a full-screen panel over everything, in the scene that survives loads,
// counting down kStandInSeconds with a "Skip" button (also pressed by the "Accept" input button
// once the advert has shown for half a second). Watching to the end reports Finished,
// the button Skipped. Initialisation is immediate and needs no network; every placement is
// ready once initialised and while no advert is showing. Without a running game (no runtime)
// a show reports Failed with an error.
class LocalAdvertService : public AdvertService {
 public:
  static constexpr float kStandInSeconds = 5.0f;
  static constexpr const char* kStandInName = "AdvertStandIn";

  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;
  bool IsShowing() const { return showing_; }
  const std::string& gameId() const { return gameId_; }

  // The stand-in's end (its behaviour calls this).
  void EndStandIn(const std::string& placementId, ShowResult result);
  void AbandonStandIn();

 private:
  bool initialized_ = false;
  bool showing_ = false;
  std::string gameId_;
};

// Records every call and answers as scripted.
class RecordingAdverts : public AdvertService {
 public:
  struct InitializeCall {
    std::string gameId;
    bool testMode = false;
  };

  void Initialize(const std::string& gameId, bool testMode) override {
    initializeCalls_.push_back({gameId, testMode});
    if (initializeMakesReady_) initialized_ = true;
  }
  bool IsInitialized() const override { return initialized_; }
  bool IsReady(const std::string& placementId) const override {
    readyQueries_.push_back(placementId);
    return ready_;
  }
  // Recorded; when a result is scripted, Started and Finished go out at once.
  void Show(const std::string& placementId) override {
    shows_.push_back(placementId);
    if (scriptedResult_) {
      NotifyStarted(placementId);
      NotifyFinished(placementId, *scriptedResult_);
    }
  }

  // Script.
  void SetInitializeMakesReady(bool value) { initializeMakesReady_ = value; }
  void SetInitialized(bool value) { initialized_ = value; }
  void SetReady(bool value) { ready_ = value; }
  void SetShowResult(std::optional<ShowResult> result) { scriptedResult_ = result; }
  // Finishes a show by hand.
  void Finish(const std::string& placementId, ShowResult result) { NotifyFinished(placementId, result); }
  void Error(const std::string& message) { NotifyError(message); }

  const std::vector<InitializeCall>& initializeCalls() const { return initializeCalls_; }
  const std::vector<std::string>& shows() const { return shows_; }
  const std::vector<std::string>& readyQueries() const { return readyQueries_; }

 private:
  std::vector<InitializeCall> initializeCalls_;
  std::vector<std::string> shows_;
  mutable std::vector<std::string> readyQueries_;
  bool initializeMakesReady_ = true;
  bool initialized_ = false;
  bool ready_ = true;
  std::optional<ShowResult> scriptedResult_;
};

class Adverts {
 public:
  // Non-owning; nullptr goes back to the local backend.
  static void SetService(AdvertService* service);
  static AdvertService& Service();
  // The local backend (always there, also while another one is installed).
  static LocalAdvertService& Local();
};

}  // namespace engine
