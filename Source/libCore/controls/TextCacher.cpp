#include "libCore/controls/TextCacher.h"

#include "libCore/ShellServices.h"

namespace Kit {

TextCacher& TextCacher::Instance() {
    static TextCacher instance;
    return instance;
}

std::wstring TextCacher::GetText(const std::wstring& id) const {
    return Texts().GetText(id);
}

TextParser& TextParser::Instance() {
    static TextParser instance;
    return instance;
}

} // namespace Kit
