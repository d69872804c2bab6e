#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vermo::testing {

// Names a parameterised case after its table row, e.g. "move into the tail's cell ends the game"
// becomes move_into_the_tail_s_cell_ends_the_game.
template <class Row> std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace vermo::testing
