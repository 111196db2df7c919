// Parses arbitrary bytes with TinyXML the way every loader of ours hands it a
// file's text, then reads the document with the data readers behind it: the
// attribute and text helpers on every element, the walk layout, splines and scene
// object descriptions.
#include <cstdint>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "Framework/Files/TinyXmlFile.h"
#include "Game/Scene/PointsSet.h"
#include "Game/Scene/SceneObjectDesc.h"
#include "Game/Scene/SplineXml.h"
#include "Game/Scene/WalkLayout.h"
#include "libCore/XmlColor.h"
#include "libCore/XmlHelpers.h"

namespace {

// Every helper on one element, with the names of its own first attributes and the
// names the readers use most.
void ReadElement(const TiXmlElement* element) {
    std::vector<std::string> names = {"x", "y", "id", "value"};
    int listed = 0;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a && listed < 4; a = a->Next(), ++listed)
        names.push_back(a->Name());
    for (const std::string& narrow : names) {
        const char* name = narrow.c_str();
        const std::wstring wide(narrow.begin(), narrow.end());
        int i = 0, j = 0;
        float f = 0;
        std::wstring text;
        Kit::Rect rect;
        Kit::Point point;
        Kit::Color color;
        Kit::GetXmlIntAttr(element, name, i);
        Kit::GetXmlFloatAttr(element, name, f);
        Kit::GetXmlBoolAttr(element, name, false);
        Kit::GetXmlStringAttr(element, name, text);
        Kit::GetXmlRectAttr(element, wide, rect);
        Kit::GetXmlIntPairAttr(element, wide, i, j);
        Kit::ReadPointAttribute(element, wide, point);
        Kit::GetXmlColorValueAttr(element, wide, color);
    }
    int x = 0, y = 0;
    float fx = 0, fy = 0;
    double d = 0;
    wchar_t c = 0;
    std::wstring first, second;
    Kit::Rect rect;
    Kit::Color color;
    Kit::GetXmlPoint(element, x, y);
    Kit::GetXmlPointF(element, fx, fy);
    Kit::GetXmlText(element, first);
    Kit::GetXmlIntText(element, x, 0);
    Kit::GetXmlFloatText(element, fx);
    Kit::GetXmlDoubleText(element, d, 0);
    Kit::GetXmlBoolText(element, false);
    Kit::GetXmlRectText(element, rect);
    Kit::GetXmlTextChar(element, c, L' ');
    Kit::GetXmlStringPairText(element, first, second);
    Kit::GetXmlColorText(element, color);
    Kit::GetXmlColorAttrs(element, color, Kit::Color());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument document;
    if (!Kit::ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;

    // Every element, depth first without recursion.
    std::vector<const TiXmlElement*> pending = {root};
    while (!pending.empty()) {
        const TiXmlElement* element = pending.back();
        pending.pop_back();
        ReadElement(element);
        for (const TiXmlElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            pending.push_back(child);
    }
    Kit::FindXmlElementByPath(&document, L"Paths/Point/");

    Kit::WalkLayout layout;
    if (layout.Read(root) == Kit::WalkLayout::Result::Ok && layout.nodes.size() <= 100) {
        Kit::PointsSet graph;
        layout.BuildGraph(graph);
        layout.ToXmlString();
    }

    Kit::NaturalCubicSpline spline;
    Kit::LoadSplineXml(spline, root);
    Kit::LoadSplineXml(spline, root->FirstChildElement("NaturalCubicSpline"));

    Kit::SceneDescProblems problems;
    Kit::ReadSceneObjectDescSections(root, L"", true, &problems);
    return 0;
}
