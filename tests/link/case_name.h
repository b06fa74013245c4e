// Names each case of a parameterised test after its `name` field, so a failure says which row.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace linktest {

struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& row) const {
    return row.param.name;
  }
};

}  // namespace linktest
