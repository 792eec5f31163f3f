#pragma once

#include <memory>

namespace platform {

// Shared by a scene object or component and every handle to it; cleared when the target is removed.
struct Anchor {
  bool alive = true;
};

// A reference that never dangles: tests false once its target has been removed from the scene.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target, std::shared_ptr<Anchor> anchor) : anchor_(std::move(anchor)), ptr_(target) {}
  template <class U>
  Handle(const Handle<U>& other) : anchor_(other.anchor()), ptr_(other.raw()) {}

  T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // Handles compare by target; two dead handles to different targets still differ.
  template <class U>
  bool operator==(const Handle<U>& o) const {
    return ptr_ == o.raw() && (ptr_ == nullptr || anchor_ == o.anchor());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  template <class U>
  Handle<U> Cast() const {
    U* p = dynamic_cast<U*>(get());
    return p ? Handle<U>(p, anchor_) : Handle<U>();
  }

  const std::shared_ptr<Anchor>& anchor() const { return anchor_; }
  T* raw() const { return ptr_; }

 private:
  std::shared_ptr<Anchor> anchor_;
  T* ptr_ = nullptr;
};

}  // namespace platform
