/*
 * Checks health arithmetic and its two events on a bare object, with a listener recording what
 * arrives. Health starts at 10 and is never clamped, so the reported fraction is health / 10 and
 * may fall below zero.
 */
#include <gtest/gtest.h>

#include "game/player/Health.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using game::Health;
using testsupport::TestEngine;

namespace {

class Watcher : public platform::Component {
 public:
  std::vector<float> fractions;
  int deaths = 0;
  void Changed(float f) { fractions.push_back(f); }
  void Died() { ++deaths; }
};

TEST(Health, FractionsGoNegativeAndEveryLethalChangeRaisesDeath) {
  TestEngine t;
  auto& o = t.scene().CreateObject("Npc");
  auto& h = o.AddComponent<Health>();
  auto& w = o.AddComponent<Watcher>();
  h.OnHealthChanged.Subscribe(&w, &Watcher::Changed);
  h.OnDead.Subscribe(&w, &Watcher::Died);
  // Health goes 7, 4, 1, -2, so only the fourth hit raises death.
  for (int i = 0; i < 4; ++i) h.TakeDamage(3);
  ASSERT_EQ(w.fractions.size(), 4u);
  EXPECT_NEAR(w.fractions[0], 0.7f, 1e-6);
  EXPECT_NEAR(w.fractions[1], 0.4f, 1e-6);
  EXPECT_NEAR(w.fractions[2], 0.1f, 1e-6);
  EXPECT_NEAR(w.fractions[3], -0.2f, 1e-6);
  EXPECT_EQ(w.deaths, 1);
  h.TakeDamage(3);
  EXPECT_NEAR(w.fractions.back(), -0.5f, 1e-6);
  EXPECT_EQ(w.deaths, 2);
  // Health stays at -5, yet death is raised again: the test is on the resulting value, not on
  // crossing zero.
  h.TakeDamage(0);
  EXPECT_EQ(w.fractions.size(), 6u) << "damage of 0 still raises the change";
  EXPECT_EQ(w.deaths, 3);
}

TEST(Health, UnsubscribeWithAFreshHandlerAndReenableRestoresFullSilently) {
  TestEngine t;
  auto& o = t.scene().CreateObject("Boss");
  auto& h = o.AddComponent<Health>();
  auto& w = o.AddComponent<Watcher>();
  h.OnDead.Subscribe(&w, &Watcher::Died);
  h.OnHealthChanged.Subscribe(&w, &Watcher::Changed);
  // Removal matches the object and method pair, and leaves the OnHealthChanged subscription in
  // place.
  h.OnDead.Unsubscribe(&w, &Watcher::Died);
  h.TakeDamage(20);
  EXPECT_EQ(w.deaths, 0);
  EXPECT_EQ(w.fractions.size(), 1u);
  EXPECT_FLOAT_EQ(h.GetHealth(), -10);
  // Re-enabling refills from -10 to 10 without reporting a change.
  h.SetEnabled(false);
  h.SetEnabled(true);
  EXPECT_FLOAT_EQ(h.GetHealth(), 10);
  EXPECT_EQ(w.fractions.size(), 1u);
}

}  // namespace
