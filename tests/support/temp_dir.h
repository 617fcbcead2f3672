// A temporary folder for one test, removed with everything in it.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // The path of a name inside the folder.
  std::string operator/(std::string_view name) const;
  // Writes a file (creating its folders) and returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // Creates a folder (and its parents) and returns its path.
  std::string MakeDir(std::string_view name) const;

 private:
  std::string path_;
};

// The whole content of a file; "" when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace kelvo::test
