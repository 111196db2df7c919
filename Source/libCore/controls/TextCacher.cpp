/*
 * Fetches the text resolver and the text filter from the current game session, supplying a maker
 * for each; id lookups go on to the text service.
 */
#include "libCore/controls/TextCacher.h"
#include "libCore/GameSession.h"

#include "libCore/ShellServices.h"

namespace Kit {

TextCacher& TextCacher::Instance() {
    return GameSession::Current().Get<TextCacher>([] { return new TextCacher(); });
}

std::wstring TextCacher::GetText(const std::wstring& id) const {
    return Texts().GetText(id);
}

TextParser& TextParser::Instance() {
    return GameSession::Current().Get<TextParser>([] { return new TextParser(); });
}

} // namespace Kit
