// The user's own folders: the home folder and the XDG base directories.
#pragma once

#include <functional>
#include <string>

namespace kelvo {

// Looks up an environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The process's own environment, which the programs read and never change.
EnvironmentLookup ProcessEnvironment();

// $HOME, or the home folder of the user's account when HOME is unset or empty.
std::string HomeFolder(const EnvironmentLookup& getenv);

// The XDG base directories the programs use.
enum class XdgBase { kConfig, kState, kData };

// The base directory's variable (XDG_CONFIG_HOME, XDG_STATE_HOME,
// XDG_DATA_HOME) when it holds an absolute path, else its default below the
// home folder (~/.config, ~/.local/state, ~/.local/share): a relative or
// empty value is ignored, as the base-directory rules ask.
std::string XdgBaseFolder(const EnvironmentLookup& getenv, XdgBase base);

// Creates the folder and its missing parents; new folders are private to
// the user (mode 0700), as the base-directory rules ask. Throws
// std::system_error naming the folder that could not be made.
void MakePrivateFolders(const std::string& folder);

}  // namespace kelvo
