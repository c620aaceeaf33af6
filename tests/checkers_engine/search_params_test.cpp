#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "checkers_engine/search_params.h"

namespace {
class SearchParamsTest : public ::testing::Test {
protected:
    void SetUp() override { saved = searchParams; }
    void TearDown() override
    {
        searchParams = saved;
        refreshReductionTable();
    }

    SearchParams saved;
};

constexpr int paramCount = 45;

int paramAt(const SearchParams& params, int index)
{
    int values[paramCount];
    static_assert(sizeof values == sizeof params);
    std::memcpy(values, &params, sizeof values);
    return values[index];
}
} // namespace

TEST_F(SearchParamsTest, EveryNameSetsItsOwnParameter)
{
    const char* const names[paramCount] = {
        "lmr",       "threat",   "single",    "fulltime",  "rfp",      "razor",    "lmp",     "lmrdiv",  "asp",
        "bucket",    "counter",  "histred",   "probcut",   "threatcap", "pcdepth", "pcred",   "lmrmove", "qs",
        "qsdelta",   "qstable",  "crownext",  "crownlimit", "capcount", "caplimit", "prefetch", "evalcache", "tmeasy",
        "tmstable",  "tmdrop",   "tmhard",    "iir",       "improving", "conthist", "capext",  "corr",    "sing",
        "multicut",  "cutred",   "corrside",  "singdepth", "singslack", "singpct", "corrrate", "corrdepth", "corrclamp",
    };
    int offByDefault = 0;
    for (int i = 0; i < paramCount; ++i) offByDefault += paramAt(SearchParams{}, i) == 0;
    EXPECT_EQ(offByDefault, 17);

    for (int i = 0; i < paramCount; ++i) {
        const SearchParams before = searchParams;
        ASSERT_TRUE(setSearchParam(names[i], 1000 + i)) << names[i];
        for (int j = 0; j < paramCount; ++j) {
            EXPECT_EQ(paramAt(searchParams, j), j == i ? 1000 + i : paramAt(before, j)) << names[i];
        }
    }
    EXPECT_EQ(searchParams.qs, 1000 + 17);
}

TEST_F(SearchParamsTest, UnknownNamesChangeNothing)
{
    const SearchParams before = searchParams;
    for (const char* name : {"", "LMR", "lmr ", "nosuch", "kp1"}) EXPECT_FALSE(setSearchParam(name, 5)) << name;
    EXPECT_EQ(std::memcmp(&before, &searchParams, sizeof before), 0);
}

TEST_F(SearchParamsTest, ReductionTable)
{
    ASSERT_EQ(searchParams.lmrdiv, 160);
    refreshReductionTable();
    EXPECT_EQ(reductionTable[3][3], 1);
    EXPECT_EQ(reductionTable[8][8], 3);
    EXPECT_EQ(reductionTable[20][20], 6);
    EXPECT_EQ(reductionTable[63][63], 11);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(reductionTable[0][i], 0);
        EXPECT_EQ(reductionTable[i][0], 0);
        EXPECT_EQ(reductionTable[1][i], 0); // ln 1 = 0
    }

    // Halving the divisor doubles the unrounded values, from the next rebuild on.
    ASSERT_TRUE(setSearchParam("lmrdiv", 80));
    EXPECT_EQ(reductionTable[63][63], 11);
    refreshReductionTable();
    EXPECT_EQ(reductionTable[3][3], 2);   // 2 x 0.754 + 0.5
    EXPECT_EQ(reductionTable[63][63], 21); // 2 x 10.73 + 0.5

    // Divisors that would divide by zero, extend or overflow a byte.
    for (int divisor : {0, -160, 1}) {
        ASSERT_TRUE(setSearchParam("lmrdiv", divisor));
        refreshReductionTable();
        for (int d = 0; d < 64; ++d) {
            for (int m = 0; m < 64; ++m) {
                ASSERT_GE(reductionTable[d][m], 0) << divisor;
                if (divisor <= 0) {
                    ASSERT_EQ(reductionTable[d][m], 0) << divisor;
                }
            }
        }
    }
    EXPECT_EQ(reductionTable[63][63], 127);
}
