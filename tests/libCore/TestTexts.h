#pragma once
// The game's texts for tests: by id from a table, installed while it lives.

#include "libCore/ShellServices.h"

#include <map>
#include <string>

namespace KitTest {

// Texts by id from a table; an unknown id is its own text.
class TestTexts : public Kit::TextService {
public:
    TestTexts() { Kit::SetTextService(this); }
    ~TestTexts() override { Kit::SetTextService(nullptr); }
    TestTexts(const TestTexts&) = delete;
    TestTexts& operator=(const TestTexts&) = delete;
    std::wstring GetText(const std::wstring& id) const override {
        auto found = texts.find(id);
        return found == texts.end() ? id : found->second;
    }
    std::wstring GetTextByNarrowId(const std::string& id) const override {
        return GetText(std::wstring(id.begin(), id.end()));
    }
    std::map<std::wstring, std::wstring> texts;
};

} // namespace KitTest
