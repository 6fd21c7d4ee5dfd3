#pragma once
// The platform's exception class: what the standard exception display shows.
#include <stdexcept>
#include <string>

namespace quorvel::tk {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message_utf8) : std::runtime_error(message_utf8) {}
};

}  // namespace quorvel::tk
