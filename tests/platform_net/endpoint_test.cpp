/*
 * Checks how Endpoint turns "host:port" text into a host and a port and back. One table lists
 * texts that Parse must accept together with the values it must return, another lists texts for
 * which it must return no value, and a last test sends texts through Parse and ToString.
 * LongHostName supplies hosts on either side of the length limit to both tables.
 */
#include "platform/net/endpoint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using net::Endpoint;

// A host name of `length` characters made of full labels and dots.
std::string LongHostName(std::size_t length) {
  // For 253 the loop appends three labels of 63 letters with their dots, 192 characters, and 61
  // letters 'b' fill the rest.
  std::string name;
  while (name.size() + 64 < length) name += std::string(63, 'a') + ".";
  return name + std::string(length - name.size(), 'b');
}

struct GoodCase {
  std::string text;
  std::string host;
  std::uint16_t port;
};

// Brackets mark an IPv6 literal and are not part of the host. Ports are decimal even with leading
// zeros, so "0080" is 80.
TEST(Endpoint, ReadsHostAndPort) {
  const GoodCase cases[] = {
      {"127.0.0.1:7000", "127.0.0.1", 7000},
      {"localhost:1", "localhost", 1},
      {"companion-1.lab.example:65535", "companion-1.lab.example", 65535},
      {"[::1]:7000", "::1", 7000},
      {"[fe80::a00:27ff:fe4e:66a1]:80", "fe80::a00:27ff:fe4e:66a1", 80},
      {"[::ffff:10.0.0.1]:9", "::ffff:10.0.0.1", 9},
      {"host:0080", "host", 80},
      {"1host:5", "1host", 5},
      {std::string(63, 'a') + ":5", std::string(63, 'a'), 5},
      {LongHostName(253) + ":5", LongHostName(253), 5},
  };
  for (const auto& c : cases) {
    const auto endpoint = Endpoint::Parse(c.text);
    ASSERT_TRUE(endpoint.has_value()) << c.text;
    EXPECT_EQ(endpoint->host, c.host) << c.text;
    EXPECT_EQ(endpoint->port, c.port) << c.text;
  }
}

TEST(Endpoint, RefusesEverythingElse) {
  using namespace std::string_literals;
  // LongHostName(254) ends in a label of 62 letters, so the total length is its one flaw. The s
  // suffix on the last text keeps what follows its NUL byte, which a plain C string would cut off.
  const std::string cases[] = {
      "",
      "host",
      ":7000",
      "host:",
      "host:0",
      "host:65536",
      "host:123456",
      "host:-1",
      "host:+80",
      "host:80a",
      "host: 80",
      "host:80:90",
      "::1:7000",       // IPv6 without brackets
      "[::1]7000",
      "[::1]:",
      "[]:80",
      "[::1:80",
      "[1.2.3.4]:80",   // brackets are for IPv6 only
      "[fe80::1%eth0]:80",
      "[zz::1]:80",
      "1.2.3:80",       // numeric, but no IPv4 address
      "256.1.1.1:80",
      "-host:80",
      "host-:80",
      "ho_st:80",
      "ho st:80",
      "a..b:80",
      "host.:80",
      ".host:80",
      std::string(64, 'a') + ":80",
      LongHostName(254) + ":80",
      "host\0x:80"s,
  };
  for (const auto& text : cases) EXPECT_FALSE(Endpoint::Parse(text).has_value()) << text;
}

TEST(Endpoint, WritesWhatItReads) {
  for (const std::string text : {"127.0.0.1:7000", "localhost:1", "[::1]:7000"}) {
    const auto endpoint = Endpoint::Parse(text);
    ASSERT_TRUE(endpoint.has_value()) << text;
    // Parse strips the brackets of "[::1]", so ToString has to put them back.
    EXPECT_EQ(endpoint->ToString(), text);
  }
}

}  // namespace
