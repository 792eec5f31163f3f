#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Handle.h"

namespace platform {

// A subscribe/unsubscribe event. A handler is identified by its owner and its method, so the owner
// can unsubscribe with a freshly named `&Owner::Method`, as it subscribed. A component's
// subscription ends by itself when the component is removed: it is never called after that.
template <class... Args>
class Event {
 public:
  template <class T>
  void Subscribe(T* owner, void (T::*method)(Args...)) {
    std::shared_ptr<Anchor> life;
    if constexpr (requires { owner->anchor(); }) life = owner->anchor();
    Prune();
    handlers_.push_back(
        {owner, MethodKey(method), [owner, method](Args... a) { (owner->*method)(a...); }, std::move(life)});
  }
  template <class T>
  void Unsubscribe(T* owner, void (T::*method)(Args...)) {
    Prune();  // a dead owner's address may be a new owner's now
    Key k = MethodKey(method);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->owner == owner && it->method == k) {
        handlers_.erase(it);  // one equal handler, as subscribing twice needs two removals
        return;
      }
  }
  // A handler without an owner (tests, one-off listeners); it cannot be unsubscribed.
  void Subscribe(std::function<void(Args...)> fn) {
    handlers_.push_back({nullptr, {}, std::move(fn), nullptr});
  }

  // Handlers added or removed while raising take effect from the next raise.
  void Raise(Args... a) const {
    auto copy = handlers_;
    for (const auto& h : copy)
      if (h.Alive()) h.fn(a...);
  }
  // Live subscriptions.
  size_t size() const {
    size_t n = 0;
    for (const auto& h : handlers_) n += h.Alive() ? 1 : 0;
    return n;
  }

 private:
  struct Key {
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0; }
  };
  template <class M>
  static Key MethodKey(M method) {
    static_assert(sizeof(M) <= sizeof(Key::bytes));
    Key k;
    std::memcpy(k.bytes, &method, sizeof(M));
    return k;
  }
  struct Handler {
    const void* owner;
    Key method;
    std::function<void(Args...)> fn;
    std::shared_ptr<Anchor> life;  // set for components: the handler dies with its owner
    bool Alive() const { return !life || life->alive; }
  };
  void Prune() {
    std::erase_if(handlers_, [](const Handler& h) { return !h.Alive(); });
  }
  std::vector<Handler> handlers_;
};

}  // namespace platform
