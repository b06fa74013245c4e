// The authorized and unauthorized lists as the receiver state offers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/receiver_state.h"
#include "model_fixture.h"

namespace {

using modeltest::ModelTest;

// Copies the entries into strings while the guard holds the table's lock, so that callers can
// compare them after it is released.
std::vector<std::string> Entries(const model::ReceiverState& state) {
  model::TableGuard guard(state.Table());
  const model::MacList& list = state.AuthList(guard);
  return {list.entries, list.entries + list.count};
}

using AuthorizationList = ModelTest;

TEST_F(AuthorizationList, StartsEmptyWithBothChangedFlagsSet) {
  // The lists are reached with a guard as argument, so the lock is held while their fields are
  // read.
  model::TableGuard guard(table);
  EXPECT_EQ(state->AuthList(guard).count, 0u);
  EXPECT_EQ(state->UnauthList(guard).count, 0u);
  EXPECT_EQ(state->AuthList(guard).changed, 1);
  EXPECT_EQ(state->UnauthList(guard).changed, 1);
}

TEST_F(AuthorizationList, MatchesTheFirstTwelveCharactersCaseSensitively) {
  state->AddAuthorized("02A0B1C2D3E4");
  EXPECT_TRUE(state->IsAuthorized("02A0B1C2D3E4"));
  EXPECT_FALSE(state->IsUnauthorized("02A0B1C2D3E4"));
  state->ClearAuthorized();
  // The same address in lower case is stored as given, so the upper-case lookup misses it.
  state->AddAuthorized("02a0b1c2d3e4");
  EXPECT_FALSE(state->IsAuthorized("02A0B1C2D3E4"));
}

TEST_F(AuthorizationList, KeepsTwelveCharactersOfALongerText) {
  state->AddUnauthorized("02A0B1C2D3E4FFFF");
  model::TableGuard guard(table);
  EXPECT_STREQ(state->UnauthList(guard).entries[0], "02A0B1C2D3E4");
}

TEST_F(AuthorizationList, HoldsAtMost999AndAFullListStaysUnchanged) {
  // The texts run from 100000 to 100998, so the 999 entries are all different.
  for (int i = 0; i < 999; ++i) EXPECT_EQ(state->AddAuthorized(std::to_string(100000 + i).c_str()), 0);
  {
    model::TableGuard guard(table);
    state->AuthList(guard).changed = 0;  // as after the security screen showed it
  }
  // With the flag at 0, it would show if the refused add marked the list as changed.
  EXPECT_EQ(state->AddAuthorized("LAST"), -1);
  model::TableGuard guard(table);
  EXPECT_EQ(state->AuthList(guard).count, 999u);
  EXPECT_EQ(state->AuthList(guard).changed, 0);
  EXPECT_FALSE(state->IsAuthorized("LAST"));
}

TEST_F(AuthorizationList, RemoveMovesLaterEntriesDownAndIgnoresAnIndexPastTheEnd) {
  for (const char* text : {"first", "second", "third"}) state->AddAuthorized(text);
  EXPECT_EQ(state->RemoveAuthorized(0), 0);
  EXPECT_EQ(Entries(*state), (std::vector<std::string>{"second", "third"}));
  // Two entries are left, at indexes 0 and 1, so index 2 is the first past the end although it was
  // valid before the removal.
  EXPECT_EQ(state->RemoveAuthorized(2), -1);
  EXPECT_EQ(Entries(*state), (std::vector<std::string>{"second", "third"}));
}

TEST_F(AuthorizationList, RemovePastTheCountOfThreeDoesNothing) {
  for (const char* text : {"first", "second", "third"}) state->AddAuthorized(text);
  {
    model::TableGuard guard(table);
    // The flag starts set, so it is reset here; otherwise the check at the end could not tell
    // whether the refused removal set it.
    state->AuthList(guard).changed = 0;
  }
  EXPECT_EQ(state->RemoveAuthorized(3), -1);
  EXPECT_EQ(Entries(*state), (std::vector<std::string>{"first", "second", "third"}));
  model::TableGuard guard(table);
  EXPECT_EQ(state->AuthList(guard).changed, 0);
}

TEST_F(AuthorizationList, ClearEmptiesOnlyItsOwnListAndMarksIt) {
  state->AddAuthorized("AAAAAAAAAAAA");
  state->AddUnauthorized("BBBBBBBBBBBB");
  {
    model::TableGuard guard(table);
    // Reset so that the 1 found at the end can come from ClearUnauthorized alone.
    state->UnauthList(guard).changed = 0;
  }
  state->ClearUnauthorized();
  EXPECT_TRUE(state->IsAuthorized("AAAAAAAAAAAA"));
  EXPECT_FALSE(state->IsUnauthorized("BBBBBBBBBBBB"));
  model::TableGuard guard(table);
  EXPECT_EQ(state->UnauthList(guard).changed, 1);
}

}  // namespace
