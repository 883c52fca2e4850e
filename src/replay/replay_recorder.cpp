/*
 * Turns a running game into a replay file. OnStart copies the state the game starts from and sets
 * recording_; until then the other hooks do nothing. Each pass then adds its buttons to a
 * run-length list, and commands are stored with the number of passes polled so far. The hand-over,
 * or the destructor for an unfinished game, goes through Finish, which encodes on the game's
 * thread and leaves the disk to writer_. That thread sets lastWritten_, so it must be joined
 * before the field is touched elsewhere.
 */
#include "replay/replay_recorder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace nova {

namespace {

// Indexed by Difficulty, 0 to 2. IsGameReplayName spells the same words out, so a change here
// without one there would exempt new files from pruning.
constexpr std::array<const char*, 3> DifficultyWords = {"normal", "hard", "expert"};

int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The calendar date of a day count since 1970-01-01 (proleptic Gregorian).
void CivilDate(int64_t days, int& year, int& month, int& day) {
    // Counts from 1 March of year 0, so a leap day is the last day of its year. Day 0 becomes
    // 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, which gives 1 January 1970.
    days += 719468;
    // 400 years have 146097 days. The shift rounds negative counts down, where plain division
    // would round towards zero and make doe negative.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the year that began the March before, hence the added 1.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Only the game's own replays count towards the newest `keep` and are removed: never a file
// the player named or brought, never a link, never the replay just written.
void RemoveOldest(const std::filesystem::path& folder, int keep, const std::filesystem::path& justWritten) {
    std::error_code ec;
    std::vector<std::filesystem::path> names;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        // symlink_status looks at the entry itself, so a link to a regular file does not count as
        // one.
        if (it->symlink_status(kindError).type() == std::filesystem::file_type::regular &&
            IsGameReplayName(it->path().filename().string()))
            names.push_back(it->path());
    }
    if (static_cast<int>(names.size()) <= keep) return;
    std::sort(names.begin(), names.end());  // the names start with the date
    // With 52 names and keep 50, indexes 0 and 1 go. Adding keep to i, not subtracting it from the
    // size, keeps the unsigned arithmetic from wrapping.
    for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < names.size(); ++i) {
        if (names[i] != justWritten) std::filesystem::remove(names[i], ec);
    }
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Splits the name at its dashes and tests each part. It must stay in step with ReplayFileName: a
// file whose name fails here is never pruned.
bool IsGameReplayName(const std::string& name) {
    // date-time-level-sSTAGE-SCORE[-N].nrr
    const std::string_view ext = ReplayExtension;
    if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
    std::vector<std::string_view> parts;
    std::string_view rest(name.data(), name.size() - ext.size());
    for (std::size_t dash; (dash = rest.find('-')) != std::string_view::npos; rest.remove_prefix(dash + 1))
        parts.push_back(rest.substr(0, dash));
    parts.push_back(rest);
    if (parts.size() != 5 && parts.size() != 6) return false;
    const bool level = parts[2] == "normal" || parts[2] == "hard" || parts[2] == "expert" || parts[2] == "unknown";
    return parts[0].size() == 8 && AllDigits(parts[0]) && parts[1].size() == 6 && AllDigits(parts[1]) && level &&
           parts[3].size() >= 2 && parts[3][0] == 's' && AllDigits(parts[3].substr(1)) && parts[4].size() == 5 &&
           AllDigits(parts[4]) && (parts.size() == 5 || AllDigits(parts[5]));
}

int RemoveStaleReplayTemporaries(const std::filesystem::path& folder) {
    return RemoveStaleTemporaryFiles(folder, IsGameReplayName);
}

std::filesystem::path ReplayFolder(Platform& platform) { return platform.DataFolder() / "replays"; }

std::string ReplayFileName(const ReplayData& replay) {
    const int64_t t = replay.RecordedAt;
    // Rounds down, so times before 1970 work too: t = -1 gives day -1 and second 86399, which is
    // 23:59:59.
    const int64_t days = (t >= 0 ? t : t - 86399) / 86400;
    const int64_t secs = t - days * 86400;
    int year = 0, month = 0, day = 0;
    CivilDate(days, year, month, day);
    const int d = replay.Start.Difficulty;
    char name[96];
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%s-s%d-%05d%s", year, month, day,
                  static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60),
                  d >= 0 && d <= 2 ? DifficultyWords[static_cast<std::size_t>(d)] : "unknown", replay.Stage,
                  replay.Score, ReplayExtension);
    return name;
}

std::filesystem::path StoreReplay(const std::filesystem::path& folder, const std::string& name,
                                  const std::vector<uint8_t>& bytes, int keep) {
    std::error_code ec;
    std::filesystem::path target = folder / name;
    // Two games ending within one second with the same result get -2, -3, ... A name that is
    // taken by anything at all, a link too, is passed over.
    const std::string stem = std::filesystem::path(name).stem().string();
    // A status that cannot be read is not not_found either, so such a name counts as taken.
    auto taken = [&ec](const std::filesystem::path& p) { return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found; };
    int n = 2;
    // If the plain name is taken, -2 is tried with n already at 3. Reaching 1000 means giving up.
    for (; taken(target) && n < 1000; ++n) target = folder / (stem + "-" + std::to_string(n) + ReplayExtension);
    if (n == 1000) return {};
    SaveOptions options;
    options.LinkTargetIsOurs = [](const std::vector<uint8_t>&) { return false; };  // a new file, never through a link
    // A skipped save returns before the pruning, so a failed write costs no older replay.
    if (SaveFile(target, bytes, options) == SaveOutcome::Skipped) return {};
    RemoveOldest(folder, keep, target);
    return target;
}

ReplayRecorder::ReplayRecorder(Game& g, std::filesystem::path folder)
    : Now(SystemSeconds), game_(g), folder_(std::move(folder)) {
    game_.Replay = this;
    RemoveStaleReplayTemporaries(folder_);  // what a kill during a replay's writing left
}

ReplayRecorder::~ReplayRecorder() {
    // Finish may start a new thread, so the join has to follow it. The thread uses this object,
    // and destroying a joinable std::thread ends the program.
    if (recording_) Finish(game_, ReplayEnd::Quit);
    WaitForWrites();
    if (game_.Replay == this) game_.Replay = nullptr;
}

void ReplayRecorder::WaitForWrites() {
    if (writer_.joinable()) writer_.join();
}

void ReplayRecorder::OnStart(Game& g) {
    // Starting afresh also drops a recording still under way. FirstKeyPrev is filled in by the
    // first OnPoll.
    replay_ = ReplayData{};
    replay_.GameVersion = ReplayGameVersion;
    StartState& s = replay_.Start;
    s.Seed = g.Seed;
    s.RandomState = g.Random.State();
    s.Difficulty = g.Difficulty;
    s.ChargeFrames = g.ChargeFrames;
    s.FrameWait = g.FrameWait;
    s.ShotCooldown = g.ShotCooldown;
    s.FrameTick = g.FrameTick;
    s.FunctionCommand = static_cast<int16_t>(g.FunctionCommand());
    std::copy_n(g.Stars.begin(), StarCount, s.Stars.begin());
    recording_ = true;
}

void ReplayRecorder::OnPoll(Game& g) {
    if (!recording_) return;
    // Playback puts this back into KeyPrev before its own first pass.
    if (replay_.Frames == 0) replay_.Start.FirstKeyPrev = ButtonBits(g.KeyPrev);
    const uint8_t bits = ButtonBits(g.KeyNow);
    // Equal neighbours share a run: buttons 1, 1, 0 give the runs {1, 2} and {0, 1}, with Frames
    // at 3.
    if (!replay_.Runs.empty() && replay_.Runs.back().Buttons == bits)
        ++replay_.Runs.back().Frames;
    else
        replay_.Runs.push_back({bits, 1});
    ++replay_.Frames;
    // A game left paused for longer than a replay can hold is no longer recorded.
    if (replay_.Frames >= MaxReplayFrames) recording_ = false;
}

void ReplayRecorder::AddEvent(ReplayEventKind kind, int16_t value) {
    // An event stored after 120 polls carries 120, and playback delivers it once it has made 120
    // polls, ahead of the next one.
    replay_.Events.push_back({replay_.Frames, kind, value});
}

void ReplayRecorder::OnFunctionKey(Game& g, int32_t before) {
    if (recording_ && g.FunctionCommand() != before)
        AddEvent(ReplayEventKind::FunctionCommand, static_cast<int16_t>(g.FunctionCommand()));
}

void ReplayRecorder::OnMenuChosen(Game& /*g*/, MenuItem item) {
    if (recording_ && item == MenuItem::RSET) AddEvent(ReplayEventKind::Reset, 0);
}

void ReplayRecorder::OnMenuCarriedOut(Game& g, MenuItem item) {
    // Recorded after the command was carried out, because only then does ChargeFrames hold the new
    // value.
    if (recording_ && item == MenuItem::OPMCH) AddEvent(ReplayEventKind::ChargeFrames, g.ChargeFrames);
}

void ReplayRecorder::OnHandOver(Game& g, ReplayHandOver how) {
    if (recording_) Finish(g, how == ReplayHandOver::Ranking ? ReplayEnd::Ranking : ReplayEnd::Title);
}

void ReplayRecorder::Finish(Game& g, ReplayEnd end) {
    // Cleared first, so the destructor does not write the same game again.
    recording_ = false;
    replay_.End = end;
    replay_.Score = g.Score;
    replay_.Stage = g.Stage;
    replay_.RecordedAt = Now ? Now() : 0;
    std::vector<uint8_t> bytes = EncodeReplay(replay_);
    std::string name = ReplayFileName(replay_);
    // The previous thread may still be setting lastWritten_, and assigning to a joinable
    // std::thread would end the program.
    WaitForWrites();
    lastWritten_.clear();
    // The thread owns its bytes and name, so the next OnStart may reset replay_ while the file is
    // being written.
    writer_ = std::thread([this, bytes = std::move(bytes), name = std::move(name)] {
        lastWritten_ = StoreReplay(folder_, name, bytes, KeptReplays);
    });
}

}  // namespace nova
