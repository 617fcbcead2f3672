// The error raised for input the verifier cannot check: a bad sheet, a
// missing or unusable audio file. Its message is shown to the user as it is.
#pragma once

#include <stdexcept>
#include <string>

namespace kelvo::arcue {

class InputError : public std::runtime_error {
 public:
  explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kelvo::arcue
