// Who the client is: the trusted-proxy table, networks, and the metrics' text.
#include <gtest/gtest.h>

#include "server/http/metrics.h"
#include "server/http/proxy.h"

namespace {

using service::Network;
using service::TrustedProxies;

TrustedProxies Proxies(std::initializer_list<const char*> cidrs) {
  std::vector<Network> networks;
  for (const char* c : cidrs) networks.push_back(*Network::Parse(c));
  return TrustedProxies(std::move(networks));
}

TEST(TrustedProxies, TheRightmostAddressThatIsNoTrustedProxyIsTheClient) {
  struct Case {
    const char* name;
    const char* peer;
    const char* forwarded;
    const char* xff;
    const char* client;
  };
  const TrustedProxies proxies = Proxies({"10.0.0.0/8", "::1/128", "192.0.2.7"});
  const Case cases[] = {
      {"untrusted peer: headers ignored", "198.51.100.9", "", "203.0.113.5", "198.51.100.9"},
      {"untrusted peer: Forwarded ignored", "198.51.100.9", "for=203.0.113.5", "", "198.51.100.9"},
      {"trusted peer, no header", "10.1.2.3", "", "", "10.1.2.3"},
      {"one hop", "10.1.2.3", "", "203.0.113.5", "203.0.113.5"},
      {"spoofed left part is not read", "10.1.2.3", "", "1.1.1.1, 203.0.113.5", "203.0.113.5"},
      {"chain of trusted proxies", "10.1.2.3", "", "203.0.113.5, 10.9.9.9, 192.0.2.7", "203.0.113.5"},
      {"Forwarded wins over X-Forwarded-For", "10.1.2.3", "for=203.0.113.8", "203.0.113.5", "203.0.113.8"},
      {"Forwarded with port and other pairs", "10.1.2.3", "for=\"203.0.113.8:4711\";proto=https;by=10.0.0.1", "",
       "203.0.113.8"},
      {"Forwarded IPv6 in brackets", "10.1.2.3", "for=\"[2001:db8::17]:80\"", "", "2001:db8::17"},
      {"Forwarded, several elements", "10.1.2.3", "for=198.51.100.1, for=10.2.2.2", "", "198.51.100.1"},
      {"Forwarded name in capitals", "10.1.2.3", "For=203.0.113.9", "", "203.0.113.9"},
      {"hidden hop: the last trusted one answers", "10.1.2.3", "for=_hidden, for=10.2.2.2", "", "10.2.2.2"},
      {"garbage hop", "10.1.2.3", "", "not-an-address", "10.1.2.3"},
      {"IPv6 peer trusted", "::1", "", "203.0.113.5", "203.0.113.5"},
      {"every hop trusted", "10.1.2.3", "", "10.4.4.4, 10.5.5.5", "10.4.4.4"},
      {"XFF with a port", "10.1.2.3", "", "203.0.113.5:1234", "203.0.113.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(proxies.ClientAddress(c.peer, c.forwarded, c.xff), c.client);
  }
  // Without the setting every peer is its own client.
  EXPECT_EQ(TrustedProxies().ClientAddress("10.1.2.3", "for=203.0.113.5", "203.0.113.5"), "10.1.2.3");
}

TEST(TrustedProxies, NetworksMatchByPrefixAndRefuseWhatIsNoCidr) {
  EXPECT_TRUE(Network::Parse("10.0.0.0/8")->Contains("10.255.0.1"));
  EXPECT_FALSE(Network::Parse("10.0.0.0/8")->Contains("11.0.0.1"));
  EXPECT_TRUE(Network::Parse("192.168.4.0/22")->Contains("192.168.7.255"));
  EXPECT_FALSE(Network::Parse("192.168.4.0/22")->Contains("192.168.8.0"));
  EXPECT_TRUE(Network::Parse("2001:db8::/32")->Contains("2001:db8:ffff::1"));
  EXPECT_FALSE(Network::Parse("2001:db8::/32")->Contains("2001:db9::1"));
  EXPECT_TRUE(Network::Parse("127.0.0.1")->Contains("::ffff:127.0.0.1"));
  EXPECT_FALSE(Network::Parse("127.0.0.1")->Contains("127.0.0.2"));
  EXPECT_TRUE(Network::Parse("0.0.0.0/0")->Contains("8.8.8.8"));
  EXPECT_FALSE(Network::Parse("0.0.0.0/0")->Contains("::1"));
  for (const char* bad : {"", "10.0.0.0/33", "10.0.0.0/", "10.0.0/8", "::1/129", "example.org", "10.0.0.0/8x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Network::Parse(bad).has_value());
  }
  EXPECT_EQ(service::CanonicalAddress("::ffff:10.0.0.1"), "10.0.0.1");
}

TEST(Metrics, CountsRequestsByEndpointAndStatusWithACumulativeHistogram) {
  service::Metrics m;
  m.Request("Register", 200, std::chrono::microseconds(300));
  m.Request("Register", 200, std::chrono::milliseconds(30));
  m.Request("Register", 400, std::chrono::seconds(20));
  m.Refusal("queue_full");
  m.openConnections = 3;
  const std::string text = m.Text();
  EXPECT_NE(text.find("lumvero_http_requests_total{endpoint=\"Register\",status=\"200\"} 2\n"), std::string::npos);
  EXPECT_NE(text.find("lumvero_http_requests_total{endpoint=\"Register\",status=\"400\"} 1\n"), std::string::npos);
  EXPECT_NE(text.find("lumvero_http_request_duration_seconds_bucket{endpoint=\"Register\",le=\"0.0005\"} 1\n"),
            std::string::npos);
  EXPECT_NE(text.find("lumvero_http_request_duration_seconds_bucket{endpoint=\"Register\",le=\"0.05\"} 2\n"),
            std::string::npos);
  EXPECT_NE(text.find("lumvero_http_request_duration_seconds_bucket{endpoint=\"Register\",le=\"10\"} 2\n"),
            std::string::npos);
  EXPECT_NE(text.find("lumvero_http_request_duration_seconds_bucket{endpoint=\"Register\",le=\"+Inf\"} 3\n"),
            std::string::npos);
  EXPECT_NE(text.find("lumvero_http_refusals_total{reason=\"queue_full\"} 1\n"), std::string::npos);
  EXPECT_NE(text.find("lumvero_http_open_connections 3\n"), std::string::npos);
}

}  // namespace
