// Helpers for tables of cases whose rows carry a `name`.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kova::test {

// Names the cases of a table after their `name` member.
struct CaseName {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& p) const {
        return p.param.name;
    }
};

// Table cases print as their names (found where a test file says `using kova::test::PrintTo`).
template <typename Case>
    requires requires(const Case& c) { std::string(c.name); }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace kova::test
