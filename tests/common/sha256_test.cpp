// The digest that stamps the model files, against the examples of its standard and across the padding's edges.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "digest/sha256.h"
#include "digest/stamp.h"

namespace zel::test {
namespace {

std::span<const uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, GivesTheStandardsDigests) {
    struct Case {
        std::string_view message;
        std::string_view digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits behind the one bit, and takes a block of its own.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& one : cases) EXPECT_EQ(digest::Sha256Hex(BytesOf(one.message)), one.digest) << one.message;

    const std::vector<uint8_t> million(1'000'000, 'a');  // whole blocks only
    EXPECT_EQ(digest::Sha256Hex(million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(ModelStamp, FollowsTheBodyWithTheTrainerAndTheBodysDigest) {
    const std::string_view trainer = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const std::vector<uint8_t> file = digest::StampedModel(BytesOf("abc"), "xx-stamp", trainer);
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    EXPECT_EQ(text, std::string("abcxx-stamp") + std::string(trainer) +
                        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_THROW((void)digest::StampedModel(BytesOf("abc"), "stamp", trainer), std::invalid_argument);
}

}  // namespace
}  // namespace zel::test
