#pragma once

#include "game/core/LevelContext.h"
// A small player for the fourth land: it reads the scene each frame and decides which keys to hold
// and press, as a person at the keyboard would (walk right, jump pits and steps, hop over the
// creatures it spares, swing at the ones it fights, time the pendulums and the guillotine, dance
// around the slime boss, climb to the pet, continue every dialogue). Its presses are written down as
// a runner input script; the scripts under tests/fixtures/input/level4_*.json were recorded with it
// (Level4BotRecorder.cpp) and are replayed through the runner by Level4RunTest.cpp.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/bosses/BossServant.h"
#include "game/bosses/SlimeBoss.h"
#include "game/core/GameManager.h"
#include "game/creatures/EnemyEntity.h"
#include "game/creatures/EnemyWithGun.h"
#include "game/creatures/FriendlyEntity.h"
#include "game/creatures/Projectile.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/dialogue/NPCController.h"
#include "game/world/Guillotine.h"
#include "game/world/PendulumMovement.h"
#include "game/world/PlatformButton.h"
#include "platform/animation/AnimationController.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

namespace level4bot {

using nlohmann::json;
using platform::Key;
using platform::SceneObject;

constexpr float kDt = 1.0f / 60;
// Rays see the ground, walls and gates, not trigger areas, creatures or the hero (layers 2 and 3).
constexpr int kGroundMask = ~((1 << 2) | (1 << 3));

struct Plan {
  bool evilPath = false;  // swing at friendly creatures and the villager too
  bool fetchPet = false;  // climb the stepping stones to the pet's island
  // The stones up to the pet's island: where to stand to jump, and the top to land on (world units).
  float petStand[3] = {70.3f, 73.5f, 75.6f};
  float petTop[3] = {0, 2, 4};
};

struct Bot {
  Bot(testsupport::TestEngine& engine, Plan p) : t(engine), plan(p) {}
  testsupport::TestEngine& t;
  Plan plan;
  json script = json::array();
  long frame = 0;
  bool held[static_cast<int>(Key::Count)] = {};
  long lastSwing = -100, lastContinue = -100, lastJump = -100;
  bool doubled = false;
  float prevAngle[2] = {0, 0};
  bool pendulumGo[2] = {false, false};
  bool guillotineGo = false;
  std::vector<std::string> spared;
  int waited = 0;   // frames spent waiting for an enemy to come
  int petStep = 0;  // the stone the detour jumps for, chosen while standing
  int lastHearts = 1 << 20;
  float lastX = 0, lastY = 0;
  long lastShotOver = -100;
  game::Guillotine::GuillotineState prevBlade = game::Guillotine::GuillotineState::Waiting;

  void Set(Key k, bool down) {
    if (held[static_cast<int>(k)] == down) return;
    held[static_cast<int>(k)] = down;
    t.engine.GetOrAddService<platform::Input>().QueueKey(k, down);
    script.push_back({{"t", (frame + 0.5) * kDt}, {"key", platform::Input::KeyName(k)}, {"down", down}});
  }
  void Tap(Key k) { Set(k, !held[static_cast<int>(k)]); }
  void Walk(int dir) {
    Set(Key::D, dir > 0);
    Set(Key::A, dir < 0);
  }

  platform::PhysicsWorld& world() { return t.engine.Get<platform::PhysicsWorld>(); }
  bool Solid(float x, float y, float dx, float dy, float len) {
    return static_cast<bool>(world().RayCast({x, y}, {dx, dy}, len, kGroundMask));
  }

  // The nearest living thing of the kinds this run fights, within reach of the sword.
  SceneObject* Target(float x, float y, float reach) {
    SceneObject* best = nullptr;
    auto consider = [&](platform::Component* c) {
      SceneObject& o = c->object();
      if (o.IsDestroyed() || !o.activeInScene()) return;
      const float dx = o.position().x - x, dy = o.position().y - y;
      if (std::abs(dx) > reach || dy < -0.4f || dy > 1.4f) return;
      if (!best || std::abs(dx) < std::abs(best->position().x - x)) best = &o;
    };
    for (auto* c : t.scene().FindComponents<game::EnemyEntity>()) consider(c);
    for (auto* c : t.scene().FindComponents<game::EnemyWithGun>()) consider(c);
    for (auto* c : t.scene().FindComponents<game::BossServant>()) consider(c);
    if (plan.evilPath) {
      for (auto* c : t.scene().FindComponents<game::FriendlyEntity>()) consider(c);
      for (auto* c : t.scene().FindComponents<game::NPCController>()) consider(c);
    }
    return best;
  }

  // The evil path goes out of its way a little for a friendly creature on its own level.
  SceneObject* Seek(float x, float y, float range) {
    SceneObject* best = nullptr;
    for (auto* c : t.scene().FindComponents<game::FriendlyEntity>()) {
      SceneObject& o = c->object();
      if (o.IsDestroyed() || !o.activeInScene()) continue;
      const float dx = o.position().x - x, dy = o.position().y - y;
      if (std::abs(dx) > range || std::abs(dy) > 0.5f) continue;
      if (!best || std::abs(dx) < std::abs(best->position().x - x)) best = &o;
    }
    return best;
  }

  bool ButtonAhead(float x, float y) {
    for (auto* b : t.scene().FindComponents<game::PlatformButton>()) {
      const SceneObject& o = b->object();
      const float dx = o.position().x - x;
      if (!o.IsDestroyed() && dx > -0.2f && dx < 2.5f && o.position().y > y + 0.5f &&
          o.position().y < y + 3.5f)
        return true;
    }
    return false;
  }

  // An enemy on the ground a little way ahead: let it come to the sword rather than jump towards it.
  bool EnemyNear(float x, float y) {
    for (auto* c : t.scene().FindComponents<game::EnemyEntity>()) {
      const SceneObject& o = c->object();
      const float dx = o.position().x - x, dy = o.position().y - y;
      if (!o.IsDestroyed() && dx > 0 && dx < 4.5f && std::abs(dy) < 1.5f) return true;
    }
    return false;
  }

  // A creature this run spares, just ahead on the ground: hop over it.
  bool SparedAhead(float x, float y) {
    if (plan.evilPath) return false;
    for (auto* c : t.scene().FindComponents<game::FriendlyEntity>()) {
      SceneObject& o = c->object();
      if (o.IsDestroyed() || !o.activeInScene()) continue;
      const float dx = o.position().x - x, dy = o.position().y - y;
      if (dx > 0.2f && dx < 1.6f && std::abs(dy) < 0.8f) return true;
    }
    return false;
  }

  // One frame of decisions; false once the run has nothing more to do.
  void Decide() {
    SceneObject* hero = t.scene().FindWithTag("Player");
    if (!hero) return;
    const float x = hero->position().x, y = hero->position().y;
    const bool grounded = Solid(x, y + 0.1f, 0, -1, 0.25f);
    if (grounded) doubled = false;
    const float vy =
        hero->GetComponent<platform::Body>() ? hero->GetComponent<platform::Body>()->velocity().y : 0;
    auto* box = game::DialogueManager::Controller(t.engine);
    if (box && box->showing()) {
      Walk(0);
      if (frame - lastContinue > 25) {
        Tap(Key::X);
        lastContinue = frame;
      }
      return;
    }
    // Past the way out there is nothing left to do but read the closing lines.
    int dir = t.scene().Find("Level End") ? 1 : 0;
    bool wantJump = false;

    // The slime boss's arena while the boss lives: keep clear of where it will land, fight the servants.
    SceneObject* boss = t.scene().FindWithTag("Boss");
    const bool inArena =
        boss && x > boss->parent()->position().x - 2 && x < boss->parent()->position().x + 17;
    if (inArena) {
      if (std::getenv("TWOFOLD_BOT_TRACE") && frame % 30 == 0) {
        int servants = 0;
        for (auto* sv : t.scene().FindComponents<game::BossServant>())
          servants += sv->object().IsDestroyed() ? 0 : 1;
        std::printf("  arena: x %.2f boss %s at %.2f, servants %d\n", x,
                    boss->GetComponent<platform::AnimationController>()->CurrentState().c_str(),
                    boss->position().x, servants);
      }
      auto* slime = boss->GetComponent<game::SlimeBoss>();
      const std::string state = boss->GetComponent<platform::AnimationController>()->CurrentState();
      float danger = 1e9f;
      if (state == "Hang" || state == "Rising")
        danger = slime->currentShadow() ? slime->currentShadow()->position().x : 1e9f;
      if (state == "Rest" || state == "TakeOff" || state == "Land") danger = boss->position().x;
      SceneObject* target = nullptr;
      for (auto* s : t.scene().FindComponents<game::BossServant>()) {
        SceneObject& o = s->object();
        if (o.IsDestroyed()) continue;
        const float sx = o.position().x;
        if ((sx - danger) * (x - danger) < 0 && std::abs(sx - danger) < 1e8f) continue;
        if (!target || std::abs(sx - x) < std::abs(target->position().x - x)) target = &o;
      }
      // The entry stays open: backing out of it is allowed.
      const float left = boss->parent()->position().x - 1.5f, right = boss->parent()->position().x + 16.4f;
      auto walkTo = [&](float goal, float slack) {
        goal = std::clamp(goal, left, right);
        Walk(goal > x + slack ? 1 : goal < x - slack ? -1 : 0);
      };
      // Whatever the feet do, a servant in reach in front gets the sword.
      SceneObject* close = nullptr;
      for (auto* s : t.scene().FindComponents<game::BossServant>()) {
        SceneObject& o = s->object();
        if (!o.IsDestroyed() && std::abs(o.position().x - x) < 1.4f &&
            (!close || std::abs(o.position().x - x) < std::abs(close->position().x - x)))
          close = &o;
      }
      const bool facingClose = close && (close->position().x > x) == (hero->localScale().x > 0);
      if (facingClose && frame - lastSwing > 15) {
        Tap(Key::Return);
        lastSwing = frame;
      }
      if (close && !facingClose && std::abs(close->position().x - x) < 1.1f) {
        Walk(close->position().x > x ? 1 : -1);  // about to be touched from behind: turn round
      } else if (std::abs(x - danger) < 2.6f) {
        walkTo(x < danger ? danger - 3.2f : danger + 3.2f, 0.1f);
      } else if (target) {
        const float sx = target->position().x;
        // The sword reaches further than a servant's touch: strike from just outside it.
        walkTo(sx + (sx > x ? -1.15f : 1.15f), 0.12f);
        const bool facing = (sx > x) == (hero->localScale().x > 0);
        if (std::abs(sx - x) < 1.4f && !facing) Walk(sx > x ? 1 : -1);  // cornered: turn to face it
        if (std::abs(sx - x) < 1.4f && facing && frame - lastSwing > 15) {
          Tap(Key::Return);
          lastSwing = frame;
        }
      } else {
        Walk(0);
      }
      return;
    }

    // The detour up the stepping stones to the pet, until its find is used up. Which stone to jump
    // for next follows from the height the hero stands at, so a fall or a fight on the way resumes it.
    if (plan.fetchPet && t.scene().Find("Pet Found") && x > plan.petStand[0] - 3 &&
        x < plan.petStand[2] + 6) {
      if (grounded) {
        petStep = 0;
        while (petStep < 3 && y > plan.petTop[petStep] - 0.3f) ++petStep;
      }
      const int step = petStep;
      if (step < 3) {
        const float stand = plan.petStand[step], top = plan.petTop[step];
        if (grounded) {
          dir = x < stand - 0.2f ? 1 : x > stand + 0.2f ? -1 : 0;
          if (dir == 0 && frame - lastJump > 12) {
            Tap(Key::Space);
            lastJump = frame;
          }
        } else {
          if (!doubled && vy < 1.0f) {
            Tap(Key::Space);
            doubled = true;
          }
          dir = y > top + 0.1f ? 1 : 0;
        }
        Walk(dir);
        return;
      }
    }

    // Hazards that move on their own: wait for the moment, then go.
    const auto pendulums = t.scene().FindComponents<game::PendulumMovement>();
    for (size_t i = 0; i < pendulums.size() && i < 2; ++i) {
      SceneObject& p = pendulums[i]->object();
      const float px = p.position().x;
      SceneObject* head = p.FindChild("Head");
      float a = head ? head->localRotation() : 0;
      const bool rising = a > prevAngle[i];
      prevAngle[i] = a;
      // Wait just outside the swing; go as it starts away from you, and pass under it at its height.
      if (x < px - 3.9f || x > px + 3.2f) pendulumGo[i] = false;
      if (x > px - 3.9f && x < px - 2.5f && !pendulumGo[i]) {
        if (rising && a > 2 && a < 12)
          pendulumGo[i] = true;
        else
          dir = x < px - 3.3f ? 1 : 0;
      }
    }
    for (auto* g : t.scene().FindComponents<game::Guillotine>()) {
      const float gx = g->object().position().x;
      if (x < gx - 3.2f || x > gx + 1.5f) guillotineGo = false;
      const bool justDropped = prevBlade == game::Guillotine::GuillotineState::Ready &&
                               g->guillotineState == game::Guillotine::GuillotineState::Waiting;
      prevBlade = g->guillotineState;
      if (x > gx - 3.2f && x < gx - 1.4f && !guillotineGo) {
        if (justDropped)
          guillotineGo = true;
        else
          dir = x < gx - 2.2f ? 1 : 0;
      }
    }

    // A floor button just ahead: land on it, not over it.
    for (auto* b : t.scene().FindComponents<game::PlatformButton>()) {
      const SceneObject& o = b->object();
      if (o.IsDestroyed()) continue;
      const float dx = o.position().x - x;
      if (dx > -1.5f && dx < 2.5f && std::abs(o.position().y - y) < 3.5f)
        dir = dx > 0.15f ? 1 : dx < -0.15f ? -1 : 0;
    }

    // A shot coming: jump one at body height, wait below one that a jump would meet.
    bool holdJumps = false;
    for (auto* pr : t.scene().FindComponents<game::Projectile>()) {
      const SceneObject& o = pr->object();
      if (o.IsDestroyed()) continue;
      const float dx = o.position().x - x, dy = o.position().y - y;
      if (dx < -0.3f || dx > 4.5f || dy < -0.3f || dy > 3.2f) continue;
      if (dy < 1.5f) {
        if (dx < 1.6f && grounded) wantJump = true;
      } else if (grounded) {
        holdJumps = true;
        dir = 0;
      }
    }

    // A gunner up on the step ahead: climb just after its shot has flown over.
    for (auto* g : t.scene().FindComponents<game::EnemyWithGun>()) {
      const SceneObject& o = g->object();
      if (o.IsDestroyed()) continue;
      const float dx = o.position().x - x, dy = o.position().y - y;
      if (dx > 0 && dx < 5.5f && dy > 0.8f && dy < 3 && grounded && frame - lastShotOver > 25)
        holdJumps = true;
    }
    for (auto* pr : t.scene().FindComponents<game::Projectile>()) {
      const SceneObject& o = pr->object();
      const float dx = o.position().x - x, dy = o.position().y - y;
      if (!o.IsDestroyed() && dx < -0.2f && dx > -1.5f && dy > 1.4f && dy < 3.2f) lastShotOver = frame;
    }
    if (holdJumps && Solid(x, y + 0.3f, 1, 0, 0.9f)) dir = 0;

    // Fight what is in reach; hop over what this run spares; jump pits and steps.
    // The sword reaches about 1.5 from the hero's middle, further than a creature's touch: strike
    // from just outside it.
    SceneObject* victim = plan.evilPath ? Seek(x, y, 3.5f) : nullptr;
    if (SceneObject* target = Target(x, y, 1.5f)) {
      const float tx = target->position().x;
      const bool facing = (tx > x) == (hero->localScale().x > 0);
      if (!facing)
        dir = tx > x ? 1 : -1;
      else {
        dir = std::abs(tx - x) > 1.25f ? (tx > x ? 1 : -1) : 0;
        if (frame - lastSwing > 15) {
          Tap(Key::Return);
          lastSwing = frame;
        }
      }
    } else if (victim) {
      dir = victim->position().x > x ? 1 : -1;
    } else if (dir > 0 || holdJumps || ButtonAhead(x, y)) {
      // A drop onto ground below is walked off; only a pit with no bottom (the bog) is jumped.
      const bool pitAhead = !Solid(x + 0.9f, y + 0.2f, 0, -1, 14);
      const bool wallAhead = Solid(x, y + 0.3f, 1, 0, 0.75f) || Solid(x, y + 1.1f, 1, 0, 0.75f);
      // Up a step or over a spared creature only once a nearby enemy has come to the sword (or
      // after a while, if it keeps away).
      const bool spared = SparedAhead(x, y);
      const bool waitForEnemy = (spared || wallAhead) && !pitAhead && EnemyNear(x, y) && waited < 180;
      waited = waitForEnemy ? waited + 1 : 0;
      if (waitForEnemy)
        dir = 0;
      else if (grounded && !holdJumps && (pitAhead || wallAhead || spared))
        wantJump = true;
      if (!grounded && !doubled && vy < 1.5f &&
          ((wallAhead && Solid(x, y + 0.3f, 1, 0, 0.75f)) || !Solid(x + 0.6f, y, 0, -1, 14))) {
        Tap(Key::Space);
        doubled = true;
      }
    }
    if (wantJump && frame - lastJump > 12) {
      Tap(Key::Space);
      lastJump = frame;
    }
    Walk(dir);
  }

  // Plays until the land asks for the next one (or the time runs out); the seconds played.
  float Play(const std::string& scene, float limitSeconds) {
    long endedAt = -1;
    const bool trace = std::getenv("TWOFOLD_BOT_TRACE") != nullptr;
    for (int i = 0; i < limitSeconds * 60 && t.engine.activeSceneName() == scene; ++i) {
      // The way out asks for the next land 6.5 s after it is crossed; a little more and the ask is in.
      if (endedAt < 0 && !t.scene().Find("Level End")) endedAt = frame;
      if (endedAt >= 0 && frame - endedAt > 60 * 7) break;
      if (trace && frame % 60 == 0)
        if (SceneObject* h = t.scene().FindWithTag("Player"))
          std::printf("t %5.1f  x %6.2f  y %5.2f  good %3.0f evil %3.0f hearts %d\n", frame * kDt,
                      h->position().x, h->position().y,
                      game::Level(t.engine).HasMeter() ? game::Level(t.engine).meter()->GoodPercentage : -1.f,
                      game::Level(t.engine).HasMeter() ? game::Level(t.engine).meter()->BadPercentage : -1.f,
                      game::Level(t.engine).HasMeter() ? game::Level(t.engine).meter()->Heart : -1);
      if (trace && game::Level(t.engine).HasMeter() && game::Level(t.engine).meter()->Heart < lastHearts) {
        lastHearts = game::Level(t.engine).meter()->Heart;
        std::printf("t %5.1f  HEART LOST at x %.2f y %.2f;", frame * kDt, lastX, lastY);
        for (auto* sv : t.scene().FindComponents<game::BossServant>())
          if (std::abs(sv->object().position().x - lastX) < 2)
            std::printf(" servant at %.2f,%.2f", sv->object().position().x, sv->object().position().y);
        for (auto* e : t.scene().FindComponents<game::EnemyEntity>())
          if (std::abs(e->object().position().x - lastX) < 2.5f)
            std::printf(" %s at %.2f,%.2f", e->object().name().c_str(), e->object().position().x,
                        e->object().position().y);
        for (auto* e : t.scene().FindComponents<game::Projectile>())
          if (std::abs(e->object().position().x - lastX) < 2.5f)
            std::printf(" shot at %.2f,%.2f", e->object().position().x, e->object().position().y);
        if (SceneObject* b = t.scene().FindWithTag("Boss"))
          std::printf(" boss %s at %.2f,%.2f",
                      b->GetComponent<platform::AnimationController>()->CurrentState().c_str(),
                      b->position().x, b->position().y);
        std::printf("\n");
      }
      if (game::Level(t.engine).meter()) lastHearts = game::Level(t.engine).meter()->Heart;
      if (SceneObject* h = t.scene().FindWithTag("Player"); h && h->position().y > -100) {
        lastX = h->position().x;
        lastY = h->position().y;
      }
      if (trace) {
        std::vector<std::string> now;
        for (auto* c : t.scene().FindComponents<game::FriendlyEntity>()) now.push_back(c->object().name());
        for (const auto& n : spared)
          if (std::find(now.begin(), now.end(), n) == now.end())
            std::printf("t %5.1f  gone: %s\n", frame * kDt, n.c_str());
        spared = now;
      }
      Decide();
      t.engine.RunFrame(kDt);
      ++frame;
      for (Key k : {Key::Return, Key::X, Key::Space})
        if (held[static_cast<int>(k)]) Tap(k);
    }
    return frame * kDt;
  }
};

}  // namespace level4bot
