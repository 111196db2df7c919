/*
 * Feeds small XML texts to CustomerPrototype::Load and checks what the prototype holds afterwards:
 * attributes, orders, nested children and behaviours. Read parses the text and passes its root
 * element on, optionally in strict mode, which demands more attributes. Loading again into the
 * same prototype is allowed and keeps some earlier values. Behaviours are built by a maker
 * function installed globally, so the test that installs one takes it out again.
 */
#include "Game/Customers/CustomerPrototype.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

using namespace Kit;

namespace {

// Returns false both for text that does not parse and for an element that Load refuses, so a case
// expecting a refusal must be well-formed XML to prove anything. The document is destroyed on
// return, so the checks afterwards rely on what the prototype has copied out of it.
bool Read(CustomerPrototype& prototype, const std::string& xml, bool strict = false) {
    TiXmlDocument document;
    if (!ParseXmlDocument(xml, document))
        return false;
    return prototype.Load(document.RootElement(), strict);
}

} // namespace

TEST(CustomerPrototype, OrdersPhoneAndFlags) {
    CustomerPrototype entry;
    ASSERT_TRUE(Read(entry, R"(<Customer name="Granny" difficulty="2" deltaTime="4.5" useText="TRUE"
                                         specialPosition="1">
                                 <Phone ring="3"><Whatever/></Phone>
                                 <Orders/>
                                 <Orders wrap="true"><Bread specialOrderID="s1"/><Cake/></Orders>
                                 <Orders><Pie/></Orders>
                               </Customer>)"));
    EXPECT_EQ(entry.GetName(), L"Granny");
    EXPECT_EQ(entry.GetDifficulty(), 2);
    EXPECT_FLOAT_EQ(entry.GetDeltaTime(), 4.5f);
    EXPECT_TRUE(entry.IsPhone());
    EXPECT_TRUE(entry.UseText());
    EXPECT_FALSE(entry.UseColor());
    EXPECT_EQ(entry.GetSpecialPosition(), 1);
    ASSERT_EQ(entry.GetOrders().size(), 2u); // the empty one adds nothing
    EXPECT_EQ(entry.GetOrders()[0], (CustomerPrototype::Order{L"Bread", L"Cake"}));
    // Special ids run parallel to the items: Cake has none but keeps an empty entry, so an index
    // means the same item in both lists.
    EXPECT_EQ(entry.GetSpecialOrderIds()[0], (CustomerPrototype::Order{L"s1", L""}));
    // One flag per stored order, false where the attribute is absent. The empty Orders element
    // adds no flag, which keeps the indexes aligned with the orders.
    EXPECT_EQ(entry.GetWrapFlags(), (std::deque<bool>{true, false}));
    EXPECT_EQ(entry.GetChildPrototype(), nullptr);
}

// A second load keeps the delta time and wanted seat it does not give, but its
// orders start empty.
TEST(CustomerPrototype, ReloadKeepsWhatItLacks) {
    CustomerPrototype entry;
    ASSERT_TRUE(Read(
        entry, R"(<Customer name="A" deltaTime="3" specialPosition="2"><Orders><Pie/></Orders></Customer>)"));
    ASSERT_TRUE(Read(entry, R"(<Customer name="B"/>)"));
    EXPECT_EQ(entry.GetName(), L"B");
    EXPECT_FLOAT_EQ(entry.GetDeltaTime(), 3);
    EXPECT_EQ(entry.GetSpecialPosition(), 2);
    // Orders and wrap flags are cleared together; if one kept its old entries, their indexes would
    // no longer match.
    EXPECT_TRUE(entry.GetOrders().empty());
    EXPECT_TRUE(entry.GetWrapFlags().empty());
}

TEST(CustomerPrototype, RefusedElements) {
    struct Case {
        const char* xml;
        bool strict;
        bool loads;
    };
    // A name is required in either mode, and for a child too: a nameless child fails the whole
    // load. Strict mode also wants both difficulty and deltaTime, where a difficulty of 0 counts
    // as given.
    const Case cases[] = {
        {R"(<Customer deltaTime="1"/>)", false, false},
        {R"(<Customer name="A" deltaTime="1"/>)", true, false},
        {R"(<Customer name="A" difficulty="0"/>)", true, false},
        {R"(<Customer name="A" difficulty="0" deltaTime="1"/>)", true, true},
        {R"(<Customer name="A"><ChildCustomer difficulty="1"/></Customer>)", false, false},
        {R"(<Customer name="A"><ChildCustomer name="B"/></Customer>)", false, true},
    };
    for (const Case& c : cases) {
        CustomerPrototype entry;
        EXPECT_EQ(Read(entry, c.xml, c.strict), c.loads) << c.xml;
    }
}

// Children nest into a chain; a chain deeper than the limit is refused instead of
// recursing without end.
TEST(CustomerPrototype, ChildChains) {
    CustomerPrototype entry;
    ASSERT_TRUE(Read(entry, R"(<Customer name="A"><ChildCustomer name="B" deltaTime="9">
                                 <ChildCustomer name="C"/></ChildCustomer></Customer>)"));
    ASSERT_NE(entry.GetChildPrototype(), nullptr);
    EXPECT_EQ(entry.GetChildPrototype()->GetName(), L"B");
    ASSERT_NE(entry.GetChildPrototype()->GetChildPrototype(), nullptr);
    EXPECT_EQ(entry.GetChildPrototype()->GetChildPrototype()->GetName(), L"C");

    std::string deep = "<Customer name=\"x\">";
    // Counting from 0 up to and including the limit nests one child more than the limit. The
    // second loop closes as many elements, so the text itself is well formed and the depth is what
    // gets refused.
    for (int level = 0; level <= CustomerPrototype::kMaxChildDepth; ++level)
        deep += "<ChildCustomer name=\"x\">";
    for (int level = 0; level <= CustomerPrototype::kMaxChildDepth; ++level)
        deep += "</ChildCustomer>";
    deep += "</Customer>";
    CustomerPrototype tooDeep;
    EXPECT_FALSE(Read(tooDeep, deep));
}

TEST(CustomerPrototype, BehavioursComeFromTheInstalledMaker) {
    std::vector<std::wstring> kinds;
    // The maker gets the element name in lower case, VIP as "vip". It records each kind it is
    // asked for, and returning null for an unknown one skips that entry without failing the load.
    SetUniqueDataMaker([&kinds](const std::wstring& kind, const TiXmlElement&) -> UniqueDataRef {
        kinds.push_back(kind);
        if (kind != L"vip")
            return nullptr;
        // Any object stands in for a behaviour here.
        auto made = std::make_shared<int>(1);
        // Shares ownership of the int while pointing at it as a UniqueData, so releasing it
        // deletes an int correctly. The pointer must not be used as a behaviour; the test just
        // counts the entries.
        return UniqueDataRef(made, reinterpret_cast<UniqueData*>(made.get()));
    });
    CustomerPrototype entry;
    ASSERT_TRUE(Read(entry, R"(<Customer name="A"><UniqueData><VIP/><Unknown/></UniqueData></Customer>)"));
    // The maker outlives this test's scope but refers to the local list of kinds, so it is removed
    // once the load is done.
    SetUniqueDataMaker(nullptr);
    EXPECT_EQ(kinds, (std::vector<std::wstring>{L"vip", L"unknown"}));
    EXPECT_EQ(entry.GetUniqueDataList().size(), 1u);
}
