/*
 * Builds the customer the tests start from: the sequence XML is parsed into a template's
 * animations, and a customer takes that template and is entered in the menu-waiting state.
 */
#include "Game/Customers/CustomerTestSupport.h"

#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit::CustomerTest {

CustomerAnimationMap SampleAnimations(int fps) {
    TiXmlDocument document;
    ParseXmlDocument(SequenceXml(fps), document);
    CustomerTemplate kind;
    kind.ReadSequence(document, "sample");
    return kind.animations;
}

CustomerRef World::Waiting(int hearts, float heartRate, int fps) {
    auto customer = std::make_shared<Customer>();
    CustomerTemplate kind;
    kind.name = L"baker";
    kind.properties->hearts = hearts;
    kind.properties->heartRate = heartRate;
    kind.animations = SampleAnimations(fps);
    customer->TakeTemplate(kind);
    customer->SetState(CustomerState::WaitingForMenu, false);
    customer->Enter();
    // Played before the clearing below, so that anything the state animations post or sound is
    // dropped too.
    host.PlayQueued();
    commands.Take();
    sounds.log.clear();
    return customer;
}

} // namespace Kit::CustomerTest
