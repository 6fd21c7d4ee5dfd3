#pragma once
// What a late callback holds of the object that asked for it (a reply of
// the engine, a step left for the message loop, a document handed to the
// windows): the object while it lives, null once it is gone. The object
// keeps the one LifeToken; each callback keeps a copy of its Ref.
#include <memory>
#include <utility>

namespace quorvel::tk {

template <class T>
class LifeToken {
 public:
  class Ref {
   public:
    Ref() = default;
    // The object, or null once it is gone.
    T* get() const { return cell_ ? *cell_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

   private:
    friend class LifeToken;
    explicit Ref(std::shared_ptr<T*> cell) : cell_(std::move(cell)) {}
    std::shared_ptr<T*> cell_;
  };

  explicit LifeToken(T* owner) : cell_(std::make_shared<T*>(owner)) {}
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;
  ~LifeToken() { End(); }

  // Every Ref reads null from here on. An owner whose teardown can still
  // raise callbacks calls it first in its destructor.
  void End() { *cell_ = nullptr; }
  Ref ref() const { return Ref(cell_); }

 private:
  std::shared_ptr<T*> cell_;
};

}  // namespace quorvel::tk
