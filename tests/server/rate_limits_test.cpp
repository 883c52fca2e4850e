// The per-client allowance: a burst, then a steady rate; clients apart; the memory of clients
// bounded however many addresses come.
#include <gtest/gtest.h>

#include "rate_limits.h"

namespace nova::ranking {
namespace {

using namespace std::chrono_literals;

TEST(RateLimits, ABurstThenTheSteadyRateEachClientApart) {
    RateLimiter limiter(60, 3);  // one a second, three at once
    const auto t0 = RateLimiter::Clock::now();
    int retry = 0;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", retry, t0)) << i;
    EXPECT_FALSE(limiter.Allow("a", retry, t0));
    EXPECT_EQ(retry, 1);
    EXPECT_TRUE(limiter.Allow("b", retry, t0)) << "another client has its own allowance";
    EXPECT_FALSE(limiter.Allow("a", retry, t0 + 500ms));
    EXPECT_TRUE(limiter.Allow("a", retry, t0 + 1100ms));
    EXPECT_FALSE(limiter.Allow("a", retry, t0 + 1200ms));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", retry, t0 + 60s)) << "refilled to the burst, no more";
    EXPECT_FALSE(limiter.Allow("a", retry, t0 + 60s));
}

TEST(RateLimits, ClientsBeyondTheLimitOfMemoryWaitUntilOthersAreForgotten) {
    RateLimiter limiter(60, 1);
    const auto t0 = RateLimiter::Clock::now();
    int retry = 0;
    for (int i = 0; i < 100000; ++i) ASSERT_TRUE(limiter.Allow(std::to_string(i), retry, t0));
    EXPECT_FALSE(limiter.Allow("newcomer", retry, t0 + 10ms));
    EXPECT_EQ(retry, 60);
    EXPECT_TRUE(limiter.Allow("newcomer", retry, t0 + 5s)) << "the full buckets of the others were forgotten";
}

}  // namespace
}  // namespace nova::ranking
