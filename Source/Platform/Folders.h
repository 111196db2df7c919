#pragma once
#include <string>

namespace Platform {

// Per-user folders. Each ends without a separator. Without $HOME the home folder
// is the account's (the password database's), and /tmp only when that is unknown.
// $XDG_CONFIG_HOME, else $HOME/.config.
std::string UserConfigFolder();
// $XDG_DATA_HOME, else $HOME/.local/share.
std::string UserDataFolder();
// The folder of the running program file.
std::string ProgramFolder();
// Creates a folder and its parents, each one made private to the user (0700);
// true when the folder exists afterwards, else errno tells why not.
bool CreateFolders(const std::string& path);
// Why CreateFolders cannot make the folder: what stands in the way of its deepest
// part that is there ("/home/u/data is a file"), or the system's reason why the
// part below that cannot be made ("Permission denied").
std::string WhyNoFolder(const std::string& path);
// Empty when $HOME (or both XDG folders) tell where the user's files go; else a
// line that says where they are kept.
std::string UserFoldersNote();
bool ChangeWorkingDirectory(const std::string& path);
// A single path component safe to use as a folder or file name: separators,
// control characters and "." / ".." are replaced.
std::string SafeFileName(const std::string& name);

} // namespace Platform
