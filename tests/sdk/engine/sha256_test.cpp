#include "sdk/engine/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/engine/asset_bundle.h"

namespace {

struct Vector {
  const char* name;
  std::string message;
  const char* digest;
};

// The test vectors of FIPS 180-4's examples and NIST's SHA validation set.
class Sha256Vectors : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha256Vectors, WholeMessage) {
  engine::Sha256 sha;
  sha.Update(GetParam().message);
  EXPECT_EQ(engine::Sha256::Hex(sha.Finish()), GetParam().digest);
  EXPECT_EQ(engine::Sha256Hex(GetParam().message), GetParam().digest);
}

TEST_P(Sha256Vectors, InPartsOfEverySize) {
  const std::string& m = GetParam().message;
  for (std::size_t part : {std::size_t{1}, std::size_t{3}, std::size_t{55}, std::size_t{63}, std::size_t{64},
                           std::size_t{65}, std::size_t{1000}}) {
    engine::Sha256 sha;
    for (std::size_t at = 0; at < m.size(); at += part) sha.Update(std::string_view(m).substr(at, part));
    EXPECT_EQ(engine::Sha256::Hex(sha.Finish()), GetParam().digest) << "parts of " << part;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Standard, Sha256Vectors,
    ::testing::Values(
        Vector{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        Vector{"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        Vector{"TwoBlocks448Bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        Vector{
            "896Bits",
            "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
            "nopqrstu",
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        Vector{"FiftyFiveBytes", std::string(55, 'a'),
               "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        Vector{"FiftySixBytes", std::string(56, 'a'),
               "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        Vector{"SixtyFourBytes", std::string(64, 'a'),
               "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        Vector{"OneMillionA", std::string(1000000, 'a'),
               "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        Vector{"ZeroBytes", std::string(3, '\0'), "709e80c88487a2411e1ee4dfb9f22a861492d20c4765150c0c794abd70f8147c"}),
    [](const ::testing::TestParamInfo<Vector>& info) { return info.param.name; });

}  // namespace
