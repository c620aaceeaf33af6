#include "checkers_engine/search_params.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "checkers_engine/trans_table.h"

SearchParams searchParams;
std::int8_t reductionTable[64][64];

namespace {
struct SearchParamName {
    const char* name;
    int SearchParams::*value;
};

const SearchParamName searchParamNames[] = {
    {"lmr", &SearchParams::lmr},
    {"threat", &SearchParams::threat},
    {"single", &SearchParams::single},
    {"fulltime", &SearchParams::fulltime},
    {"rfp", &SearchParams::rfp},
    {"razor", &SearchParams::razor},
    {"lmp", &SearchParams::lmp},
    {"lmrdiv", &SearchParams::lmrdiv},
    {"asp", &SearchParams::asp},
    {"bucket", &SearchParams::bucket},
    {"counter", &SearchParams::counter},
    {"histred", &SearchParams::histred},
    {"probcut", &SearchParams::probcut},
    {"threatcap", &SearchParams::threatcap},
    {"pcdepth", &SearchParams::pcdepth},
    {"pcred", &SearchParams::pcred},
    {"lmrmove", &SearchParams::lmrmove},
    {"qs", &SearchParams::qs},
    {"qsdelta", &SearchParams::qsdelta},
    {"qstable", &SearchParams::qstable},
    {"crownext", &SearchParams::crownext},
    {"crownlimit", &SearchParams::crownlimit},
    {"capcount", &SearchParams::capcount},
    {"caplimit", &SearchParams::caplimit},
    {"prefetch", &SearchParams::prefetch},
    {"evalcache", &SearchParams::evalcache},
    {"tmeasy", &SearchParams::tmeasy},
    {"tmstable", &SearchParams::tmstable},
    {"tmdrop", &SearchParams::tmdrop},
    {"tmhard", &SearchParams::tmhard},
    {"iir", &SearchParams::iir},
    {"improving", &SearchParams::improving},
    {"conthist", &SearchParams::conthist},
    {"capext", &SearchParams::capext},
    {"corr", &SearchParams::corr},
    {"sing", &SearchParams::sing},
    {"multicut", &SearchParams::multicut},
    {"cutred", &SearchParams::cutred},
    {"corrside", &SearchParams::corrside},
    {"singdepth", &SearchParams::singdepth},
    {"singslack", &SearchParams::singslack},
    {"singpct", &SearchParams::singpct},
    {"corrrate", &SearchParams::corrrate},
    {"corrdepth", &SearchParams::corrdepth},
    {"corrclamp", &SearchParams::corrclamp},
};

std::optional<int> reductionTableDivisor; // lmrdiv of the current table; none before the first build
} // namespace

bool setSearchParam(std::string_view name, int value)
{
    for (const SearchParamName& entry : searchParamNames) {
        if (name == entry.name) {
            searchParams.*entry.value = value;
            if (entry.value == &SearchParams::evalcache) resizeEvalCache();
            return true;
        }
    }
    return false;
}

void refreshReductionTable()
{
    const int divisor = searchParams.lmrdiv;
    if (reductionTableDivisor == divisor) return;
    for (int depth = 0; depth < 64; ++depth) {
        for (int index = 0; index < 64; ++index) {
            double reduction = 0;
            // A divisor of 0 or below would divide by zero or turn reductions into extensions: no reductions.
            if (depth > 0 && index > 0 && divisor > 0) {
                reduction = std::log(depth) * std::log(index) * 100.0 / divisor + 0.5;
            }
            // Small divisors overflow a signed byte; no real depth needs more than 127 anyway.
            reductionTable[depth][index] = static_cast<std::int8_t>(std::clamp(reduction, 0.0, 127.0));
        }
    }
    reductionTableDivisor = divisor;
}
