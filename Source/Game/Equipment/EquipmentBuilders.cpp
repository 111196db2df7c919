/*
 * Keeps two program-wide objects, each a function-local static built on first use: the table of
 * makers the factory calls and the sink for problem reports. The node overload only puts the place
 * in front of the text and passes it on to the text overload, which picks the sink or the default
 * output.
 */
#include "Game/Equipment/EquipmentBuilders.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/Console.h"
#include "libCore/controls/ControlReport.h"

namespace Kit {
namespace {

EquipmentProblemSink& Sink() {
    static EquipmentProblemSink sink;
    return sink;
}

} // namespace

const wchar_t* EquipmentKindName(int kind) {
    static const wchar_t* const names[kEquipmentKindCount] = {
        L"FoodGenerator", L"Equipment",    L"FoodCollector", L"Trash",     L"TV",
        L"Microwave",     L"DrinkMachine", L"Phone",         L"Equipment", L"MirelStation",
        L"FSBasket",      L"AutoServer",   L"WrapperStation"};
    // The range is tested before indexing, so -1 or 13 gives "Equipment" instead of reading
    // outside the array.
    return kind >= 0 && kind < kEquipmentKindCount ? names[kind] : L"Equipment";
}

EquipmentBuilders& TheEquipmentBuilders() {
    static EquipmentBuilders builders;
    return builders;
}

void ReportEquipmentProblem(const TiXmlNode* where, const std::wstring& what) {
    ReportEquipmentProblem(DescribeXmlPlace(where) + L": " + what);
}

void ReportEquipmentProblem(const std::wstring& report) {
    if (Sink()) {
        Sink()(report);
        return;
    }
    WriteDebugOutput(NarrowString(report) + "\n");
    EchoToConsole(report);
}

void SetEquipmentProblemSink(EquipmentProblemSink sink) {
    Sink() = std::move(sink);
}

} // namespace Kit
