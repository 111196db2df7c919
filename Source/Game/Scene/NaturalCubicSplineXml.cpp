// Reading and writing splines as XML: a "NaturalCubicSpline" element with the
// attributes "granularity" and "isClosed" and one "Point" child per control point.

#include "Game/Scene/NaturalCubicSpline.h"

#include "Framework/Files/XMLParser.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/CommandString.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <sstream>

namespace Kit {

namespace {

// The narrow name serves TinyXML and the writer, the wide one the stream parser. They must be
// changed together, or written splines could not be read back by both loaders.
const char* const kElementName = "NaturalCubicSpline";
const wchar_t* const kElementNameW = L"NaturalCubicSpline";

// The result points into the element's own map, so it must be used before that element is changed
// or filled again.
const std::wstring* FindAttribute(const XMLParserElement& element, const wchar_t* name) {
    const auto it = element.attributes.find(name);
    return it == element.attributes.end() ? nullptr : &it->second;
}

bool IsStart(const XMLParserElement& element, const wchar_t* name) {
    return element.type == XMLParserElement::TYPE_START && element.value == name;
}

} // namespace

void NaturalCubicSpline::LoadXml(const TiXmlElement* element) {
    // A null element leaves the present spline as it is; anything else replaces it completely.
    if (!element)
        return;
    Clear();
    int value = 0;
    if (GetXmlIntAttr(element, "granularity", value))
        ReadGranularity(value);
    closed = GetXmlBoolAttr(element, "isClosed", false);
    for (const TiXmlElement* point = element->FirstChildElement("Point"); point;
         point = point->NextSiblingElement("Point")) {
        int x = 0, y = 0;
        // A point lacking either coordinate is skipped, and the rest still load.
        if (GetXmlIntAttr(point, "x", x) && GetXmlIntAttr(point, "y", y))
            AppendPoint(x, y);
    }
    // Runs once, after the last point, so the curve is worked out from the full list.
    Rebuild();
}

bool NaturalCubicSpline::LoadXmlFile(const std::string& fileName, const std::string& elementName) {
    TiXmlDocument document;
    if (!LoadXmlDocumentA(fileName, document))
        return false;
    const char* name = elementName.empty() ? kElementName : elementName.c_str();
    const TiXmlElement* element = document.FirstChildElement(name);
    // Only the top level of the document is searched. Up to here the spline is untouched, so a
    // failed load keeps the old curve.
    if (!element)
        return false;
    LoadXml(element);
    return true;
}

void NaturalCubicSpline::LoadXmlStream(XMLParser& parser, const XMLParserElement& current) {
    Clear();
    auto readAttributes = [this](const XMLParserElement& element) {
        if (const std::wstring* value = FindAttribute(element, L"granularity"))
            ReadGranularity(StringToInt(*value));
        const std::wstring* isClosed = FindAttribute(element, L"isClosed");
        closed = isClosed && StringToBool(*isClosed);
    };
    // The caller may already have taken the start tag from the parser. If not, the loop below
    // meets it and reads its attributes there.
    if (IsStart(current, kElementNameW))
        readAttributes(current);

    XMLParserElement element;
    while (parser.NextElement(&element)) {
        // Stopping at the end tag leaves what follows the spline in the parser for the caller.
        if (element.type == XMLParserElement::TYPE_END && element.value == kElementNameW)
            break;
        if (IsStart(element, L"Point")) {
            const std::wstring* x = FindAttribute(element, L"x");
            const std::wstring* y = FindAttribute(element, L"y");
            if (x && y)
                AppendPoint(StringToInt(*x), StringToInt(*y));
        } else if (IsStart(element, kElementNameW)) {
            readAttributes(element);
        }
    }
    Rebuild();
}

bool NaturalCubicSpline::LoadXmlStreamFile(const std::string& fileName) {
    XMLParser parser;
    if (!parser.OpenFile(fileName) || parser.HasFailed())
        return false;
    // No tag has been read yet, so an empty element is passed and the loop finds the start tag.
    LoadXmlStream(parser, XMLParserElement());
    return true;
}

std::string NaturalCubicSpline::ToXmlString() const {
    std::ostringstream out;
    out << "<" << kElementName << " granularity=\"" << granularity << "\" isClosed=\""
        << (closed ? "TRUE" : "FALSE") << "\">\n";
    // Points are written in list order, which is the order the loaders append them in.
    for (const Point& p : controlPoints)
        out << "    <Point x=\"" << p.x << "\" y=\"" << p.y << "\"/>\n";
    out << "</" << kElementName << ">\n";
    return out.str();
}

} // namespace Kit
