/*
 * Reads a customer's numbers from XML attributes and combines two sets of them. Load writes
 * straight into the fields, whose present values serve as the defaults, so it can be laid over a
 * filled object. Add then changes the object in place, field by field, each with its own rule:
 * sum, replace or "either".
 */
#include "Game/Customers/CustomerProperties.h"

#include "libCore/XmlHelpers.h"

#include <climits>

namespace Kit {

namespace {

// Adding in the wider type shows an overflow before it happens in int: INT_MAX plus 1 gives
// INT_MAX instead of wrapping round.
int AddSaturated(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

void ReadFlag(const TiXmlElement* element, const char* name, bool& field) {
    field = GetXmlBoolAttr(element, name, field);
}

} // namespace

// The result is true whichever attributes are present, so it cannot be used to detect an
// incomplete element.
bool CustomerProperties::Load(const TiXmlElement* element) {
    GetXmlIntAttr(element, "startHearts", hearts);
    GetXmlFloatAttr(element, "heartRate", heartRate);
    GetXmlFloatAttr(element, "menuRate", menuRate);
    GetXmlIntAttr(element, "startMoney", startMoney);
    GetXmlFloatAttr(element, "startTime", clock);
    GetXmlIntAttr(element, "interaction", interaction);
    GetXmlIntAttr(element, "treatReaction", treatReaction);
    GetXmlIntAttr(element, "tvReaction", tvReaction);
    GetXmlIntAttr(element, "tvPreferernce", tvPreference);
    GetXmlIntAttr(element, "drinkReaction", drinkReaction);
    GetXmlFloatAttr(element, "tip", tip);
    GetXmlIntAttr(element, "menu", menu);
    // Read into a local first, so the dialog is replaced only when the attribute exists.
    std::wstring text;
    if (GetXmlStringAttr(element, "tutorialDialog", text))
        tutorialDialog = text;
    ReadFlag(element, "noUpdate", noUpdate);
    GetXmlIntAttr(element, "specialPosition", specialPosition);
    ReadFlag(element, "itPhone", phone);
    ReadFlag(element, "mNoEatingSound", noEatingSound);
    return true;
}

// Sums are not limited to the range of hearts: 4 with a difficulty's -1 gives 3, but 5 with 2
// gives 7. The clamping to 5 is done where a customer's hearts are set or changed.
void CustomerProperties::Add(const CustomerProperties& other) {
    hearts = AddSaturated(hearts, other.hearts);
    heartRate += other.heartRate;
    menuRate += other.menuRate;
    startMoney = AddSaturated(startMoney, other.startMoney);
    clock += other.clock;
    spare = other.spare;
    interaction = AddSaturated(interaction, other.interaction);
    treatReaction = AddSaturated(treatReaction, other.treatReaction);
    tvReaction = AddSaturated(tvReaction, other.tvReaction);
    drinkReaction = AddSaturated(drinkReaction, other.drinkReaction);
    tip += other.tip;
    menu = AddSaturated(menu, other.menu);
    noUpdate = noUpdate || other.noUpdate;
    // Replaced, not combined, and Load reads neither flag. A day's own values therefore have to be
    // set after the difficulty is added, or they are lost.
    useText = other.useText;
    useColor = other.useColor;
}

} // namespace Kit
