#pragma once
#include <string>

namespace Platform {

// True for an "http:" or "https:" address (scheme in any case) with something after
// "//" and no control characters or blanks.
bool IsWebAddress(const std::string& url);

// Hands a web address to the desktop's opener ("xdg-open"), started directly with
// an argument vector, never through a shell. Other addresses are refused. True when
// the opener was started.
bool OpenWebAddress(const std::string& url);

} // namespace Platform
