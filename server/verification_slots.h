#pragma once
// How many runs one server process verifies at once, and how many more may wait for a turn.
// A run that finds every place taken is refused at once ("too many requests"): a burst of
// uploads costs the server a few bytes each, never a thread held without end.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace nova::ranking {

class VerificationSlots {
public:
    VerificationSlots(int workers, int waiting) : workers_(workers), places_(workers + waiting) {}

    // A place in the line, given back when it goes.
    class Turn {
    public:
        explicit Turn(VerificationSlots* slots = nullptr) : slots_(slots) {}
        Turn(Turn&& other) noexcept : slots_(other.slots_), running_(other.running_) { other.slots_ = nullptr; }
        Turn& operator=(Turn&&) = delete;
        ~Turn() {
            if (slots_) slots_->Leave(running_);
        }
        explicit operator bool() const { return slots_ != nullptr; }
        // Waits for a worker; false when none was free within `patience`.
        bool WaitToRun(std::chrono::seconds patience) {
            running_ = slots_->WaitForWorker(patience);
            return running_;
        }

    private:
        VerificationSlots* slots_;
        bool running_ = false;
    };

    // An empty turn when every place is taken.
    Turn Enter() {
        std::lock_guard lock(mutex_);
        if (admitted_ >= places_) return Turn();
        ++admitted_;
        return Turn(this);
    }

    int Running() {
        std::lock_guard lock(mutex_);
        return running_;
    }
    int Admitted() {
        std::lock_guard lock(mutex_);
        return admitted_;
    }

private:
    bool WaitForWorker(std::chrono::seconds patience) {
        std::unique_lock lock(mutex_);
        if (!freed_.wait_for(lock, patience, [&] { return running_ < workers_; })) return false;
        ++running_;
        return true;
    }
    void Leave(bool wasRunning) {
        {
            std::lock_guard lock(mutex_);
            --admitted_;
            if (wasRunning) --running_;
        }
        freed_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable freed_;
    const int workers_, places_;
    int admitted_ = 0, running_ = 0;
};

}  // namespace nova::ranking
