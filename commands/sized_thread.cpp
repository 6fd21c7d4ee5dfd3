#include "commands/sized_thread.h"

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <system_error>
#include <utility>

namespace quorvel::commands {

struct SizedThread::Native {
  pthread_t id;
};

namespace {

using Body = std::function<void()>;

void* Run(void* arg) noexcept {
  const std::unique_ptr<Body> body(static_cast<Body*>(arg));
  (*body)();
  return nullptr;
}

}  // namespace

SizedThread::SizedThread(std::size_t stack_bytes, std::function<void()> body) {
  auto owned = std::make_unique<Body>(std::move(body));
  auto native = std::make_unique<Native>();
  pthread_attr_t attributes;
  int error = ::pthread_attr_init(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_attr_init");
#ifdef _WIN32
  // The size would only be committed at once: what a thread reserves is the
  // program's default, which only a thread started outside the threads
  // library could change, and such threads were seen to leave the process
  // hanging at its end (the library keeps records of its own for them).
  (void)stack_bytes;
#else
  error = ::pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stack_bytes, PTHREAD_STACK_MIN));
#endif
  if (error == 0) error = ::pthread_create(&native->id, &attributes, Run, owned.get());
  ::pthread_attr_destroy(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_create");
  static_cast<void>(owned.release());  // the thread's now
  native_ = std::move(native);
}

SizedThread::SizedThread() = default;
SizedThread::~SizedThread() { Join(); }

SizedThread::SizedThread(SizedThread&& other) noexcept = default;

SizedThread& SizedThread::operator=(SizedThread&& other) noexcept {
  if (this != &other) {
    Join();
    native_ = std::move(other.native_);
  }
  return *this;
}

void SizedThread::Join() {
  if (!native_) return;
  ::pthread_join(native_->id, nullptr);
  native_.reset();
}

}  // namespace quorvel::commands
