#pragma once

#include <functional>
#include <string>

class TiXmlElement;
class TiXmlNode;

namespace Kit {

// Problems met while reading control XML (a keyword nobody builds, an image or a
// font id that names nothing, a number that does not read as one). Reading goes
// on with the documented default; the report only tells the data's author where
// to look: "<file>(<line>): <Tag>: <what>".
void ReportControlProblem(const TiXmlNode* where, const std::wstring& what);

// Where the reports go. Without a sink (the default) each report is written to
// the debug output and echoed to the developer console.
using ControlProblemSink = std::function<void(const std::wstring& report)>;
void SetControlProblemSink(ControlProblemSink sink);

// Reports an attribute that is present but does not hold exactly `count` numbers
// cut at blanks and commas (ints, or with `floats` decimal fractions too).
void CheckNumbersAttribute(const TiXmlElement* element, const char* name, int count, bool floats = false);
// Report an element whose text is present but is no int (decimal, or hexadecimal
// with "0x"), no decimal number, or neither "TRUE" nor "FALSE" in any letter case.
void CheckIntText(const TiXmlElement* element);
void CheckFloatText(const TiXmlElement* element);
void CheckBoolText(const TiXmlElement* element);

// The "<file>(<line>): <Tag>" part of a report; the file is the name the document
// was loaded from, "(memory)" for a parsed text.
std::wstring DescribeXmlPlace(const TiXmlNode* where);

} // namespace Kit
