// A bounded load on a running ranking server over loopback: submitters send distinct runs (one
// committed game recorded at other times, so each is verified in full) while readers fetch the
// rankings. Prints the rates and the read latencies, and whether every run that was answered
// "ranked" is in the ranking afterwards.
//   ranking_load PORT REPLAY [--submitters N] [--runs N] [--readers N] [--seconds S] [--workers W]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "replay/replay_format.h"

namespace {

using Clock = std::chrono::steady_clock;

// Changing only the recording time gives the same game in different encoded bytes, so one replay
// file can supply any number of distinct runs. The caller's replay is copied and stays untouched,
// which matters because the submitter threads share it.
std::vector<uint8_t> Twin(const nova::ReplayData& game, int64_t recordedAt) {
    nova::ReplayData r = game;
    r.RecordedAt = recordedAt;
    return nova::EncodeReplay(r);
}

// Takes the vector by value so that sorting leaves the caller's order alone. The index is p times
// the size, rounded down and capped at the last element: 64 values give index 32 for p 0.5 and 63
// for p 0.99. An empty vector gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ranking_load PORT REPLAY [--submitters N] [--runs N] [--readers N] [--seconds S] [--workers W]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    int submitters = 8, runsEach = 8, readers = 8, seconds = 60, workers = 2;
    // Options are read in pairs of name and number. An unknown name is skipped along with its
    // number, and a last name without a number is ignored.
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string o = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (o == "--submitters") submitters = v;
        else if (o == "--runs") runsEach = v;
        else if (o == "--readers") readers = v;
        else if (o == "--seconds") seconds = v;
        else if (o == "--workers") workers = v;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nova::DecodedReplay decoded = nova::DecodeReplay(bytes.data(), bytes.size());
    if (!decoded.Replay) {
        std::fprintf(stderr, "ranking_load: %s: %s\n", argv[2], decoded.Error.c_str());
        return 2;
    }
    const auto start = Clock::now();
    // The deadline is looked at only between requests, so a request already under way still runs
    // to its answer or its timeout.
    const auto deadline = start + std::chrono::seconds(seconds);
    std::atomic<bool> submitting{true};
    std::atomic<int> ranked{0}, busy{0}, refused{0}, failed{0};
    std::mutex latencyMutex;
    std::vector<double> readMs, submitMs;
    std::atomic<long> reads{0}, readErrors{0};

    std::vector<std::thread> threads;
    for (int s = 0; s < submitters; ++s) {
        // The index s is captured by value because the loop changes it while the threads already
        // run.
        threads.emplace_back([&, s] {
            httplib::Client c("127.0.0.1", port);
            c.set_read_timeout(300, 0);
            for (int i = 0; i < runsEach && Clock::now() < deadline;) {
                // Each submitter has its own block of 10,000 times: submitter 2's run 3 gets
                // 1,020,003. Times stay distinct as long as a submitter sends at most 10,000 runs.
                const auto body = Twin(*decoded.Replay, 1'000'000 + s * 10'000 + i);
                const auto t0 = Clock::now();
                const auto res = c.Post("/api/runs?name=%EF%BC%AC%EF%BC%AF%EF%BC%A1%EF%BC%A4",
                                        std::string(body.begin(), body.end()), "application/octet-stream");
                // This times one attempt. Only attempts answered 201 enter the submit latencies,
                // so earlier 503 answers and the pauses after them are left out.
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (!res) {
                    ++failed;
                    ++i;
                } else if (res->status == 201) {
                    ++ranked;
                    ++i;
                    std::lock_guard lock(latencyMutex);
                    submitMs.push_back(ms);
                } else if (res->status == 503) {
                    // Leaving i alone is what makes the next turn build the same bytes again. The
                    // counter therefore counts 503 answers, not runs.
                    ++busy;  // the line was full: wait a little and send the same run again
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                } else {
                    ++refused;
                    ++i;
                }
            }
        });
    }
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&] {
            httplib::Client c("127.0.0.1", port);
            // Each reader collects its times privately and merges them once at the end, so readers
            // never wait for the shared lock between requests.
            std::vector<double> mine;
            while (submitting && Clock::now() < deadline) {
                const auto t0 = Clock::now();
                const auto res = c.Get("/api/rankings?top=10");
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                ++reads;
                if (!res || res->status != 200) ++readErrors;
            }
            std::lock_guard lock(latencyMutex);
            readMs.insert(readMs.end(), mine.begin(), mine.end());
        });
    }
    // The submitters were started first, so they fill the front of the vector. They must be joined
    // before the flag is cleared: the readers then load the server for as long as runs are being
    // sent.
    for (int s = 0; s < submitters; ++s) threads[static_cast<std::size_t>(s)].join();
    const double submitSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    submitting = false;
    for (std::size_t t = static_cast<std::size_t>(submitters); t < threads.size(); ++t) threads[t].join();

    httplib::Client c("127.0.0.1", port);
    // A default ReplayData serves as the mark for "normal"; any other difficulty is looked up as
    // "hard".
    const auto level = nova::ReplayData{}.Start.Difficulty == decoded.Replay->Start.Difficulty ? "normal" : "hard";
    const auto res = c.Get((std::string("/api/rankings/") + level + "?top=100").c_str());
    std::size_t listed = 0;
    // If the request fails, listed stays 0, and any ranked runs are then reported as lost.
    if (res && res->status == 200) listed = nlohmann::json::parse(res->body)["entries"].size();

    const double verifiedPerSecond = ranked / submitSeconds;
    // No more cores can verify than there are workers or processors. hardware_concurrency may
    // return 0, and the lower bound of 1 keeps the divisions below valid.
    const unsigned cores = std::max(1u, std::min<unsigned>(static_cast<unsigned>(workers), std::thread::hardware_concurrency()));
    std::printf("submitters %d x %d runs, readers %d, verifier workers %d, %.1f s\n", submitters, runsEach, readers,
                workers, submitSeconds);
    std::printf("ranked %d, refused %d, failed %d, sent again after 503: %d\n", ranked.load(), refused.load(),
                failed.load(), busy.load());
    std::printf("verified %.2f runs/s, %.2f runs/s per verifying core (%u cores), %.0f frames/s per core\n",
                verifiedPerSecond, verifiedPerSecond / cores, cores,
                verifiedPerSecond / cores * decoded.Replay->Frames);
    std::printf("submit latency p50 %.0f ms, p99 %.0f ms\n", Percentile(submitMs, 0.5), Percentile(submitMs, 0.99));
    std::printf("reads %ld (%ld errors), %.0f reads/s, latency p50 %.2f ms, p99 %.2f ms\n", reads.load(),
                readErrors.load(), reads / submitSeconds, Percentile(readMs, 0.5), Percentile(readMs, 0.99));
    // The answer is asked for at most 100 entries, so 64 ranked runs need 64 entries but 150 need
    // only 100. Entries are counted, not matched to runs: below 100, entries from before the load
    // would upset the comparison.
    std::printf("in the ranking afterwards: %zu of %d ranked%s\n", std::min<std::size_t>(listed, 100), ranked.load(),
                static_cast<int>(listed) == ranked.load() || (listed == 100 && ranked > 100) ? " (nothing lost)"
                                                                                           : " (LOST RUNS)");
    // Refused runs and 503 answers do not affect the exit code; a missing answer to a submission
    // or a single read error does.
    return static_cast<int>(listed) == std::min(ranked.load(), 100) && failed == 0 && readErrors == 0 ? 0 : 1;
}
