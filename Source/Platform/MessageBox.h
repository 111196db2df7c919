#pragma once
#include <string>

namespace Platform {

enum class MessageBoxKind { Error, Information, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

// A modal message box (UTF-8 texts). Without a display the text goes to stderr and
// a yes/no question is answered yes.
MessageBoxAnswer ShowMessageBox(const std::string& title, const std::string& text, MessageBoxKind kind);

} // namespace Platform
