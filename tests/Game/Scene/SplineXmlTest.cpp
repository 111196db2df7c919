/*
 * Checks that the two readers of spline XML, one over the framework's pull parser and one over a
 * TinyXML element, get the same curve from the same text. Most tests pass one string through
 * ReadStream and ReadElement and hold both results to the same expectations, so a difference
 * between the readers shows up as a failure. The writer closes the loop: its text is read back and
 * compared, and it also serves to compare two curves at once. The file loaders run on a fixture
 * below KIT_TEST_DATA_DIR, which the build has to define.
 */
#include "Game/Scene/SplineXml.h"

#include "Framework/Files/XMLParser.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace Kit {
namespace {

const std::string kFixture = std::string(KIT_TEST_DATA_DIR) + "/scene/spline.xml";

// Reads the text with the framework's pull parser, as spline files are read.
NaturalCubicSpline ReadStream(const std::string& text) {
    XMLParser parser;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed open is
    // recorded and reading goes on. The truncation test passes empty text too, so opening zero
    // bytes has to succeed.
    EXPECT_TRUE(parser.OpenBuffer(text.data(), text.size(), "spline.xml"));
    NaturalCubicSpline spline;
    LoadSplineXmlStream(spline, parser, XMLParserElement());
    return spline;
}

// Reads the same text as a TinyXML element.
NaturalCubicSpline ReadElement(const std::string& text) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    NaturalCubicSpline spline;
    // The lookup gives null when the text has no such element, as with a very short cut, and the
    // loader then leaves the new spline empty. The document owns the element and must live until
    // the load is done.
    LoadSplineXml(spline, document.FirstChildElement("NaturalCubicSpline"));
    return spline;
}

TEST(NaturalCubicSplineXml, AttributesAndPoints) {
    const std::string points = "<Point x=\"0\" y=\"0\"/><Point x=\"50\" y=\"10\"/><Point x=\"100\" y=\"0\"/>";
    // Only the word true, in either case, closes the curve; "1" and "yes" leave it open. A
    // granularity of 0x10 is read as hexadecimal, giving 16.
    struct Case {
        std::string attributes;
        bool closed;
        int granularity;
    } cases[] = {
        {"", false, 64},
        {"isClosed=\"true\"", true, 64},
        {"isClosed=\"TRUE\" granularity=\"8\"", true, 8},
        {"isClosed=\"1\"", false, 64},
        {"isClosed=\"yes\" granularity=\"0x10\"", false, 16},
        {"granularity=\"0\"", false, 64}, // unusable: the default stays
        {"granularity=\"-3\"", false, 64},
        {"granularity=\"99999999\"", false, 64},
    };
    for (const Case& c : cases) {
        const std::string text =
            "<NaturalCubicSpline " + c.attributes + ">" + points + "</NaturalCubicSpline>";
        for (const NaturalCubicSpline& s : {ReadStream(text), ReadElement(text)}) {
            EXPECT_EQ(s.IsClosed(), c.closed) << c.attributes;
            EXPECT_EQ(s.GetGranularity(), c.granularity) << c.attributes;
            EXPECT_EQ(s.GetPointCount(), 3) << c.attributes;
            // One sample starts the curve and each segment adds one per granularity step. Three
            // points make 2 segments open and 3 closed: 1 + 2 * 64 = 129 by default, 1 + 3 * 8 =
            // 25 when closed with 8.
            EXPECT_EQ(s.GetSampleCount(), 1 + (c.closed ? 3 : 2) * c.granularity) << c.attributes;
        }
    }
}

TEST(NaturalCubicSplineXml, PointsLackingACoordinateAreSkipped) {
    // The element named Other has both coordinates and is still ignored, while a Point with a
    // separate end tag counts like a self-closing one.
    const std::string text = "<NaturalCubicSpline><Point x=\"1\" y=\"2\"/><Point x=\"5\"/><Point y=\"5\"/>"
                             "<Other x=\"7\" y=\"7\"/><Point x=\"3\" y=\"4\"></Point></NaturalCubicSpline>";
    for (const NaturalCubicSpline& s : {ReadStream(text), ReadElement(text)}) {
        ASSERT_EQ(s.GetPointCount(), 2);
        EXPECT_EQ(s.GetControlPoint(0), Point(1, 2));
        EXPECT_EQ(s.GetControlPoint(1), Point(3, 4));
    }
}

TEST(NaturalCubicSplineXml, ReadingReplacesTheOldCurveAndBadTextStopsCleanly) {
    NaturalCubicSpline s = ReadStream("<NaturalCubicSpline><Point x=\"1\" y=\"1\"/></NaturalCubicSpline>");
    EXPECT_EQ(s.GetPointCount(), 1);
    // Truncated in the middle of a tag: the points read so far stay.
    const NaturalCubicSpline cut = ReadStream("<NaturalCubicSpline><Point x=\"1\" y=\"1\"/><Point x=\"4");
    EXPECT_EQ(cut.GetPointCount(), 1);
    // The curve starts with one point, so a load that cleared it before looking at the element
    // would show as 0.
    NaturalCubicSpline keep =
        ReadElement("<NaturalCubicSpline><Point x=\"1\" y=\"1\"/></NaturalCubicSpline>");
    LoadSplineXml(keep, nullptr); // nothing to read: unchanged
    EXPECT_EQ(keep.GetPointCount(), 1);
}

TEST(NaturalCubicSplineXml, WrittenTextReadsBackTheSame) {
    NaturalCubicSpline original;
    for (const Point& p : {Point(10, 20), Point(-30, 45), Point(200, 7), Point(90, 300)})
        original.AddPoint(p.x, p.y);
    // Both settings differ from the defaults of 64 and open, so losing either attribute on the way
    // would be noticed.
    original.SetGranularity(12);
    original.SetClosed(true);
    const std::string text = SplineToXmlString(original);
    for (const NaturalCubicSpline& copy : {ReadStream(text), ReadElement(text)}) {
        EXPECT_EQ(SplineToXmlString(copy), text);
        EXPECT_EQ(copy.GetLength(), original.GetLength());
        EXPECT_EQ(copy.GetSamples(), original.GetSamples());
    }
}

TEST(NaturalCubicSplineXml, Files) {
    NaturalCubicSpline stream;
    ASSERT_TRUE(LoadSplineXmlStreamFile(stream, kFixture));
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_EQ(stream.GetGranularity(), 16);
    EXPECT_EQ(stream.GetPointCount(), 4);
    EXPECT_EQ(stream.GetControlPoint(3), Point(120, 240));

    NaturalCubicSpline element;
    // An empty third argument still finds the spline, while "Other" makes the load fail instead of
    // falling back to it.
    ASSERT_TRUE(LoadSplineXmlFile(element, kFixture, ""));
    EXPECT_EQ(SplineToXmlString(element), SplineToXmlString(stream));
    EXPECT_FALSE(LoadSplineXmlFile(element, kFixture, "Other"));

    NaturalCubicSpline missing;
    EXPECT_FALSE(LoadSplineXmlStreamFile(missing, kFixture + ".missing"));
    EXPECT_FALSE(LoadSplineXmlFile(missing, kFixture + ".missing", ""));
}

TEST(NaturalCubicSplineXml, EveryTruncationOfAFileReadsSafely) {
    NaturalCubicSpline full;
    ASSERT_TRUE(LoadSplineXmlStreamFile(full, kFixture));
    // The unclosed second element adds a huge hexadecimal granularity and an entity, so cuts also
    // fall inside those.
    const std::string text =
        SplineToXmlString(full) + "<NaturalCubicSpline granularity=\"0x7fffffff\" isClosed=\"&amp;\">";
    int previousPoints = 0;
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        const std::string part = text.substr(0, cut);
        const NaturalCubicSpline s = ReadStream(part);
        // Points only ever come from complete elements, in order.
        EXPECT_GE(s.GetPointCount(), previousPoints);
        EXPECT_LE(s.GetPointCount(), full.GetPointCount());
        previousPoints = s.GetPointCount();
        // The result is dropped: here it only matters that the element reader returns from every
        // cut.
        ReadElement(part);
    }
    EXPECT_EQ(previousPoints, full.GetPointCount());
}

} // namespace
} // namespace Kit
