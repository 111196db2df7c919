// The hash of recorded checksums and digests: values written down in one build
// are compared in another, so it is pinned to the published FNV-1a values.
#include "Framework/Util/Fnv.h"

#include <gtest/gtest.h>

#include <string_view>

namespace Kit {
namespace {

TEST(Fnv, TheBytesGiveThePublishedFnv1aValues) {
    const struct {
        std::string_view bytes;
        uint64_t hash;
    } cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
        {"\xff", 0xaf64724c8602eb6eull}, // a byte over 127 is taken as it is, not sign-extended
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fnv1a(c.bytes), c.hash) << c.bytes;
}

TEST(Fnv, AHashGoesOnFromWhereItStood) {
    EXPECT_EQ(Fnv1a("bar", Fnv1a("foo")), Fnv1a("foobar"));
}

} // namespace
} // namespace Kit
