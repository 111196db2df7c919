/*
 * Tests the text of XML elements and attributes against simple number and boolean grammars and
 * reports what does not fit. The Check functions trim or cut the raw text, run it through
 * hand-written scanners and pass failures to ReportControlProblem, which puts the XML place in
 * front. The message then goes to the installed sink or, without one, to the debug output and
 * console. The checks return no verdict, so a caller reads the value separately.
 */
#include "libCore/controls/ControlReport.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/Console.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <vector>

namespace Kit {
namespace {

ControlProblemSink& Sink() {
    // Built on first use, so a sink can be installed or a report made even during static
    // initialization. The reference lets SetControlProblemSink replace the one shared object.
    static ControlProblemSink sink;
    return sink;
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

bool IsHexDigit(wchar_t c) {
    return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

std::wstring Trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return std::wstring();
    const size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

// [sign] digits, or [sign] "0x" hex digits.
bool IsIntText(const std::wstring& raw) {
    const std::wstring text = Trimmed(raw);
    size_t i = (!text.empty() && (text[0] == L'-' || text[0] == L'+')) ? 1 : 0;
    // The position i never exceeds the text's length, so compare does not throw, even for an empty
    // text. Only a small x counts: "-0x1F" passes, while "0X1F" fails at the X.
    bool hex = text.compare(i, 2, L"0x") == 0;
    if (hex)
        i += 2;
    // Catches what has no digits left: an empty text, a lone sign or a bare "0x".
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!(hex ? IsHexDigit(text[i]) : IsDigit(text[i])))
            return false;
    return true;
}

// [sign] digits [. digits] [e [sign] digits], with a digit before or after the point.
bool IsFloatText(const std::wstring& raw) {
    const std::wstring text = Trimmed(raw);
    size_t i = (!text.empty() && (text[0] == L'-' || text[0] == L'+')) ? 1 : 0;
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == L'.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    // One count covers both sides of the point, so "5." and ".5" pass and "." fails.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        ++i;
        if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
            ++i;
        size_t exponent = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            ++exponent;
        if (exponent == 0)
            return false;
    }
    // Anything left over fails the text, such as the "px" of "12px".
    return i == text.size();
}

// The element's text when it has one.
bool TextOf(const TiXmlElement* element, std::wstring& text) {
    // An element that starts with a comment or a child element counts as having no text, so the
    // checks stay silent about it.
    return element && element->FirstChild() && element->FirstChild()->ToText() && GetXmlText(element, text);
}

} // namespace

std::wstring DescribeXmlPlace(const TiXmlNode* where) {
    if (!where)
        return L"(no element)";
    const TiXmlDocument* document = where->GetDocument();
    std::wstring place = document && document->Value() && *document->Value() ? WidenCString(document->Value())
                                                                             : std::wstring(L"(memory)");
    place += L"(" + std::to_wstring(where->Row()) + L")";
    if (where->ToElement())
        place += L": <" + WidenCString(where->Value()) + L">";
    return place;
}

void ReportControlProblem(const TiXmlNode* where, const std::wstring& what) {
    const std::wstring report = DescribeXmlPlace(where) + L": " + what;
    // A sink takes the report alone; the debug output and the console are then left out.
    if (Sink()) {
        Sink()(report);
        return;
    }
    WriteDebugOutput(NarrowString(report) + "\n");
    EchoToConsole(report);
}

void CheckNumbersAttribute(const TiXmlElement* element, const char* name, int count, bool floats) {
    const char* raw = element ? element->Attribute(name) : nullptr;
    if (!raw)
        return;
    const std::wstring value = WidenCString(raw);
    std::vector<std::wstring> pieces;
    TokenizeWideString(pieces, value, L" ,\t");
    // With a count of 2, "1, 2.5" fails as whole numbers and passes with floats set.
    bool good = static_cast<int>(pieces.size()) == count;
    for (const std::wstring& piece : pieces)
        good = good && (floats ? IsFloatText(piece) : IsIntText(piece));
    if (!good)
        ReportControlProblem(element, L"attribute " + WidenCString(name) + L"=\"" + value +
                                          L"\" should hold " + std::to_wstring(count) +
                                          (floats ? L" numbers" : L" whole numbers"));
}

void CheckIntText(const TiXmlElement* element) {
    std::wstring text;
    if (TextOf(element, text) && !IsIntText(text))
        ReportControlProblem(element, L"\"" + text + L"\" is not a whole number");
}

void CheckFloatText(const TiXmlElement* element) {
    std::wstring text;
    if (TextOf(element, text) && !IsFloatText(text))
        ReportControlProblem(element, L"\"" + text + L"\" is not a number");
}

void CheckBoolText(const TiXmlElement* element) {
    std::wstring text;
    if (!TextOf(element, text))
        return;
    // Only the comparison uses the trimmed upper-case copy; the report quotes the text as it was
    // read.
    const std::wstring upper = UpperCaseCopyW(Trimmed(text));
    if (upper != L"TRUE" && upper != L"FALSE")
        ReportControlProblem(element, L"\"" + text + L"\" is neither TRUE nor FALSE; it reads as false");
}

void SetControlProblemSink(ControlProblemSink sink) {
    Sink() = std::move(sink);
}

} // namespace Kit
