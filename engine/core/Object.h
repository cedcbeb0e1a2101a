// Base of everything a handle can point at (entities and components). A handle
// shares a small token with its target; the target clears it when it dies, so a
// stale handle reads as "gone" instead of dangling.
#pragma once

#include <memory>

namespace engine {

class Object;

struct ObjectToken {
  Object* target = nullptr;
};

class Object {
 public:
  Object() : token_(std::make_shared<ObjectToken>(ObjectToken{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { token_->target = nullptr; }

  const std::shared_ptr<ObjectToken>& token() const { return token_; }

 private:
  std::shared_ptr<ObjectToken> token_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : token_(target ? target->token() : nullptr) {}

  T* Get() const { return token_ && token_->target ? static_cast<T*>(token_->target) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { token_.reset(); }

 private:
  std::shared_ptr<ObjectToken> token_;
};

}  // namespace engine
