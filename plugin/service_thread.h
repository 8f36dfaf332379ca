#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tmn {

// The effect's own server of the engine's work that must not wait for a host call: a MIDI program change, MIDI held
// behind a load. The thread sleeps until the audio thread wakes it, leaves the host's threads kGrace to serve, then
// calls the serve function until it answers that nothing is left for it (asking again every kRetry while it cannot,
// or while a GUI thread serves).
class ServiceThread {
public:
    using Clock = std::chrono::steady_clock;
    // How long a request is left to the host's threads before this thread serves it.
    static constexpr std::chrono::milliseconds kGrace{20};
    // How soon a serve that could not run (another thread held the effect, or a GUI thread serves) is tried again.
    static constexpr std::chrono::milliseconds kRetry{5};

    // Answers false while a request is left that it could not serve yet. The service thread.
    using Serve = std::function<bool()>;

    ServiceThread() = default;
    ~ServiceThread() { stop(); }
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // Starts the thread unless it runs or ran. Host's thread (the first resume).
    void start(Serve serve);
    // Ends the thread and joins it; it serves nothing more. Host's thread (the effect's close).
    void stop();
    bool isRunning() const noexcept { return worker.joinable(); }

    // Wakes the thread. Any thread, the audio thread included: no lock, no allocation, no call that can block (a
    // futex wake at most, only while the thread sleeps).
    void wake() noexcept {
        wakeups.fetch_add(1, std::memory_order_release);
        wakeups.notify_one();
    }

private:
    // The thread's loop, from the count of wakes seen when it was started.
    void run(unsigned seen);
    // Sleeps for the time unless stop comes first; false once stopping.
    bool pause(std::chrono::milliseconds time);

    Serve serveRequests;                // the effect's service; set before the thread starts
    std::atomic<unsigned> wakeups{0};   // counts wakes; the thread sleeps while it sees no new one
    std::atomic<bool> stopping{false};  // stop was called
    std::mutex pauseLock;               // guards the pauses' waits against stop's notice
    std::condition_variable stopped;    // notified by stop, ending a pause
    std::thread worker;                 // the thread, joinable while it runs
};

}  // namespace tmn
