/*
 * Checks what a bubble shows and how it follows its customer's state and hearts. A test creates
 * the world first, since the template needs its pictures installed, then copies the template into
 * a live bubble and hands that to a waiting customer. Changes made to the customer reach the
 * bubble, and the tests read them back from the sizes of drawn pictures, the states of the hearts,
 * or the animation index (0 normal, 1 highlight, 2 red). Other tests load bubble XML directly, to
 * check defaults and clamping.
 */
#include "BubbleTestSupport.h"
#include "Framework/Graphics/Graphics.h"
#include "Game/Customers/Heart.h"
#include "libCore/controls/ControlReaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

// Counts the order draws (the base bubble draws no order).
class OrderBubble : public Bubble {
public:
    void DrawOrder(Graphics*) override { ++orderDraws; }
    int orderDraws = 0;
};

// The pictures are in place as soon as the world exists, before a test can call LoadedTemplate.
struct BubbleWorld : World {
    BubbleWorld() { AddBubblePictures(pictures); }
};

// One order with a food for each price, named by position: {10, 5} gives Food0 at 10 and Food1 at
// 5.
CustomerOrder OrderOf(std::initializer_list<float> prices) {
    CustomerOrder order;
    int n = 0;
    for (float price : prices) {
        auto food = std::make_shared<Food>(L"Food" + std::to_wstring(n++));
        food->SetPrice(price);
        order.push_back(food);
    }
    return order;
}

// What one draw of the bubble shows, by the sizes of the pictures drawn: "bubble",
// "menu", "question", "heart", "order" (the subclass's count).
std::vector<std::string> Shown(OrderBubble& bubble) {
    SceneTest::RecordingImage surface(1024, 768);
    Graphics g(&surface);
    // The count runs over the bubble's whole life, so only the difference tells whether this draw
    // included the order.
    const int ordersBefore = bubble.orderDraws;
    bubble.Draw(&g);
    std::vector<std::string> shown;
    for (const SceneTest::DrawCall& call : surface.calls) {
        const int w = call.source.width;
        // Width alone is enough to tell the pictures apart. One of an unexpected width becomes
        // "?", which makes the comparison fail instead of passing unseen.
        const char* what = w == 60  ? "bubble"
                           : w == 7 ? "menu"
                           : w == 9 ? "question"
                           : w == 5 ? "heart"
                                    : "?";
        // A run of hearts is listed once, whatever their number, but a second bubble, menu or
        // question in a row is kept, so drawing one twice shows up.
        if (shown.empty() || shown.back() != what || std::string(what) != "heart")
            shown.push_back(what);
    }
    // The counting override puts nothing on the surface, so "order" is added at the end and says
    // nothing about when it was drawn among the others.
    if (bubble.orderDraws > ordersBefore)
        shown.push_back("order");
    return shown;
}

using Shows = std::vector<std::string>;

} // namespace

TEST(Bubble, ShowsTheMenuRequestThenTheQuestionThenTheOrder) {
    BubbleWorld world;
    CustomerRef customer = world.Waiting(5, 100);
    customer->AddOrder(OrderOf({10}));
    // GiveBubble would clone a plain Bubble, which counts no order draws, so the template is
    // assigned onto the subclass by hand and its pictures are loaded afterwards.
    auto bubble = std::make_shared<OrderBubble>();
    bubble->Assign(LoadedTemplate());
    bubble->LoadImages();
    customer->SetBubble(bubble);
    bubble->SetPosition(100, 50, true);

    EXPECT_EQ(Shown(*bubble), (Shows{"bubble", "menu", "heart"}));

    ASSERT_TRUE(customer->GiveMenu());
    EXPECT_EQ(Shown(*bubble), (Shows{"bubble", "question", "heart"}));

    // The menu is read when its animation (4 frames at 10 fps) has ended.
    for (int i = 0; i < 300 && customer->GetState() != CustomerState::WaitingForOrder; ++i)
        world.Tick(*customer);
    ASSERT_EQ(customer->GetState(), CustomerState::WaitingForOrder);
    EXPECT_EQ(Shown(*bubble), (Shows{"bubble", "heart", "order"}));

    customer->ClearOrders(); // served: nothing
    EXPECT_TRUE(Shown(*bubble).empty());
}

TEST(Bubble, ShowsNothingOnceTheCustomerLeaves) {
    BubbleWorld world;
    CustomerRef customer = world.Waiting(1, 100);
    customer->AddOrder(OrderOf({10}));
    auto bubble = std::make_shared<OrderBubble>();
    bubble->Assign(LoadedTemplate());
    bubble->LoadImages();
    customer->SetBubble(bubble);
    // The customer had a single heart, so losing it leaves none and sends the customer away angry.
    customer->ChangeHearts(-1);
    ASSERT_EQ(customer->GetState(), CustomerState::LeavingAngry);
    EXPECT_TRUE(Shown(*bubble).empty());
}

TEST(Bubble, HeartsFollowTheCustomerWithTheEtalonTiming) {
    BubbleWorld world;
    CustomerRef customer = world.Waiting(3, 100);
    customer->AddOrder(OrderOf({10}));
    BubbleRef bubble = GiveBubble(*customer, LoadedTemplate());
    const HeartRow& hearts = bubble->GetHearts();
    ASSERT_EQ(hearts.size(), 5u);
    // The hearts in the file give no times of their own; 0.2 and 0.3 come from its "EtalonHeart"
    // and apply to the first heart as to the last.
    EXPECT_EQ(hearts[0]->GetAppearTime(), 0.2f);
    EXPECT_EQ(hearts[4]->GetDisappearTime(), 0.3f);
    std::vector<int> states;
    for (const HeartRef& h : hearts)
        states.push_back(h->GetState());
    // Three hearts out of five places: the first three begin to appear and the rest stay hidden.
    EXPECT_EQ(states, (std::vector<int>{Heart::Appearing, Heart::Appearing, Heart::Appearing, Heart::Hidden,
                                        Heart::Hidden}));
    // An update is about 10 ms, so 0.2 s takes 20 updates and one more sees the animation ended.
    // The 31 below cover 0.3 s in the same way.
    for (int i = 0; i < 21; ++i)
        bubble->Update();
    EXPECT_EQ(hearts[2]->GetState(), Heart::Shown);

    customer->ChangeHearts(-1);
    // Hearts go from the end of the row: from 3 to 2 it is index 2 that disappears, and index 1
    // stays shown.
    EXPECT_EQ(hearts[2]->GetState(), Heart::Disappearing);
    for (int i = 0; i < 31; ++i)
        bubble->Update();
    EXPECT_EQ(hearts[2]->GetState(), Heart::Hidden);
    EXPECT_EQ(hearts[1]->GetState(), Heart::Shown);
}

TEST(Bubble, FlashPicture) {
    // 2 s and 3 flashes: periods of 2/3 s, red in the first half of each.
    struct Case {
        float elapsed;
        bool hovered;
        int picture;
    };
    // The red half lasts 1/3 s, so 0.33 is red and 0.34 calm. 1.1 s lies 0.43 s into the second
    // period and is calm, while 1.34 s has just entered the third and is red. Hovering matters
    // only in the calm half, where it gives 1 instead of 0.
    const Case cases[] = {
        {0.01f, false, 2}, {0.33f, false, 2}, {0.34f, false, 0}, {0.34f, true, 1},
        {0.67f, false, 2}, {1.1f, false, 0},  {1.34f, false, 2}, {1.99f, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlashTimer::FlashPicture(c.elapsed, 2.0f, 3, c.hovered), c.picture)
            << c.elapsed << (c.hovered ? " hovered" : "");
    EXPECT_EQ(FlashTimer::FlashPicture(0.1f, 2.0f, 0, false), 0); // no flashes: no division
}

TEST(Bubble, FlashesAtOneHeartUntilASecondHeartComesBack) {
    BubbleWorld world;
    CustomerRef customer = world.Waiting(2, 100);
    customer->AddOrder(OrderOf({10}));
    BubbleRef bubble = GiveBubble(*customer, LoadedTemplate());

    // Going from two hearts to one is what starts the flashing; the test never calls
    // StartFlashing.
    customer->ChangeHearts(-1);
    ASSERT_TRUE(bubble->IsFlashing());
    EXPECT_TRUE(bubble->IsFlashRepeating());
    std::vector<int> pictures;
    for (int tick = 1; tick <= 250; ++tick) {
        bubble->Update();
        if (tick == 1 || tick == 40 || tick == 70 || tick == 202 || tick == 203)
            pictures.push_back(bubble->GetAnimationIndex());
    }
    // Red, normal, red again; the round ends once 2 s are summed (the 201st tick)
    // and, still at one heart, starts again red.
    EXPECT_EQ(pictures, (std::vector<int>{2, 0, 2, 2, 2}));
    EXPECT_TRUE(bubble->IsFlashing());

    // Hovered while flashing: the picture stays the flash's, whose calm half is
    // the highlight.
    bubble->HitTestIfHoverable(101, 51);
    EXPECT_TRUE(bubble->IsHovered());
    // Tick 250 fell in the calm half of the second round, where the picture was 0. The hover alone
    // doesn't switch it to the highlight; that takes an update.
    EXPECT_NE(bubble->GetAnimationIndex(), 1);
    // Runs to the next red half and then to its end, so the picture checked is the first calm one
    // chosen while hovered. The loops end only because the flashing repeats at one heart.
    while (bubble->GetAnimationIndex() != 2)
        bubble->Update();
    while (bubble->GetAnimationIndex() == 2)
        bubble->Update();
    EXPECT_EQ(bubble->GetAnimationIndex(), 1);

    customer->ChangeHearts(+1);
    EXPECT_FALSE(bubble->IsFlashing());
    // Back to the normal picture at once, without another update, though the pointer never left
    // the bubble.
    EXPECT_EQ(bubble->GetAnimationIndex(), 0);
}

TEST(Bubble, AssignOntoAFlashingBubbleKeepsItsTimer) {
    BubbleWorld world;
    Bubble source = LoadedTemplate();
    Bubble target = LoadedTemplate();
    target.GetFlashTimer().SetTimeToFlashing(5.0f);
    target.StartFlashing(1);
    source.GetFlashTimer().SetTimeToFlashing(3.0f);
    target.Assign(source);
    // Assign leaves the timer of a flashing target alone, so its own 5 s stay; the idle bubble
    // below takes over the source's 3 s.
    EXPECT_EQ(target.GetFlashTimer().GetTimeToFlashing(), 5.0f);
    EXPECT_TRUE(target.IsFlashing());

    Bubble idle = LoadedTemplate();
    idle.Assign(source);
    EXPECT_EQ(idle.GetFlashTimer().GetTimeToFlashing(), 3.0f);
}

TEST(Bubble, ReadsItsFile) {
    BubbleWorld world;
    const Bubble bubble = LoadedTemplate();
    EXPECT_EQ(bubble.GetFoodPositionCount(), 2);
    // Only the second food position gives a scale; the first falls back to 1.
    EXPECT_EQ(bubble.GetFoodScales(), (std::vector<float>{1.0f, 0.5f}));
    EXPECT_EQ(bubble.GetMenuPosition().x, 10);
    EXPECT_EQ(bubble.GetQuestionPosition().y, 13);
    EXPECT_EQ(bubble.GetHearts().size(), 5u);
    // "BlinkColor" with only "red": the others 255.
    EXPECT_EQ(bubble.GetBlinkColor(), Color(200, 255, 255, 255));
    EXPECT_EQ(bubble.GetNormalImageId(), L"B");
    EXPECT_EQ(bubble.GetQuestionImageId(), L"Q");

    TiXmlDocument doc;
    ASSERT_TRUE(ParseXmlDocument("<Bubble/>", doc));
    Bubble empty;
    ASSERT_TRUE(empty.LoadTemplate(doc.RootElement()));
    EXPECT_TRUE(empty.GetHearts().empty());
    // Without a "BlinkColor" element the colour is opaque black, unlike an element that lacks some
    // channels, where those become 255.
    EXPECT_EQ(empty.GetBlinkColor(), Color(0, 0, 0, 255));
    EXPECT_FALSE(empty.LoadTemplate(nullptr));
}

// Values far outside what a bubble can show (a fuzzed file) are clamped as they are
// read: the blend multiplies the colour's channels and the drawing adds positions.
TEST(Bubble, ColoursAndPositionsFromItsFileAreClamped) {
    TiXmlDocument doc;
    ASSERT_TRUE(ParseXmlDocument("<Bubble><BlinkColor red=\"2147483647\" green=\"-5\" alpha=\"300\"/>"
                                 "<MenuPosition x=\"2147483647\" y=\"-2147483648\"/><Hearts>"
                                 "<Heart x=\"2147483647\" y=\"-2147483648\"><AppearHeart x=\"2147483647\"/>"
                                 "</Heart></Hearts></Bubble>",
                                 doc));
    Bubble bubble;
    ASSERT_TRUE(bubble.LoadTemplate(doc.RootElement()));
    // Red is cut to 255, green raised to 0 and alpha cut to 255; blue isn't given and takes its
    // default of 255.
    EXPECT_EQ(bubble.GetBlinkColor(), Color(255, 0, 255, 255));
    EXPECT_EQ(bubble.GetMenuPosition().x, MaxCoordinate);
    EXPECT_EQ(bubble.GetMenuPosition().y, -MaxCoordinate);
    ASSERT_EQ(bubble.GetHearts().size(), 1u);
    EXPECT_EQ(bubble.GetHearts()[0]->GetPosition().x, MaxCoordinate);
    EXPECT_EQ(bubble.GetHearts()[0]->GetPosition().y, -MaxCoordinate);
}

TEST(Bubble, DoesNotKeepItsCustomerAlive) {
    BubbleWorld world;
    CustomerRef customer = world.Waiting(5, 100);
    BubbleRef bubble = GiveBubble(*customer, LoadedTemplate());
    const std::weak_ptr<Customer> watch = customer;
    // Drops the only owning reference the test holds, so the watch expires only if the bubble
    // doesn't own its customer.
    customer.reset();
    EXPECT_TRUE(watch.expired());
    // The bubble outlives it harmlessly.
    SceneTest::RecordingImage surface(100, 100);
    Graphics g(&surface);
    bubble->Update();
    bubble->Draw(&g);
    EXPECT_FALSE(bubble->MouseDown(101, 51, 1, 1));
    EXPECT_TRUE(surface.calls.empty());
}

TEST(Bubble, AClickOnTheBubbleIsAClickOnTheCustomer) {
    BubbleWorld world;
    CustomerRef customer = world.Waiting(5, 100);
    BubbleRef bubble = GiveBubble(*customer, LoadedTemplate());
    EXPECT_FALSE(bubble->MouseDown(10, 10, 1, 1)); // a miss
    // The bubble stands at 100, 50, so 101, 51 is just inside its corner.
    EXPECT_TRUE(bubble->MouseDown(101, 51, 1, 1));
    EXPECT_TRUE(customer->IsMenuGiven());

    customer->LeaveAngry();
    // The same point is refused once the customer is leaving.
    EXPECT_FALSE(bubble->MouseDown(101, 51, 1, 1));
}
