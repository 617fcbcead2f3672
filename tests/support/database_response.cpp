#include "support/database_response.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace kelvo::test {

namespace {

// arcue --json on the sheet, offline and with an empty cache.
std::string ArcueJson(const std::string& arcuePath, const std::string& sheetPath) {
  TempDir scratch;
  std::string out = scratch / "out.json";
  std::string cache = "KELVO_AR_CACHE=" + scratch.Path();
  std::vector<std::string> env = {"KELVO_AR_OFFLINE=1", "KELVO_CTDB=0", cache, "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {arcuePath, "--json", sheetPath};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int error = posix_spawn(&pid, arcuePath.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + arcuePath);
  int status = 0;
  waitpid(pid, &status, 0);
  return ReadFile(out);
}

// Every string value of the key, in order ("key": "value", or compact
// "key":"value").
std::vector<std::string> AllStrings(const std::string& json, const std::string& key) {
  std::vector<std::string> values;
  const std::string mark = "\"" + key + "\":";
  for (size_t at = json.find(mark); at != std::string::npos; at = json.find(mark, at + 1)) {
    size_t start = json.find_first_not_of(' ', at + mark.size());
    if (start == std::string::npos || json[start] != '"') continue;
    ++start;
    values.push_back(json.substr(start, json.find('"', start) - start));
  }
  return values;
}

std::vector<uint32_t> AllHex(const std::string& json, const std::string& key) {
  std::vector<uint32_t> values;
  for (const auto& text : AllStrings(json, key)) values.push_back(static_cast<uint32_t>(std::stoul(text, nullptr, 16)));
  return values;
}

void PutLe32(std::string& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

DatabaseEntry DatabaseEntryFor(const std::string& arcuePath, const std::string& sheetPath, int confidence) {
  std::string json = ArcueJson(arcuePath, sheetPath);
  std::vector<std::string> file = AllStrings(json, "database_file");
  if (file.empty()) throw std::runtime_error("arcue gave no disc for " + sheetPath + ": " + json);
  auto id1 = AllHex(json, "id1"), id2 = AllHex(json, "id2"), cddb = AllHex(json, "cddb");
  auto v1 = AllHex(json, "v1"), frame450 = AllHex(json, "frame450");
  std::string body(1, static_cast<char>(v1.size()));
  PutLe32(body, id1.at(0));
  PutLe32(body, id2.at(0));
  PutLe32(body, cddb.at(0));
  for (size_t t = 0; t < v1.size(); ++t) {
    body += static_cast<char>(confidence);
    PutLe32(body, v1[t]);
    PutLe32(body, frame450.at(t));
  }
  char id1Hex[9];
  std::snprintf(id1Hex, sizeof id1Hex, "%08x", id1[0]);
  std::string path = std::string(1, id1Hex[7]) + "/" + id1Hex[6] + "/" + id1Hex[5] + "/" + file[0];
  return {path, body};
}

}  // namespace kelvo::test
