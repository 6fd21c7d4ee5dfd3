#include "commands/sized_thread.h"

#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#include <process.h>

#include <cerrno>
#else
#include <pthread.h>

#include <algorithm>
#include <climits>
#endif

namespace quorvel::commands {

#ifdef _WIN32
struct SizedThread::Native {
  HANDLE handle;
};
#else
struct SizedThread::Native {
  pthread_t id;
};
#endif

namespace {

using Body = std::function<void()>;

#ifdef _WIN32
unsigned __stdcall Run(void* arg) noexcept {
  const std::unique_ptr<Body> body(static_cast<Body*>(arg));
  (*body)();
  return 0;
}
#else
void* Run(void* arg) noexcept {
  const std::unique_ptr<Body> body(static_cast<Body*>(arg));
  (*body)();
  return nullptr;
}
#endif

}  // namespace

SizedThread::SizedThread(std::size_t stack_bytes, std::function<void()> body) {
  auto owned = std::make_unique<Body>(std::move(body));
  auto native = std::make_unique<Native>();
#ifdef _WIN32
  // The size is what is reserved, not what is committed at the start.
  const auto handle = ::_beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), Run, owned.get(),
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) throw std::system_error(errno, std::generic_category(), "_beginthreadex");
  static_cast<void>(owned.release());  // the thread's now
  native->handle = reinterpret_cast<HANDLE>(handle);
#else
  pthread_attr_t attributes;
  int error = ::pthread_attr_init(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_attr_init");
  error = ::pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stack_bytes, PTHREAD_STACK_MIN));
  if (error == 0) error = ::pthread_create(&native->id, &attributes, Run, owned.get());
  ::pthread_attr_destroy(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_create");
  static_cast<void>(owned.release());  // the thread's now
#endif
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
#ifdef _WIN32
  ::WaitForSingleObject(native_->handle, INFINITE);
  ::CloseHandle(native_->handle);
#else
  ::pthread_join(native_->id, nullptr);
#endif
  native_.reset();
}

}  // namespace quorvel::commands
