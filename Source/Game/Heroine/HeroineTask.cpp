/*
 * Turns the split arguments of a command line into a TMMessage, with words looked up as codes and
 * numbers read by two readers that ignore the locale and hold their results in range.
 * ParseMirelCommand looks at the action first, because a money order lays out its arguments
 * differently from an order the heroine walks to. The finished task owns its bill sign, so
 * destroying the task is also what asks for the sign's removal.
 */
#include "Game/Heroine/HeroineTask.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/Check.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <string>

namespace Kit {

// Runs when the last reference to the task goes, so code that drops a task has no sign to tidy up.
// Without a sign or a running screen there is nothing to queue.
TMMessage::~TMMessage() {
    if (marker)
        if (ActiveScreenQueue* screen = GetActiveScreenQueue())
            screen->QueueRemoveObject(marker.get());
}

int MirelActionCode(const std::wstring& word) {
    static const struct {
        const wchar_t* word;
        int code;
    } actions[] = {
        {L"getput", TMMessage::GetPut},
        {L"get", TMMessage::Get},
        {L"put", TMMessage::Put},
        {L"create", TMMessage::Create},
        {L"put_create", TMMessage::PutCreate},
        {L"change", TMMessage::Change},
        {L"change_create", TMMessage::ChangeCreate},
        {L"want_menu", TMMessage::WantMenu},
        {L"get_the_money", TMMessage::GetTheMoney},
        {L"loose_money", TMMessage::LooseMoney},
        {L"earn_money", TMMessage::EarnMoney},
        {L"earn_tips", TMMessage::EarnTips},
        {L"earn_money_plus_tips", TMMessage::EarnMoneyPlusTips},
    };
    // Whole words are compared, so the table's order does not matter: "GetPut" gives 4 and is not
    // caught by "get". An unknown word gives 14, just outside the money range 10 to 13, and is
    // therefore parsed as an ordinary order.
    const std::wstring lower = LowerCaseCopyW(word);
    for (const auto& entry : actions)
        if (lower == entry.word)
            return entry.code;
    return TMMessage::NoAction;
}

int MirelTargetKind(const std::wstring& word) {
    const std::wstring lower = LowerCaseCopyW(word);
    if (lower == L"equipment")
        return TMMessage::EquipmentTarget;
    if (lower == L"customer")
        return TMMessage::Customer;
    if (lower == L"point")
        return TMMessage::PointTarget;
    return TMMessage::None;
}

namespace {

// Only ASCII digits count, because the readers subtract L'0' from them or narrow them to char.
bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

} // namespace

int ReadLeadingInt(const std::wstring& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    // Held at INT_MAX + 1, one more than an int takes, so that "-2147483648" still comes out exact
    // after the negation. The positive counterpart is cut to INT_MAX below. With that bound the
    // multiplication by 10 cannot overflow a long long.
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // held; more digits change nothing
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

float ReadLeadingAmount(const std::wstring& text) {
    // The number's own characters, narrowed, then read by from_chars, which knows
    // no locale.
    std::string number;
    size_t i = 0;
    // from_chars accepts a leading minus but no plus, so the plus is skipped and only the minus is
    // copied.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        if (text[i] == L'-')
            number += '-';
        ++i;
    }
    // One digit on either side of the point is enough: ".5" and "5." are numbers, while "-" and
    // "." read as 0.
    bool digits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i, digits = true)
        number += static_cast<char>(text[i]);
    if (i < text.size() && text[i] == L'.') {
        number += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i, digits = true)
            number += static_cast<char>(text[i]);
    }
    if (!digits)
        return 0;
    // The exponent counts only when a digit follows it: "12.5e1" is 125, but "2e" and "2e+" stay
    // 2.
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == L'+' || text[j] == L'-'))
            exponent += static_cast<char>(text[j++]);
        if (j < text.size() && IsDigit(text[j])) {
            for (; j < text.size() && IsDigit(text[j]); ++j)
                exponent += static_cast<char>(text[j]);
            number += exponent;
        }
    }
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars leaves the value untouched here, so the text decides. The minus is searched from
    // the 'e' onward, to keep the number's own sign out of it: "1e-999" gives 0 and "-1e999" gives
    // -FLT_MAX.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the largest amount or none.
        const size_t e = number.find('e');
        const bool tiny = e != std::string::npos && number.find('-', e) != std::string::npos;
        const bool negative = !number.empty() && number[0] == '-';
        return tiny ? 0.0f : (negative ? -FLT_MAX : FLT_MAX);
    }
    if (result.ec != std::errc())
        return 0;
    // A double such as 1e200 is valid but does not fit a float, and converting it unchecked would
    // be undefined.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

MirelParse ParseMirelCommand(const std::vector<std::wstring>& arguments, bool dailySpecial,
                             const std::shared_ptr<Check>& signPrototype) {
    // Task and report are independent: a line can yield a task, a report, both (an unknown target
    // word) or neither (a refused loss).
    MirelParse parse;
    const size_t n = arguments.size();
    if (n < 3) {
        parse.report = L"needs a target, an action and an id (or an amount, a money word and a point)";
        return parse;
    }
    auto task = std::make_shared<TMMessage>();
    task->kind = MirelTargetKind(arguments[0]);
    task->action = MirelActionCode(arguments[1]);

    // The order is amount, word, x, y and then tips, so "12.5,earn_money,100,200" gives money 12.5
    // at (100, 200). The first argument is no target word here, hence the kind None.
    if (task->IsMoney()) {
        task->kind = TMMessage::None;
        if (task->action == TMMessage::LooseMoney && dailySpecial)
            return parse; // a day with a daily special charges no losses
        if (n < 4) {
            parse.report = L"a money order needs an amount, the money word and a point";
            return parse;
        }
        task->x = ReadLeadingInt(arguments[2]);
        task->y = ReadLeadingInt(arguments[3]);
        task->money = ReadLeadingAmount(arguments[0]);
        if (task->action == TMMessage::EarnMoneyPlusTips && n >= 5)
            task->tips = ReadLeadingAmount(arguments[4]);
        parse.task = std::move(task);
        return parse;
    }

    // An empty id keeps -1, which finds no equipment later; text without a leading number becomes
    // id 0.
    if (!arguments[2].empty())
        task->targetId = ReadLeadingInt(arguments[2]);
    // Kept as text, since its meaning (a tray, a tray choice or a recipe) is settled only on
    // arrival.
    if (n >= 4)
        task->argument = arguments[3];
    // A sign needs both coordinates, so five arguments give none. Copying the prototype lets each
    // task place its own sign.
    if (n >= 6 && signPrototype) {
        auto sign = std::make_shared<Check>(*signPrototype);
        sign->SetPosition(ReadLeadingInt(arguments[4]), ReadLeadingInt(arguments[5]));
        task->marker = std::move(sign);
        task->markerLayer = n >= 7 ? ReadLeadingInt(arguments[6]) : 255;
    }
    // Only reported: the task is still returned, with the kind None.
    if (task->kind == TMMessage::None)
        parse.report = L"the target " + arguments[0] +
                       L" is not equipment, customer or point: the heroine will not go there";
    parse.task = std::move(task);
    return parse;
}

TMMessageRef ParseMirelMoveTo(const std::vector<std::wstring>& arguments) {
    if (arguments.size() < 2)
        return nullptr;
    // NoAction marks a walk with no work at its end. Arguments after the second are ignored.
    auto task = std::make_shared<TMMessage>();
    task->kind = TMMessage::PointTarget;
    task->action = TMMessage::NoAction;
    task->x = ReadLeadingInt(arguments[0]);
    task->y = ReadLeadingInt(arguments[1]);
    return task;
}

} // namespace Kit
