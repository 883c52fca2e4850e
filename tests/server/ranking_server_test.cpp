// The ranking server as players and operators meet it: real processes on loopback, real HTTP.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <cstdio>
#include <thread>

#include "ranking_server_fixture.h"
#include "frontend/ranking_names.h"
#include "replay/replay_samples.h"

namespace nova::testing {
namespace {

using nlohmann::json;

// Written in full-width letters because the server refuses "nova" in ordinary ones as off the name
// grid; four letters also stay within the limit of seven. The tests look for these same UTF-8
// bytes in JSON answers and in the operator's output.
const std::string Name = "ＮＯＶＡ";

// What `novaray --verify FILE` prints: stage, score and frames of the playback.
struct Verified {
    // The zeros stay in place when the program's output cannot be read, so the comparisons made
    // after the non-fatal checks still have defined values.
    int Stage = 0, Score = 0, Frames = 0;
};
// Plays the file in a process of its own, so the expected numbers come from the game and not from
// the server under test. The checks are EXPECTs because a function that returns a value cannot use
// gtest's ASSERT macros.
Verified VerifyWithTheGame(const std::filesystem::path& file) {
    const Ran ran = RunProgram({NOVA_GAME_PROGRAM, "--verify", file.string()});
    Verified v;
    EXPECT_EQ(ran.Status, 0) << ran.Out;
    // sscanf returns how many fields it converted, so anything but 3 means the line had another
    // shape, and the output is shown.
    EXPECT_EQ(std::sscanf(ran.Out.c_str(), "stage %d, score %d, %d frames", &v.Stage, &v.Score, &v.Frames), 3)
        << ran.Out;
    return v;
}

// A game paused as soon as the ship has flown in, and never resumed: every recorded frame is
// used up and the game never reaches the ranking.
std::vector<uint8_t> PausedForever(uint32_t frames) {
    // Starts from a real recording, so whatever is not overwritten below keeps values the game
    // wrote. The caller must pass at least 201 frames: the last run's length is an unsigned
    // subtraction and would wrap around below that.
    const std::vector<uint8_t> real = ReadBytes(CommittedReplays / "autopilot-window.nrr");
    ReplayData r = *DecodeReplay(real.data(), real.size()).Replay;
    r.Start.FirstKeyPrev = 0;
    constexpr uint32_t FlownIn = 200;  // frames
    // Each pair is a key state and the number of frames it is held, and the lengths must add up to
    // r.Frames. For 1048576 frames that is 200 without keys, 1 with Pause and 1048375 without
    // keys.
    r.Runs = {{0, FlownIn}, {rbit::Pause, 1}, {0, frames - FlownIn - 1}};
    r.Frames = frames;
    r.Events.clear();
    // With this claim in the file, the missing ranking end shows up in playback, which is the
    // refusal AGameThatNeverEndsIsRefusedAfterItsLastFrame waits for.
    r.End = ReplayEnd::Ranking;  // what the file claims
    return EncodeReplay(r);
}

TEST(RankingServer, CommittedReplaysAreRankedWithTheScoresTheGameVerifies) {
    RankingProcess server;
    for (const char* file : {"scripted-hard-ending.nrr", "autopilot-window.nrr"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = ReadBytes(CommittedReplays / file);
        // The game's own playback supplies score, stage and frame count, so the test holds no
        // figures that would go stale if a committed replay were recorded again.
        const Verified v = VerifyWithTheGame(CommittedReplays / file);
        const auto answer = server.Submit(bytes, Name);
        ASSERT_EQ(answer.Status, 201) << answer.Body.dump();
        EXPECT_EQ(answer.Body["result"], "ranked");
        EXPECT_EQ(answer.Body["score"], v.Score);
        EXPECT_EQ(answer.Body["stage"], v.Stage);
        EXPECT_EQ(answer.Body["frames"], v.Frames);
        // One file is a hard run and the other a normal one, so the second upload is first at its
        // level too. Two files of the same level would break this line and the entry count of 1
        // below.
        EXPECT_EQ(answer.Body["place"], 1);
        EXPECT_NE(answer.Message().find("verified by playing " + std::to_string(v.Frames) + " frames"), std::string::npos);

        // The level's ranking lists it, and its replay comes back byte for byte.
        const std::string level = DecodeReplay(bytes.data(), bytes.size()).Replay->Start.Difficulty == 1 ? "hard" : "normal";
        // The level name comes from the replay's own difficulty: 1 gives "hard", anything else
        // "normal". A committed expert replay added to the loop would need a third case here.
        const auto ranking = server.Get("/api/rankings/" + level);
        ASSERT_EQ(ranking.Status, 200);
        ASSERT_EQ(ranking.Body["entries"].size(), 1u);
        const json& entry = ranking.Body["entries"][0];
        EXPECT_EQ(entry["score"], v.Score);
        EXPECT_EQ(entry["name"], Name);
        // Follows the link given in the entry instead of building one from the hash, as a client
        // of the API would. The result must be checked before its body is read, because it is
        // empty when the request itself failed.
        const auto replay = server.Client().Get(entry["replay"].get<std::string>().c_str());
        ASSERT_TRUE(replay);
        EXPECT_EQ(replay->body, AsBody(bytes));
    }
    const auto all = server.Get("/api/rankings");
    // All three levels are listed even when one has no runs. Index 1 is the hard level, whose
    // single run has the stage text "ALL", and index 2 stays empty because neither file belongs
    // there.
    ASSERT_EQ(all.Body["levels"].size(), 3u);
    EXPECT_EQ(all.Body["levels"][1]["entries"][0]["stageText"], "ALL");
    EXPECT_TRUE(all.Body["levels"][2]["entries"].empty());
}

TEST(RankingServer, ARunSentTwiceIsKeptOnceUnderItsFirstName) {
    RankingProcess server;
    const std::vector<uint8_t> bytes = ReadBytes(CommittedReplays / "autopilot-window.nrr");
    EXPECT_EQ(server.Submit(bytes, Name).Status, 201);
    // Another name does not make another run, since the bytes are the same. The answer is 200
    // instead of 201 and carries the name of the first upload, so a resend cannot rename an entry.
    const auto again = server.Submit(bytes, "ＯＴＨＥＲ");
    EXPECT_EQ(again.Status, 200);
    EXPECT_EQ(again.Body["result"], "already ranked");
    EXPECT_EQ(again.Body["name"], Name);
    // The same game recorded at another time is other bytes: a run of its own.
    EXPECT_EQ(server.Submit(Twin(bytes, 12345), "ＴＷＩＮ").Status, 201);
    const auto ranking = server.Get("/api/rankings/normal");
    ASSERT_EQ(ranking.Body["entries"].size(), 2u);
    EXPECT_EQ(ranking.Body["entries"][0]["name"], Name) << "an equal score keeps the earlier run above";
    EXPECT_EQ(ranking.Body["entries"][1]["name"], "ＴＷＩＮ");
    // Equal scores do not share a place: the twin comes second although it scored the same.
    EXPECT_EQ(ranking.Body["entries"][1]["place"], 2);
}

// Every hostile upload is refused with its reason while a reader keeps being answered.
TEST(RankingServer, HostileUploadsAreRefusedWithTheirReasonsWhileOthersAreAnswered) {
    // One second keeps the slow-client part at the end short; that part waits for exactly this
    // timeout.
    RankingProcess server({"--read-timeout", "1"});
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, failedReads{0};
    // Asks for the rankings about every 20 ms while the main thread uploads. The flag and both
    // counters are atomic because the two threads use them at the same time.
    std::thread reader([&] {
        while (!done) {
            (server.Get("/api/rankings").Status == 200 ? reads : failedReads)++;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // One upload with the status it must get and a part of the message that must come with it.
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        std::string name;
        int status;
        std::string says;
    };
    std::vector<Case> cases;
    for (const DamageCase& d : DamageCases()) {
        // Each case damages a fresh encoding, since the damage function changes the bytes in place
        // and would otherwise pile up from case to case.
        std::vector<uint8_t> bytes = EncodeReplay(Sample());
        d.damage(bytes);
        cases.push_back({d.name, bytes, Name, 422, d.says});
    }
    const std::vector<uint8_t> good = ReadBytes(CommittedReplays / "autopilot-window.nrr");
    cases.push_back({"BackToTheTitle", EncodeReplay(Sample()), Name, 422, "did not reach a ranking end"});
    cases.push_back({"NameOffTheGrid", good, "nova", 400, "not on the name grid"});
    // Eight letters, one more than the limit. They are on the grid, so length is the one thing
    // wrong with this name.
    cases.push_back({"NameTooLong", good, "ＡＢＣＤＥＦＧＨ", 400, "longer than seven"});
    cases.push_back({"NoName", good, "", 400, "the name is empty"});
    // The byte FF cannot occur anywhere in UTF-8, so this name is refused for its encoding before
    // any letter could be looked up on the grid.
    cases.push_back({"NameNotUtf8", good, "\xff\xfe", 400, "not UTF-8"});
    // Refused for its length under the server's default limit. The same replay is played to its
    // end in a later test, which raises that limit with --max-frames.
    cases.push_back({"NeverEnds", PausedForever(MaxReplayFrames), Name, 422, "too long: 1048576 frames"});
    // One byte over the cap. Zeros are no replay either, so the expected 413 instead of 422 shows
    // that the size is judged before the content.
    cases.push_back({"OverTheCap", std::vector<uint8_t>(MaxReplayBytes + 1, 0), Name, 413, "larger than"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = server.Submit(c.bytes, c.name);
        EXPECT_EQ(answer.Status, c.status) << answer.Body.dump();
        EXPECT_EQ(answer.Body["result"], "refused");
        EXPECT_NE(answer.Message().find(c.says), std::string::npos) << answer.Message();
        // What is left after these exclusions are the damage cases. The two excluded replays are
        // well formed and are refused for the game they hold, so their message speaks neither of
        // damage nor of a format version.
        if (c.status == 422 && c.what != "BackToTheTitle" && c.what != "NeverEnds") {
            const bool version = c.says.find("format version") != std::string::npos;
            EXPECT_NE(answer.Message().find(version ? "another format version" : "damaged replay"), std::string::npos)
                << answer.Message();
        }
    }

    // A slow client: the headers and a little of the body, then nothing. The server drops it
    // after its read timeout and goes on answering the others meanwhile.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The header announces 4000 bytes and 4 follow, so the server is left waiting for 3996 that
    // never come.
    const std::string start = "POST /api/runs?name=%EF%BC%A1 HTTP/1.1\r\nHost: x\r\nContent-Length: 4000\r\n\r\nNOVA";
    ASSERT_EQ(send(sock, start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
    const auto sent = std::chrono::steady_clock::now();
    // Bounds this side's wait at 10 seconds. If the server kept the connection open, recv would
    // then return -1 and the check on got would report it, instead of the test hanging.
    timeval wait{10, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buf[512];
    const ssize_t got = recv(sock, buf, sizeof buf, 0);  // 0: closed; or an error answer
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_GE(got, 0) << "the server still holds the silent client after " << seconds << " s";
    // The server's own timeout is 1 second; the rest is room for a slow machine.
    EXPECT_LT(seconds, 5.0);
    close(sock);

    // The ranking that was there is still there, and good runs still go in.
    EXPECT_EQ(server.Submit(good, Name).Status, 201);
    // The flag must be set before the join, because the reader loops until it sees it.
    done = true;
    reader.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(failedReads, 0);
    // Exactly one entry: the good run sent just above. None of the refused uploads left a trace in
    // the ranking.
    EXPECT_EQ(server.Get("/api/rankings/normal").Body["entries"].size(), 1u);
}

// While the only verifier is busy (with a run that takes a second longer, through a wrapper),
// the operator sees the run in the queue and a second run is refused at once.
TEST(RankingServer, ABusyServerRefusesAtOnceAndTheOperatorSeesItsQueue) {
    // The process id keeps test programs running side by side from writing each other's wrapper.
    const auto wrapper = std::filesystem::temp_directory_path() / ("novaray-slow-verifier-" + std::to_string(getpid()));
    // The temporary stream is closed at the end of this statement, which matters because a script
    // still open for writing may not be executable. exec lets the real verifier take the shell's
    // place and process id, and "$@" hands its arguments on unchanged.
    std::ofstream(wrapper) << "#!/bin/sh\nsleep 1\nexec '" << NOVA_RANKING_PROGRAM << "' \"$@\"\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    // One worker and no waiting places: the first run takes up everything, so a second one has
    // nowhere to go.
    RankingProcess server({"--verifier", wrapper.string(), "--workers", "1", "--waiting", "0"});
    RankingProcess::Answer first;
    std::thread submitting([&] { first = server.Submit(ReadBytes(CommittedReplays / "autopilot-window.nrr"), Name); });
    std::string queue;
    // Polls until the run shows up, 100 times at most, which is at least 2 seconds of sleep. The
    // wrapper's one-second sleep keeps the run in its verifying state long enough to be caught.
    for (int i = 0; i < 100 && queue.find("verifying") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue = server.Operate({"queue"}).Out;
    }
    EXPECT_NE(queue.find("verifying"), std::string::npos) << queue;
    EXPECT_NE(queue.find(Name), std::string::npos) << queue;
    // Must be sent while the first run is still being verified, so nothing slow belongs between
    // the loop and this line.
    const auto busy = server.Submit(ReadBytes(CommittedReplays / "scripted-hard-ending.nrr"), Name);
    EXPECT_EQ(busy.Status, 503);
    EXPECT_NE(busy.Message().find("too many runs are being verified"), std::string::npos) << busy.Message();
    // The other thread writes first, so it may be read only after this join.
    submitting.join();
    EXPECT_EQ(first.Status, 201) << first.Body.dump();
    EXPECT_EQ(server.Operate({"queue"}).Out, "the queue is empty\n");
    std::filesystem::remove(wrapper);
}

// Where the server takes games as long as the format allows, a game that never gets to the
// ranking is played to its last frame and refused for that.
TEST(RankingServer, AGameThatNeverEndsIsRefusedAfterItsLastFrame) {
    // Lifts the server's frame limit to the format's maximum; with the default limit this replay
    // is refused as too long without the ranking end being mentioned.
    RankingProcess server({"--max-frames", std::to_string(MaxReplayFrames)});
    const auto answer = server.Submit(PausedForever(MaxReplayFrames), Name);
    EXPECT_EQ(answer.Status, 422);
    EXPECT_NE(answer.Message().find("in playback the game did not reach a ranking end"), std::string::npos)
        << answer.Message();
    EXPECT_NE(answer.Message().find("frame 1048576"), std::string::npos) << answer.Message();
}

// Two server processes on one database, as behind a load balancer: many runs sent to both at
// once, each run twice, every run ranked once and none lost.
TEST(RankingServer, TwoServersOnOneRankingLoseNothing) {
    // Each server gets 12 uploads, which fit into 2 workers and 64 waiting places, so no sender
    // should meet the 503 of a full queue.
    RankingProcess one({"--workers", "2", "--waiting", "64"});
    // Given the first server's database, the second shares its ranking. It is also destroyed
    // first, being declared last.
    RankingProcess two({"--workers", "2", "--waiting", "64"}, one.Database());
    const std::vector<uint8_t> game = ReadBytes(CommittedReplays / "autopilot-window.nrr");
    constexpr int Runs = 12;
    std::vector<std::thread> senders;
    std::atomic<int> ranked{0}, again{0}, other{0};
    for (int i = 0; i < Runs; ++i) {
        for (const RankingProcess* server : {&one, &two}) {
            // The loop variables are captured by value because they change while the threads run;
            // the counters and the game bytes are shared by reference and outlive the threads.
            senders.emplace_back([&, i, server] {
                const std::string name = "ＲＵＮ" + FullWidthName(std::to_string(i));
                // The number makes the twin: run 3 becomes Twin(game, 1003) at both servers,
                // identical bytes, while run 4 differs. Whichever server stores it first answers
                // 201 and the other 200, so 24 uploads give 12 of each.
                const int status = server->Submit(Twin(game, 1000 + i), name).Status;
                (status == 201 ? ranked : status == 200 ? again : other)++;
            });
        }
    }
    for (auto& t : senders) t.join();
    EXPECT_EQ(ranked, Runs);
    EXPECT_EQ(again, Runs);
    EXPECT_EQ(other, 0);
    for (const RankingProcess* server : {&one, &two}) {
        const auto ranking = server->Get("/api/rankings/normal?top=100");
        ASSERT_EQ(ranking.Body["entries"].size(), static_cast<std::size_t>(Runs));
        // Both servers must number the places from 1 to 12 without gaps or repeats, although all
        // twelve runs have the same score.
        for (int place = 1; place <= Runs; ++place) EXPECT_EQ(ranking.Body["entries"][place - 1]["place"], place);
    }
}

TEST(RankingServer, TheRankingOutlivesTheServer) {
    // An SQLite file outside the server's own folder, which goes with it; PostgreSQL's tables stay.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("novaray-kept-ranking-" + std::to_string(getpid()) + ".sqlite");
    // An optional, so that the first server can be stopped in the middle of the test by reset().
    std::optional<RankingProcess> first;
    if (OnPostgres()) first.emplace(); else first.emplace(std::vector<std::string>{}, file.string());
    // Read before the reset, since the server object that knows its database is gone afterwards.
    const std::string database = first->Database();
    ASSERT_EQ(first->Submit(ReadBytes(CommittedReplays / "autopilot-window.nrr"), Name).Status, 201);
    first.reset();
    RankingProcess second({}, database);
    const auto ranking = second.Get("/api/rankings/normal");
    ASSERT_EQ(ranking.Body["entries"].size(), 1u);
    EXPECT_EQ(ranking.Body["entries"][0]["name"], Name);
    // 200 and not 201: the new process recognises a run that its predecessor stored.
    EXPECT_EQ(second.Submit(ReadBytes(CommittedReplays / "autopilot-window.nrr"), Name).Status, 200);
    // SQLite may keep a write-ahead log and a shared-memory file beside the database. Removing a
    // file that does not exist is no error, so this also runs unchanged on PostgreSQL.
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + end);
}

TEST(RankingServer, AClientOverItsRateIsToldWhenToComeBack) {
    RankingProcess server({"--submits-per-minute", "1", "--submit-burst", "2"});
    const std::vector<uint8_t> junk = {'h', 'i'};
    // A refused upload uses up allowance as well: the burst of 2 is spent by two pieces of junk,
    // and at one a minute nothing has come back by the third.
    EXPECT_EQ(server.Submit(junk, Name).Status, 422);
    EXPECT_EQ(server.Submit(junk, Name).Status, 422);
    auto c = server.Client();
    // Posts through the plain HTTP client because the test needs the Retry-After header as well as
    // the status.
    const auto res = c.Post("/api/runs?name=%EF%BC%A1", AsBody(junk), "application/octet-stream");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 429);
    EXPECT_NE(res->body.find("too many requests"), std::string::npos);
    EXPECT_GE(std::stoi(res->get_header_value("Retry-After")), 1);
    EXPECT_EQ(server.Get("/api/rankings").Status, 200) << "reading has its own allowance";
}

// Behind a proxy the client is the address the proxy saw; without --behind-proxy a client cannot
// pick an address of its own to escape its limit.
TEST(RankingServer, TheClientBehindAProxyIsTheAddressTheProxyAdded) {
    // Gives 0 when no answer came at all, which matches none of the expected statuses.
    const auto statusFrom = [](const RankingProcess& server, const std::string& forwardedFor) {
        auto c = server.Client();
        const auto res = c.Post("/api/runs?name=%EF%BC%A1", {{"X-Forwarded-For", forwardedFor}}, "hi",
                                "application/octet-stream");
        return res ? res->status : 0;
    };
    RankingProcess proxied({"--behind-proxy", "--submits-per-minute", "1", "--submit-burst", "1"});
    EXPECT_EQ(statusFrom(proxied, "10.0.0.1"), 422);
    EXPECT_EQ(statusFrom(proxied, "10.0.0.1"), 429);
    EXPECT_EQ(statusFrom(proxied, "10.0.0.1, 10.0.0.2"), 422) << "the last entry is the one the proxy added";
    EXPECT_EQ(statusFrom(proxied, "10.0.0.9, 10.0.0.2"), 429) << "what the client put before it does not count";

    // Without the option the header is ignored. Both requests come from the same loopback address,
    // so the second is refused although it names another one.
    RankingProcess direct({"--submits-per-minute", "1", "--submit-burst", "1"});
    EXPECT_EQ(statusFrom(direct, "10.0.0.1"), 422);
    EXPECT_EQ(statusFrom(direct, "10.0.0.2"), 429);
}

TEST(RankingServer, TheOperatorListsAndRemovesRuns) {
    RankingProcess server;
    const std::vector<uint8_t> bytes = ReadBytes(CommittedReplays / "autopilot-window.nrr");
    const auto ranked = server.Submit(bytes, Name);
    ASSERT_EQ(ranked.Status, 201);
    const std::string hash = ranked.Body["hash"];
    const Ran list = server.Operate({"list", "normal"});
    EXPECT_EQ(list.Status, 0);
    EXPECT_NE(list.Out.find(hash), std::string::npos) << list.Out;
    EXPECT_NE(list.Out.find(Name), std::string::npos) << list.Out;

    // The exit status tells the outcomes apart: 0 for a run removed, 1 for a hash that is no
    // longer there, 2 for an argument that is not a hash.
    EXPECT_EQ(server.Operate({"remove", hash}).Status, 0);
    EXPECT_EQ(server.Operate({"remove", hash}).Status, 1) << "nothing left to remove";
    EXPECT_EQ(server.Operate({"remove", "../etc/passwd"}).Status, 2);
    EXPECT_TRUE(server.Get("/api/rankings/normal").Body["entries"].empty());
    EXPECT_EQ(server.Get("/replays/" + hash + ".nrr").Status, 404);
    // Removed, it may be sent again.
    EXPECT_EQ(server.Submit(bytes, Name).Status, 201);
}

TEST(RankingServer, ReadsCheckWhatTheyAreAskedFor) {
    RankingProcess server;
    // A level may be given by name or number, and top must lie from 1 to 100, so 0 and 101 are the
    // nearest wrong values; the longest number does not fit in 32 bits. A hash of the right form
    // that belongs to no run gives 404, not 400.
    for (const auto& [path, status] : std::vector<std::pair<std::string, int>>{
             {"/api/rankings/hard", 200}, {"/api/rankings/2", 200}, {"/api/rankings/insane", 404},
             {"/api/rankings?top=0", 400}, {"/api/rankings?top=101", 400}, {"/api/rankings?top=9999999999999", 400},
             {"/api/rankings?top=5", 200}, {"/replays/" + std::string(64, 'a') + ".nrr", 404},
             {"/replays/..%2f..%2fetc%2fpasswd", 404}, {"/api/runs/" + std::string(64, '0'), 404}}) {
        EXPECT_EQ(server.Get(path).Status, status) << path;
    }
}

TEST(RankingServer, ThePageShowsTheThreeRankingsWithTheirReplaysLinked) {
    RankingProcess server;
    // The full-width ampersand is not the HTML one, so the name must appear on the page as it was
    // sent.
    const auto ranked = server.Submit(ReadBytes(CommittedReplays / "scripted-hard-ending.nrr"), "Ｒ＆Ｄ");
    ASSERT_EQ(ranked.Status, 201);
    auto c = server.Client();
    const auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // With a single hard run, the other two tables are empty, which is where "No run ranked yet"
    // has to come from.
    for (const char* part : {"NORMAL RANKING", "HARD RANKING", "EXPERT RANKING", "Ｒ＆Ｄ", "ALL", "No run ranked yet"}) {
        EXPECT_NE(page->body.find(part), std::string::npos) << part;
    }
    EXPECT_NE(page->body.find("href=\"/replays/" + ranked.Body["hash"].get<std::string>() + ".nrr\""), std::string::npos);
}

// The game's own --submit against a real server: 0 ranked (again 0, already ranked), 1 refused
// with nothing sent, 2 when no server answers.
TEST(RankingServer, TheGameSubmitsARunAndIsToldWhatTheServerVerified) {
    if (!NOVA_GAME_CAN_SUBMIT) GTEST_SKIP() << "the game was built without libcurl";
    std::optional<RankingProcess> server(std::in_place);
    // Kept as a string of its own, because the last submit needs the address after the server is
    // gone.
    const std::string url = "http://127.0.0.1:" + std::to_string(server->Port());
    const std::string file = (CommittedReplays / "scripted-hard-ending.nrr").string();
    const auto submit = [&](const std::string& replay, const std::string& name) {
        return RunProgram({NOVA_GAME_PROGRAM, "--submit", replay, "--name", name, "--server", url});
    };
    const Ran ranked = submit(file, "pilot");
    EXPECT_EQ(ranked.Status, 0);
    // The literal numbers belong to this committed replay and must change with it; the worker test
    // expects the same 13828 frames.
    EXPECT_NE(ranked.Out.find("ranked: HARD place 1, stage ALL, score 23000, verified by playing 13828 frames"),
              std::string::npos)
        << ranked.Out;
    const Ran again = submit(file, "pilot");
    EXPECT_EQ(again.Status, 0);
    EXPECT_NE(again.Out.find("already ranked"), std::string::npos) << again.Out;
    // The game turned the typed "pilot" into full-width capitals before sending it, as the grid
    // demands.
    EXPECT_EQ(server->Get("/api/rankings/hard").Body["entries"][0]["name"], "ＰＩＬＯＴ");

    EXPECT_EQ(submit(file, "pilot~").Status, 1);
    const auto junk = server->Folder() / "junk.nrr";
    ASSERT_NE(SaveFile(junk, {'x'}), SaveOutcome::Skipped);
    EXPECT_EQ(submit(junk.string(), "a").Status, 1);
    // Still the one run from the start: neither the bad name nor the junk file added an entry.
    EXPECT_EQ(server->Get("/api/rankings/hard").Body["entries"].size(), 1u);

    server.reset();  // nobody listens on its port now
    EXPECT_EQ(submit(file, "a").Status, 2);
}

}  // namespace
}  // namespace nova::testing
