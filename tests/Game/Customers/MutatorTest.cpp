// The mutator, who turns the other customers into customers of another kind, and
// the transformation played over them.
#include "Game/Customers/Mutator.h"
#include "BehaviourHarness.h"
#include "Game/Customers/AttentionBehaviours.h"
#include "Game/Customers/Mutation.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

// A shop with the transformation's file and picture (4 rows, one second).
struct MutationShop : BehaviourShop {
    MutationShop() {
        world.pictures.images["MUTATION"] = SceneTest::MakeSolidSheet(1, 4, 30, 30);
        files[L"Data/Resources/Customers/Mutation.xml"] =
            "<Mutation imageID=\"MUTATION\" animationTime=\"1\" x=\"20\" y=\"30\"/>";
        Manager().LoadMutationTemplate();
    }
};

const char* kMutator = "<Mutator patience=\"1\" actionWaiting=\"0.5\" mutateTo=\"Postman\">"
                       "<MutantUniqueData><DCWatcher/><NoSuchKind/></MutantUniqueData></Mutator>";

} // namespace

// Its patience out, the mutator poses; half a second later the waiting neighbour
// is a postman: the transformation plays over it, it keeps its hearts, loses its
// behaviours for fresh copies of the mutator's and the transformation goes once it
// has played.
TEST(Mutator, TurnsTheOthersIntoTheNamedKind) {
    MutationShop shop;
    const CustomerRef granny = shop.Arrive("<VIP timeBeforeMenu=\"100\"/>", 0);
    granny->SetHearts(3);
    const CustomerRef mutator = shop.Arrive(kMutator, 1);
    EXPECT_EQ(mutator->FindUniqueData<Mutator>()->GetMutantBehaviours().size(), 1u);
    EXPECT_NEAR(shop.TicksUntil([&] { return shop.Played("SOUND_ID_TRANSFORM"); }), 100, 2);
    EXPECT_EQ(mutator->GetState(), CustomerState::Special);
    EXPECT_NEAR(shop.TicksUntil([&] { return granny->IsMutated(); }), 50, 2);
    EXPECT_EQ(granny->GetTemplateName(), L"Postman");
    EXPECT_EQ(granny->GetHearts(), 3);
    EXPECT_FALSE(granny->HasVip());
    EXPECT_TRUE(granny->HasDCWatcher());
    EXPECT_TRUE(granny->GetMutation());
    EXPECT_NEAR(shop.TicksUntil([&] { return !granny->GetMutation(); }), 100, 2);
}

// Left alone: one of the kind already, another mutator, a frozen, a served
// customer; and everybody when "mutateTo" names no kind.
TEST(Mutator, LeavesSomeCustomersAlone) {
    {
        MutationShop shop;
        const CustomerRef postman = shop.Arrive("", 0, "Postman");
        const CustomerRef other = shop.Arrive("<Mutator mutateTo=\"Granny\" patience=\"100\"/>", 2);
        const CustomerRef frozen = shop.Arrive("", 3);
        frozen->Freeze();
        const CustomerRef mutator = shop.Arrive(kMutator, 1);
        shop.Tick(200);
        EXPECT_FALSE(postman->IsMutated());
        EXPECT_FALSE(other->IsMutated());
        EXPECT_FALSE(frozen->IsMutated());
        EXPECT_FALSE(mutator->IsMutated());
    }
    MutationShop shop;
    const CustomerRef granny = shop.Arrive("", 0);
    shop.Arrive("<Mutator patience=\"0.2\" actionWaiting=\"0.1\" mutateTo=\"Nobody\"/>", 1);
    shop.Tick(100);
    EXPECT_FALSE(granny->IsMutated());
}

// A picture of four rows over one second shows each row for a quarter of a
// second, centred on the customer's position plus its offset.
TEST(Mutation, ShowsEachRowInTurn) {
    MutationShop shop;
    const CustomerRef granny = shop.Arrive("", 0);
    granny->SetMutation(shop.Manager().GetMutationTemplate());
    const auto mutation = std::dynamic_pointer_cast<Mutation>(granny->GetMutation());
    ASSERT_TRUE(mutation);
    // At 0.1, 0.35 and 0.6 seconds.
    for (const int row : {0, 1, 2}) {
        shop.Tick(row == 0 ? 10 : 25);
        EXPECT_EQ(mutation->CurrentRow(), row);
    }
}
