#pragma once
// The ranking as a web page: the three levels side by side, each row linked to its replay.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ranking_store.h"
#include "run_identity.h"

namespace nova::ranking {

std::string HtmlEscaped(std::string_view text);

// `watchable`: the browser version is served at /play/, so each row opens its replay there.
std::string RankingPage(const std::array<std::vector<RankedRun>, LevelCount>& levels, bool watchable);

}  // namespace nova::ranking
