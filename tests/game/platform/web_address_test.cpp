// Which addresses from data the game hands to the URL opener.
#include "game/platform/web_address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One row of the table: an address and whether it may be opened.
struct AddressCase {
  const char* url;
  bool openable;
  // GoogleTest finds this by its name and argument types and prints the address for a failing row,
  // where it would otherwise show the raw bytes of the struct.
  friend void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.url; }
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, OnlyWebAddressesWithAHostAndMarketPagesOpen) {
  EXPECT_EQ(lumvero::IsOpenableAddress(GetParam().url), GetParam().openable);
}

// The accepted rows show that the scheme may be in capitals and that a port and query are allowed.
// The refused ones each break one thing: another scheme, a missing or dot-led host, a user name
// before the host, a space or line break, or a port such as 99999, above the highest possible
// 65535. A bare "market:" is refused too, so a known scheme alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Table, WebAddressTest,
    ::testing::Values(AddressCase{"https://t.me/qelno_games", true}, AddressCase{"http://qelno.com/contact-us/", true},
                      AddressCase{"HTTPS://Example.org:8443/pay?id=3#x", true},
                      AddressCase{"bazaar://details?id=com.qelno.lumvero", true},
                      AddressCase{"charkhoneh://comment?q=com.qelno.lumvero", true},
                      AddressCase{"iranapps://app/com.qelno.lumvero?a=comment&r=5", true},
                      AddressCase{"myket://comment?id=com.qelno.lumvero", true},
                      AddressCase{"market://details?id=com.qelno.lumvero", true},
                      AddressCase{"javascript:alert(1)", false}, AddressCase{"file:///etc/passwd", false},
                      AddressCase{"intent://x#Intent;end", false}, AddressCase{"https://", false},
                      AddressCase{"https:///path", false}, AddressCase{"https://user:pw@evil.example/", false},
                      AddressCase{"https://a b.example/", false}, AddressCase{"https://example.org/\n", false},
                      AddressCase{"https://example.org:99999/", false}, AddressCase{"https://.example.org/", false},
                      AddressCase{"http:example.org", false}, AddressCase{"market:", false},
                      AddressCase{"qelno.com", false}, AddressCase{"", false}));

// The address has 3020 characters, all of them ordinary, with a scheme and host that are fine in
// themselves, so its length is what gets it refused.
TEST(WebAddress, AnOverlongAddressIsRefused) {
  EXPECT_FALSE(lumvero::IsOpenableAddress("https://example.org/" + std::string(3000, 'a')));
}

}  // namespace
