#pragma once

#include "Framework/Geometry/NaturalCubicSpline.h"

#include <string>

class TiXmlElement;

namespace Kit {

class XMLParser;
struct XMLParserElement;

// Splines in data files: a "NaturalCubicSpline" element with the attributes
// "granularity" and "isClosed" ("TRUE" in any case) and one "Point" child with
// "x" and "y" per control point; a point lacking either is skipped.

// Reads the element into the spline; nothing for none.
void LoadSplineXml(NaturalCubicSpline& spline, const TiXmlElement* element);
// Reads the element that the parser has just delivered (when it is a
// "NaturalCubicSpline" start) and the "Point" elements up to its end.
void LoadSplineXmlStream(NaturalCubicSpline& spline, XMLParser& parser, const XMLParserElement& current);
// Opens the file with the framework's XML parser; false when it cannot.
bool LoadSplineXmlStreamFile(NaturalCubicSpline& spline, const std::string& fileName);
// The first top-level element of that name (empty: "NaturalCubicSpline") of the
// document; false when the file does not load or has no such element.
bool LoadSplineXmlFile(NaturalCubicSpline& spline, const std::string& fileName,
                       const std::string& elementName);

// The curve as a "NaturalCubicSpline" element, the form the readers take.
std::string SplineToXmlString(const NaturalCubicSpline& spline);

} // namespace Kit
