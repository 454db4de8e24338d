/*
 * Checks scramble and unscramble, which turn password bytes into stored text and back under a key.
 * It tests them against a text from an independent scrambler, through round trips over several
 * passwords and salts, and on malformed stored texts. It also checks the key taken from the
 * environment and the spread of random salts. A stored text is two salt letters followed by two
 * letters per byte.
 */
#include "settings_ui/scrambler.h"

#include <set>
#include <stdlib.h>
#include <string>

#include <gtest/gtest.h>

#include "framework/text/gbk.h"
#include "settings_ui/password.h"

namespace rotafor::scrambler {
namespace {

constexpr std::string_view kKey = "qelvodin";

// All 256 byte values, NUL included, so every byte must survive a round trip.
std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    return bytes;
}

// Made by a scrambler written apart from this one: the GBK bytes of 春节快乐abc, salt "RT".
TEST(Scrambler, ReadsAStoredPasswordOfAnEarlierInstallation) {
    const std::string password = text::utf8ToGbk("春节快乐abc");
    // 24 letters: the salt RT plus two per byte of 11 bytes, eight for the four GBK characters and
    // three for abc.
    EXPECT_EQ(unscramble("RTMCDDLCCKBFKDICKNCFJGEN", kKey), password);
    EXPECT_EQ(scramble(password, {'R', 'T'}, kKey), "RTMCDDLCCKBFKDICKNCFJGEN");
    EXPECT_EQ(unscramble("RTmcddlcckbfkdicKNCFJGEN", kKey), password);  // pairs in any case
}

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, GivesBackThePasswordAndHasTheStoredShape) {
    const std::string& password = GetParam();
    for (const Salt& salt : {Salt{'A', 'A'}, Salt{'Q', 'Z'}, randomSalt()}) {
        const std::string stored = scramble(password, salt, kKey);
        EXPECT_EQ(unscramble(stored, kKey), password);
        ASSERT_EQ(stored.size(), 2 + 2 * password.size());
        EXPECT_EQ(stored.substr(0, 2), std::string(salt.begin(), salt.end()));
        for (size_t i = 0; i < stored.size(); ++i) {
            // Pair letters run only from A to P: 16 choices each, so 256 pairs, one per byte
            // value.
            const char upper = i < 2 ? 'Z' : 'P';
            EXPECT_TRUE(stored[i] >= 'A' && stored[i] <= upper) << stored;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, RoundTrip,
                         ::testing::Values(std::string(), std::string("abc"), std::string("ABC"),
                                           text::utf8ToGbk("春节快乐abc"), std::string(300, 'x'),
                                           allBytes()),
                         [](const auto& param) {
                             // gtest takes only letters, digits and underscores in test names, and
                             // the passwords hold other bytes, so the index names them.
                             return "password" + std::to_string(param.index);
                         });

TEST(Scrambler, DifferentSaltsGiveDifferentStoredTexts) {
    const std::string a = scramble("secret", {'A', 'B'}, kKey);
    const std::string b = scramble("secret", {'B', 'A'}, kKey);
    EXPECT_NE(a, b);
    // The salt changes the pairs too, not only the prefix.
    EXPECT_NE(a.substr(2), b.substr(2));
    EXPECT_NE(scramble("abc", {'A', 'B'}, kKey), scramble("ABC", {'A', 'B'}, kKey));
}

TEST(Scrambler, StrangeStoredTextsNeverFail) {
    EXPECT_EQ(unscramble("", kKey), "");
    EXPECT_EQ(unscramble("A", kKey), "");
    EXPECT_EQ(unscramble("AB", kKey), "");
    for (const char* stored : {"ABC", "ABCDE", "AB12", "AB?!?!", "xyzzyxyzzy", "AB\xD5\xE6"}) {
        const std::string once = unscramble(stored, kKey);
        EXPECT_EQ(once, unscramble(stored, kKey)) << stored;
        // The letters after the salt, halved and rounded up: ABCDE leaves three letters and gives
        // 2 bytes; non-letters count too.
        EXPECT_EQ(once.size(), (std::string_view(stored).size() - 1) / 2) << stored;
    }
}

TEST(Scrambler, KeyComesFromTheEnvironmentWhenSet) {
    unsetenv("ROTAFOR_SCRAMBLER_KEY");
    EXPECT_EQ(configuredKey(), "qelvodin");
    setenv("ROTAFOR_SCRAMBLER_KEY", "another", 1);
    EXPECT_EQ(configuredKey(), "another");
    const std::string stored = password::toStored("口令");
    EXPECT_EQ(password::fromStored(stored), "口令");
    // Under the other key, the stored text does not unscramble to the GBK bytes with the default
    // key.
    EXPECT_NE(unscramble(stored, kKey), text::utf8ToGbk("口令"));
    unsetenv("ROTAFOR_SCRAMBLER_KEY");
}

TEST(Scrambler, SaltsAreLettersAndVary) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const Salt salt = randomSalt();
        ASSERT_TRUE(salt[0] >= 'A' && salt[0] <= 'Z');
        ASSERT_TRUE(salt[1] >= 'A' && salt[1] <= 'Z');
        seen.insert(std::string(salt.begin(), salt.end()));
    }
    EXPECT_GT(seen.size(), 100u);
}

}  // namespace
}  // namespace rotafor::scrambler
