#pragma once

// A bubble file and its pictures for the bubble, money and serving tests. The
// pictures have sizes of their own, so a recorded draw tells which was drawn:
// bubble 60 x 40 (normal, highlight, red), menu 7 x 7, question 9 x 9, heart 5 x 5
// (appear and disappear strips of 4 cels of 5 x 5), lock 8 x 8, money 3 x 3, 4 x 4
// and 6 x 6 with their highlights.

#include "Game/Customers/Bubble.h"
#include "Game/Customers/CustomerTestSupport.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <string>

namespace Kit::CustomerTest {

inline const char* BubbleXml() {
    return "<Bubble><Images><NormalImage imageID=\"B\"/><NormalHL imageID=\"B_HL\"/>"
           "<NormalRed imageID=\"B_RED\"/><QuestionImage imageID=\"Q\"/><MenuImage imageID=\"M\"/></Images>"
           "<EtalonHeart><AppearHeart animationTime=\"0.2\"/><DisappearHeart animationTime=\"0.3\"/>"
           "</EtalonHeart>"
           "<FoodPositions><FoodPosition x=\"5\" y=\"6\" width=\"20\" height=\"20\"/>"
           "<FoodPosition x=\"30\" y=\"6\" width=\"20\" height=\"20\" scale=\"0.5\"/></FoodPositions>"
           "<MenuPosition x=\"10\" y=\"11\"/><QuestionPosition x=\"12\" y=\"13\"/>"
           "<Hearts><Heart x=\"0\" y=\"30\"/><Heart x=\"6\" y=\"30\"/><Heart x=\"12\" y=\"30\"/>"
           "<Heart x=\"18\" y=\"30\"/><Heart x=\"24\" y=\"30\"/></Hearts>"
           "<BlinkColor red=\"200\"/></Bubble>";
}

inline void AddBubblePictures(SceneTest::MapSceneImages& pictures) {
    for (const char* id : {"B", "B_HL", "B_RED"})
        pictures.images[id] = SceneTest::MakeSolidSheet(1, 1, 60, 40);
    pictures.images["M"] = SceneTest::MakeSolidSheet(1, 1, 7, 7);
    pictures.images["Q"] = SceneTest::MakeSolidSheet(1, 1, 9, 9);
    pictures.images["IMAGE_BUBBLES_HEART"] = SceneTest::MakeSolidSheet(1, 1, 5, 5);
    pictures.images["IMAGE_BUBBLES_HEART_APPEAR"] = SceneTest::MakeSolidSheet(1, 4, 5, 5);
    pictures.images["IMAGE_BUBBLES_HEART_DISAPPEAR"] = SceneTest::MakeSolidSheet(1, 4, 5, 5);
    const int sizes[] = {3, 4, 6};
    for (int level = 0; level < 3; ++level) {
        const std::string id = "IMAGE_MONEY_" + std::to_string(level);
        pictures.images[id] = SceneTest::MakeSolidSheet(1, 1, sizes[level], sizes[level]);
        pictures.images[id + "_HL"] = SceneTest::MakeSolidSheet(1, 1, sizes[level], sizes[level]);
    }
}

// The template of BubbleXml (the pictures must be installed).
inline Bubble LoadedTemplate() {
    TiXmlDocument doc;
    ParseXmlDocument(BubbleXml(), doc);
    Bubble bubble;
    bubble.LoadTemplate(doc.RootElement());
    return bubble;
}

// A live bubble for the customer as a manager makes it: a copy of the template
// with its pictures, taken by the customer, the order shown.
inline BubbleRef GiveBubble(Customer& customer, const Bubble& bubbleTemplate) {
    auto bubble = std::dynamic_pointer_cast<Bubble>(bubbleTemplate.CloneBubble());
    customer.SetBubble(bubble);
    bubble->RefreshOrder();
    bubble->SetPosition(100, 50, true);
    return bubble;
}

} // namespace Kit::CustomerTest
