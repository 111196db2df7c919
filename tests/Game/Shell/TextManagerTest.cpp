// The text manager: look-ups from strings files (duplicates, first attributes,
// nesting, UTF-8), and the rule that a look-up never fails.
#include "Game/Shell/TextManager.h"
#include "Framework/Util/StringUtil.h"
#include "ShellTestSupport.h"
#include "libCore/CounterFormat.h"

#include <gtest/gtest.h>

using namespace Kit;

TEST(TextManager, LookUps) {
    ShellTest::DataFolder data;
    data.Write("Strings.xml", "<?xml version='1.0' encoding='UTF-8'?>\n"
                              "<Strings>\n"
                              "  <Text ID_A='first'/>\n"
                              "  <Text ID_A='second'/>\n"
                              "  <Text ID_B='x' ID_C='y'/>\n"
                              "  <Text ID_EMPTY=''/>\n"
                              "  <Text/>\n"
                              "  <Text id_a='lower'/>\n"
                              "  <Group><Text ID_NESTED='deep'/></Group>\n"
                              "  <Other ID_OTHER='other'/>\n"
                              "  <Text ID_CAFE='Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC'/>\n"
                              "  <Text ID_AMP='a &amp; b'/>\n"
                              "</Strings>\n");
    data.Write("Latin1.xml", "<Strings><Text ID_LATIN='Caf\xE9'/></Strings>");
    TextManager texts;
    texts.LoadStrings("Strings.xml");
    texts.LoadStrings("Latin1.xml");
    texts.LoadStrings(nullptr);
    struct Case {
        const wchar_t* id;
        const wchar_t* text;
    } cases[] = {
        {L"ID_A", L"second"},                         // the later of two
        {L"ID_B", L"x"},                              // the first attribute only
        {L"ID_C", L"ID_C"},                           // ... the second is not read
        {L"ID_EMPTY", L"ID_EMPTY"},                   // an empty text leaves no entry
        {L"id_a", L"lower"},                          // ids differ by case
        {L"ID_NESTED", L"ID_NESTED"},                 // only children of the root
        {L"ID_OTHER", L"ID_OTHER"},                   // only Text elements
        {L"ID_CAFE", L"Caf\u00e9 cr\u00e8me \u20ac"}, // UTF-8 decoded
        {L"ID_AMP", L"a & b"},                        // entities replaced
        {L"ID_LATIN", L"Caf\u00e9"},                  // not UTF-8: byte by byte
        {L"ID_MISSING", L"ID_MISSING"},
        {L"", L" "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts.GetText(c.id), c.text) << "id " << std::string(c.id, c.id + wcslen(c.id));
    EXPECT_EQ(texts.GetTextByNarrowId("ID_A"), texts.GetText(L"ID_A"));
    EXPECT_EQ(texts.GetTextByNarrowId(""), L" ");
}

TEST(TextManager, LaterFilesAddAndReplace) {
    ShellTest::DataFolder data;
    data.Write("One.xml", "<S><Text A='1'/><Text B='1'/></S>");
    data.Write("Two.xml", "<S><Text B='2'/><Text C='2'/></S>");
    TextManager texts;
    texts.LoadStrings("One.xml");
    texts.LoadStrings("Two.xml");
    texts.LoadStrings("Missing.xml");
    EXPECT_EQ(texts.GetText(L"A"), L"1");
    EXPECT_EQ(texts.GetText(L"B"), L"2");
    EXPECT_EQ(texts.GetText(L"C"), L"2");
    EXPECT_EQ(texts.Count(), 3u);
}

TEST(TextManager, TheSampleStrings) {
    TextManager texts;
    texts.LoadStrings(KIT_SOURCE_DIR "/Data/Resources/Strings.xml");
    EXPECT_EQ(texts.GetText(L"ID_TEXT__CAFE"), L"Caf\u00e9 cr\u00e8me");
    EXPECT_EQ(TheTextManager, &texts);
}

// A replay is won above the day's recorded points (PlayingDay::Wins): every
// sample text that names that target, in every shop (the head-up display's
// counter, the intro's goal row, the map's replay question), names it in points,
// never as dollars; the intro's super goal beside it names its dollars.
TEST(TextManager, TheSampleReplayTargetIsNamedInPoints) {
    TextManager texts;
    texts.LoadStrings(KIT_SOURCE_DIR "/Data/Resources/Strings.xml");
    for (const wchar_t* id :
         {L"ID_TEXT__HUD_TO_BEAT", L"ID_TEXT__DIALOG_TO_BEAT_POINTS", L"ID_TEXT__REPLAY_TO_BEAT"}) {
        const std::wstring shown = FormatAmount(texts.GetText(id), 40);
        EXPECT_NE(shown.find(L"40 points"), std::wstring::npos)
            << NarrowString(id) << ": " << NarrowString(shown);
        EXPECT_EQ(shown.find(L'$'), std::wstring::npos) << NarrowString(id) << ": " << NarrowString(shown);
    }
    EXPECT_EQ(MoneyText(30, texts.GetText(kMoneyTextId)), L"$30");
}

// Money has one form in every sample text that names it: the "$" right before its
// amount ("Cash: $%g", the day's "$9"), never apart from it ("$ 900"); a "$" before
// a word is a line template's placeholder ("$cash"). Points are amounts with no "$".
TEST(TextManager, EveryDollarOfTheSampleTextsStandsRightBeforeItsAmount) {
    for (const auto& [id, text] : ParseStringsXml(KIT_SOURCE_DIR "/Data/Resources/Strings.xml"))
        for (size_t at = text.find(L'$'); at != std::wstring::npos; at = text.find(L'$', at + 1)) {
            const wchar_t next = at + 1 < text.size() ? text[at + 1] : L'\0';
            EXPECT_TRUE(next == L'%' || (next >= L'0' && next <= L'9') || (next >= L'a' && next <= L'z'))
                << NarrowString(id) << ": \"" << NarrowString(text) << "\"";
        }
}
