// Reading and writing splines as XML: a "NaturalCubicSpline" element with the
// attributes "granularity" and "isClosed" and one "Point" child per control point.

#include "Game/Scene/SplineXml.h"

#include "Framework/Files/XMLParser.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/CommandString.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <sstream>

namespace Kit {

namespace {

// The name is needed twice: TinyXML works with narrow strings, the framework's parser with wide
// ones.
const char* const kElementName = "NaturalCubicSpline";
const wchar_t* const kElementNameW = L"NaturalCubicSpline";

// The result points into the element's own attribute map, so use it before the parser fills that
// element again.
const std::wstring* FindAttribute(const XMLParserElement& element, const wchar_t* name) {
    const auto it = element.attributes.find(name);
    return it == element.attributes.end() ? nullptr : &it->second;
}

bool IsStart(const XMLParserElement& element, const wchar_t* name) {
    return element.type == XMLParserElement::TYPE_START && element.value == name;
}

} // namespace

void LoadSplineXml(NaturalCubicSpline& spline, const TiXmlElement* element) {
    if (!element)
        return;
    // The spline's present granularity is the starting value, so an element without the attribute
    // leaves it as it was.
    int granularity = spline.GetGranularity();
    GetXmlIntAttr(element, "granularity", granularity);
    const bool closed = GetXmlBoolAttr(element, "isClosed", false);
    std::vector<Point> points;
    for (const TiXmlElement* point = element->FirstChildElement("Point"); point;
         point = point->NextSiblingElement("Point")) {
        int x = 0, y = 0;
        // Both coordinates must be read for the point to count; a failed "x" skips the look at
        // "y".
        if (GetXmlIntAttr(point, "x", x) && GetXmlIntAttr(point, "y", y))
            points.emplace_back(x, y);
    }
    // Points, closed flag and granularity go over in one call, also when no point was found.
    spline.SetCurve(points, closed, granularity);
}

bool LoadSplineXmlFile(NaturalCubicSpline& spline, const std::string& fileName,
                       const std::string& elementName) {
    TiXmlDocument document;
    if (!LoadXmlDocumentA(fileName, document))
        return false;
    const char* name = elementName.empty() ? kElementName : elementName.c_str();
    const TiXmlElement* element = document.FirstChildElement(name);
    // Both failures return before the spline is touched, so it keeps its old curve.
    if (!element)
        return false;
    LoadSplineXml(spline, element);
    return true;
}

void LoadSplineXmlStream(NaturalCubicSpline& spline, XMLParser& parser, const XMLParserElement& current) {
    int granularity = spline.GetGranularity();
    bool closed = false;
    // Shared by two cases: the start element may come in as `current`, or turn up later in the
    // stream.
    auto readAttributes = [&](const XMLParserElement& element) {
        if (const std::wstring* value = FindAttribute(element, L"granularity")) {
            const int read = StringToInt(*value);
            // A value outside the range is dropped and the earlier one stays: 0 leaves the
            // spline's own granularity in force.
            if (read >= 1 && read <= NaturalCubicSpline::kMaxGranularity)
                granularity = read;
        }
        const std::wstring* isClosed = FindAttribute(element, L"isClosed");
        // A missing attribute means an open curve, even if the spline was closed before.
        closed = isClosed && StringToBool(*isClosed);
    };
    // The parser has already delivered this element and the loop below would not see it, so its
    // attributes are read here.
    if (IsStart(current, kElementNameW))
        readAttributes(current);

    std::vector<Point> points;
    XMLParserElement element;
    while (parser.NextElement(&element)) {
        // The end element is consumed, so the caller goes on with what follows the spline. If the
        // input ends first, the points gathered so far are still used.
        if (element.type == XMLParserElement::TYPE_END && element.value == kElementNameW)
            break;
        if (IsStart(element, L"Point")) {
            const std::wstring* x = FindAttribute(element, L"x");
            const std::wstring* y = FindAttribute(element, L"y");
            if (x && y)
                points.emplace_back(StringToInt(*x), StringToInt(*y));
        } else if (IsStart(element, kElementNameW)) {
            // Reached when `current` was not the start, as when reading from a file.
            readAttributes(element);
        }
    }
    spline.SetCurve(points, closed, granularity);
}

bool LoadSplineXmlStreamFile(NaturalCubicSpline& spline, const std::string& fileName) {
    XMLParser parser;
    if (!parser.OpenFile(fileName) || parser.HasFailed())
        return false;
    // An empty element is passed because nothing has been read yet; the loop finds the start
    // itself.
    LoadSplineXmlStream(spline, parser, XMLParserElement());
    return true;
}

// Writes the granularity the spline holds, so reading the text back into another spline replaces
// that one's value.
std::string SplineToXmlString(const NaturalCubicSpline& spline) {
    std::ostringstream out;
    out << "<" << kElementName << " granularity=\"" << spline.GetGranularity() << "\" isClosed=\""
        << (spline.IsClosed() ? "TRUE" : "FALSE") << "\">\n";
    for (int i = 0; i < spline.GetPointCount(); ++i) {
        const Point p = spline.GetControlPoint(i);
        out << "    <Point x=\"" << p.x << "\" y=\"" << p.y << "\"/>\n";
    }
    out << "</" << kElementName << ">\n";
    return out.str();
}

} // namespace Kit
