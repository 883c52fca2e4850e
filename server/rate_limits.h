#pragma once
// Per-client rate limits: a bucket of tokens for each client address, filled at a steady rate
// up to its burst. One limiter per kind of request (submissions, reads).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>

namespace nova::ranking {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}

    // True when `client` may go ahead now; otherwise `retryAfter` says in how many seconds.
    bool Allow(const std::string& client, int& retryAfter, Clock::time_point now = Clock::now()) {
        std::lock_guard lock(mutex_);
        if (buckets_.size() >= MaxClients && now - lastForget_ > std::chrono::seconds(1)) {
            lastForget_ = now;
            Forget(now);
        }
        if (buckets_.size() >= MaxClients && buckets_.find(client) == buckets_.end()) {
            retryAfter = 60;  // memory is bounded: a new client waits while every place is in use
            return false;
        }
        auto [it, fresh] = buckets_.try_emplace(client, Bucket{burst_, now});
        Bucket& b = it->second;
        if (!fresh) {
            const double seconds = std::chrono::duration<double>(now - b.Last).count();
            b.Tokens = std::min(burst_, b.Tokens + seconds * perSecond_);
            b.Last = now;
        }
        if (b.Tokens >= 1.0) {
            b.Tokens -= 1.0;
            return true;
        }
        retryAfter = perSecond_ > 0 ? std::max(1, static_cast<int>(std::ceil((1.0 - b.Tokens) / perSecond_))) : 60;
        return false;
    }

private:
    struct Bucket {
        double Tokens;
        Clock::time_point Last;
    };
    static constexpr std::size_t MaxClients = 100000;

    // Clients whose bucket has filled again need no memory of them.
    void Forget(Clock::time_point now) {
        const double refill = perSecond_ > 0 ? burst_ / perSecond_ : 3600.0;
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            if (std::chrono::duration<double>(now - it->second.Last).count() > refill) {
                it = buckets_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mutex_;
    const double perSecond_, burst_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastForget_{};
};

}  // namespace nova::ranking
