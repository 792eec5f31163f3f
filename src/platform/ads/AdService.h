#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Handle.h"

namespace platform {

// How a full-screen show ended.
enum class AdResult { Failed, Skipped, Finished };
const char* AdResultName(AdResult r);

enum class BannerPosition { BottomCenter, TopCenter, BottomLeft, BottomRight, TopLeft, TopRight };

// Told what the service does. Calls arrive on the main thread at the start of a frame (the
// service's input phase), never from inside the call that caused them.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnAdReady(const std::string& /*placement*/) {}
  virtual void OnAdError(const std::string& /*message*/) {}
  virtual void OnAdShowStarted(const std::string& /*placement*/) {}
  virtual void OnAdShowFinished(const std::string& /*placement*/, AdResult /*result*/) {}
};

// The platform's advertising service. Placements are named; the empty name is the service's default
// placement (a full-screen video). Whichever implementation runs is registered as one engine
// service and found with Find().
class AdService : public EngineService {
 public:
  static constexpr const char* kDefaultPlacement = "";

  // The running engine's advertising service; null when the build has none.
  static AdService* Find(const Engine& engine);

  // Whether this service shows advertisements at all (false: switched off).
  virtual bool offersAds() const = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  bool IsReady() const { return IsReady(kDefaultPlacement); }
  // Full-screen show; its end is reported to the listeners. Not ready, not initialised or another
  // show running: reported as failed.
  virtual void Show(const std::string& placement) = 0;
  void Show() { Show(kDefaultPlacement); }
  virtual bool showing() const = 0;
  virtual void SetBannerPosition(BannerPosition position) = 0;
  virtual void ShowBanner(const std::string& placement) = 0;
  virtual void HideBanner() = 0;

  // A listener is held until removed or until `lifetime` dies (pass the owning component's anchor).
  void AddListener(AdListener& listener, std::shared_ptr<Anchor> lifetime);
  void RemoveListener(AdListener& listener);
  size_t listenerCount() const;

 protected:
  // Queued now, delivered by DeliverEvents (at the start of the next frame the service sees).
  void PostReady(const std::string& placement);
  void PostError(const std::string& message);
  void PostShowStarted(const std::string& placement);
  void PostShowFinished(const std::string& placement, AdResult result);
  void DeliverEvents();

 private:
  struct Registered {
    AdListener* listener;
    std::shared_ptr<Anchor> lifetime;
  };
  struct Event {
    enum Kind { Ready, Error, Started, Finished } kind;
    std::string text;
    AdResult result = AdResult::Failed;
  };
  std::vector<Registered> listeners_;
  std::vector<Event> events_;
};

// No advertisements: initialises, is never ready, and every show fails.
class NullAdService final : public AdService {
 public:
  explicit NullAdService(Engine&) {}
  const char* Name() const override { return "ads (off)"; }
  void BeginFrame() override { DeliverEvents(); }
  void Dump(json& out) const override;

  using AdService::IsReady;
  using AdService::Show;
  bool offersAds() const override { return false; }
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsReady(const std::string&) const override { return false; }
  void Show(const std::string& placement) override;
  bool showing() const override { return false; }
  void SetBannerPosition(BannerPosition) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner() override {}

 private:
  bool initialized_ = false;
};

}  // namespace platform
