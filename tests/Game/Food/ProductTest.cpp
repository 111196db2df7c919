/*
 * Checks what a product hands over when it is copied, and how a plain product answers the
 * decoration and comparison calls.
 */
#include "Game/Food/Product.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

// A product with a price, as the families set it.
class PricedProduct : public Product {
public:
    explicit PricedProduct(float value) { price = value; }
};

TEST(Product, CopiesTakeEverythingButTheTrayFlag) {
    PricedProduct cake(12.5f);
    cake.SetName(L"Roses");
    EXPECT_TRUE(cake.ApplySpecialDecoration(nullptr));
    cake.SetTrayFlag(true);
    cake.SetPosition(30, 40, true);

    // The cake's flag is set beforehand, so a constructor that copied it would fail the check
    // below.
    Product copy(cake);
    EXPECT_EQ(copy.GetPrice(), 12.5f);
    EXPECT_EQ(copy.GetName(), L"Roses");
    EXPECT_TRUE(copy.HasSpecialDecoration());
    EXPECT_FALSE(copy.GetTrayFlag());
    EXPECT_EQ(copy.GetPosition(), Point(30, 40));

    PricedProduct held(1);
    held.SetTrayFlag(true);
    held.CopyFrom(cake);
    EXPECT_EQ(held.GetPrice(), 12.5f);
    EXPECT_TRUE(held.GetTrayFlag()); // the target keeps its own

    held.SetName(L"Other");
    // Copying onto itself must keep the name, which clearing the target before reading the source
    // would lose.
    held.CopyFrom(held);
    EXPECT_EQ(held.GetName(), L"Other");
}

TEST(Product, DecorationNeedsANameAndPlainProductsNeverMatch) {
    Product plain;
    EXPECT_FALSE(plain.ApplySpecialDecoration(nullptr));
    EXPECT_FALSE(plain.HasSpecialDecoration());
    // Not even the same object counts as equal when the product is a plain one.
    EXPECT_FALSE(plain.IsSameAs(plain));
    EXPECT_TRUE(plain.IsDifferentFrom(plain));
    EXPECT_EQ(plain.GetPrice(), 0.0f);
}

} // namespace
} // namespace Kit
