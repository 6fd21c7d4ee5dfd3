// Half of the check in asio_threads_test.cpp: asio seen by a source file
// that includes the standard thread header first, as most of the command
// servers' files do through their own headers.
#include <thread>
#include <typeinfo>

#include <asio.hpp>

namespace quorvel::commands::testing {

const std::type_info& AsioThreadAfterStandardThreads() { return typeid(asio::detail::thread); }

}  // namespace quorvel::commands::testing
