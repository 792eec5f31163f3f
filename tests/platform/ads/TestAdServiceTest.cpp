/*
 * Runs the test ad service inside a real engine, frame by frame, and checks which events its
 * listener hears and in what order. The fixture sets up a 0.5 s load delay, a 1 s video and one
 * rewarded placement, then hangs a recorder on a scene object. Failures arrive on a later frame
 * than the call that caused them, so the tests run frames before they read the log and clear it
 * between steps.
 */
#include <gtest/gtest.h>

#include "platform/ads/TestAdService.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

using testsupport::kDt;

// Records what the service reports, for as long as its component lives.
struct AdRecorder : Component, AdListener {
  std::vector<std::string> seen;
  void OnAdReady(const std::string& p) override { seen.push_back("ready " + p); }
  void OnAdError(const std::string&) override { seen.push_back("error"); }
  void OnAdShowStarted(const std::string& p) override { seen.push_back("started " + p); }
  void OnAdShowFinished(const std::string& p, AdResult r) override {
    seen.push_back(std::string("finished ") + p + " " + AdResultName(r));
  }
};

struct Service : testing::Test {
  testsupport::TestEngine t;
  TestAdService* ads = nullptr;
  AdRecorder* rec = nullptr;
  void SetUp() override {
    TestAdService::Config cfg;
    cfg.readyDelay = 0.5f;
    cfg.videoLength = 1;
    cfg.placements = {{"rewardedVideo", TestAdService::Kind::Rewarded}};
    ads = &t.engine.AddService<TestAdService>(t.engine, cfg);
    rec = &t.scene().CreateObject("Listener").AddComponent<AdRecorder>();
    // The anchor ties the registration to the recorder component, which lets the service drop the
    // listener once that component is destroyed.
    ads->AddListener(*rec, rec->anchor());
  }
};

// Every way a show cannot happen ends it as failed, reported on the next frame, never inside the call.
TEST_F(Service, ShowsThatCannotHappenAreReportedFailed) {
  ads->Show("rewardedVideo");  // not initialised
  EXPECT_TRUE(rec->seen.empty());
  t.Frames(1, kDt);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"error", "finished rewardedVideo failed"}));

  ads->Initialize("id", false);
  rec->seen.clear();
  ads->Show("rewardedVideo");  // still loading
  ads->Show("nonsense");       // no such placement
  // These frames have to outlast the 0.5 s load, so the ready event lands after both failures.
  t.Frames(40, kDt);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"error", "finished rewardedVideo failed", "error",
                                                 "finished nonsense failed", "ready rewardedVideo"}));

  rec->seen.clear();
  ads->Show("rewardedVideo");
  // The failure belongs to this second call alone: the first video keeps running, though both
  // events carry the same placement name.
  ads->Show("rewardedVideo");  // one at a time
  t.Frames(1, kDt);
  EXPECT_EQ(rec->seen,
            (std::vector<std::string>{"started rewardedVideo", "error", "finished rewardedVideo failed"}));
  ASSERT_TRUE(ads->showing());

  // Skipping ends the running video, and the frames that follow give the next one time to load.
  // The log is then cleared of whatever these steps reported.
  ads->videoOverlay()->FindPath("Window/Skip Button")->GetComponent<Button>()->Click();
  ads->config().failShows = true;
  t.Frames(40, kDt);
  rec->seen.clear();
  ads->Show("rewardedVideo");  // a network with nothing to show
  t.Frames(1, kDt);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"error", "finished rewardedVideo failed"}));
  EXPECT_FALSE(ads->showing());

  // A listener whose component is gone is not told any more.
  t.scene().Destroy(rec->object());
  // The recorder is gone after this frame, so rec must not be read from here on and only the
  // service is asked.
  t.Frames(1, kDt);
  ads->Show("rewardedVideo");
  t.Frames(1, kDt);
  EXPECT_EQ(ads->listenerCount(), 0u);
}

TEST_F(Service, TheRewardedVideoCanBeClosedOnlyOnceItHasRunAndStopsGameTimeMeanwhile) {
  ads->Initialize("id", false);
  t.Frames(40, kDt);
  t.engine.time().timeScale = 0.5f;  // whatever the game had set comes back afterwards
  ads->Show("rewardedVideo");
  SceneObject* video = ads->videoOverlay();
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->keptAcrossLoads());
  SceneObject* skip = video->FindPath("Window/Skip Button");
  SceneObject* close = video->FindPath("Window/Close Button");
  // Thirty frames must stay short of the 1 s video and the next 31 must pass its end, which is
  // when the two buttons swap.
  t.Frames(30, kDt);
  EXPECT_FLOAT_EQ(t.engine.time().timeScale, 0);
  EXPECT_TRUE(skip->activeSelf());
  EXPECT_FALSE(close->activeSelf());
  t.Frames(31, kDt);
  EXPECT_FALSE(skip->activeSelf());
  EXPECT_TRUE(close->activeSelf());
  close->GetComponent<Button>()->Click();
  t.Frames(1, kDt);
  EXPECT_FLOAT_EQ(t.engine.time().timeScale, 0.5f);
  EXPECT_EQ(rec->seen.back(), "finished rewardedVideo finished");
  EXPECT_FALSE(ads->IsReady("rewardedVideo")) << "the next one loads";
}

}  // namespace
