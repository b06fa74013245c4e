// Opening the board's port: the path given or the one discovery finds, and the two failures the
// user is told about.
#include "link/board_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "link/case_name.h"
#include "link/pseudo_terminal.h"
#include "link/running_app.h"
#include "link/temp_folder.h"
#include "platform/window/message_box.h"

namespace {

namespace fs = std::filesystem;
using boardlink::BoardLink;
using boardlink::BoardLinkSettings;
using linktest::PseudoTerminal;
using linktest::RunningApp;
using linktest::TempFolder;

// A discovery tree with no serial card in it.
serial::DiscoveryRoots EmptyMachine(const TempFolder& folder) {
  fs::create_directories(folder.Path() / "dev");
  fs::create_directories(folder.Path() / "sys" / "class" / "tty");
  return {folder.Path() / "dev", folder.Path() / "sys"};
}

// The link's failures shown as the program shows them.
window::MessageBoxReport g_messageBoxes;

BoardLinkSettings Settings(std::string portPath, serial::DiscoveryRoots roots = {}) {
  return BoardLinkSettings{std::move(portPath), std::move(roots), 0, &g_messageBoxes};
}

TEST(BoardLink, OpensThePortGivenWithoutLookingForOne) {
  PseudoTerminal board;
  TempFolder folder;
  // Discovery here would give a port that does not exist.
  BoardLink link(Settings(board.SlavePath(), EmptyMachine(folder)));
  EXPECT_TRUE(link.IsPortOpen());
  EXPECT_EQ(link.PortPath(), board.SlavePath());
}

TEST(BoardLink, WithoutAPortFallsBackToTheDefaultPort) {
  PseudoTerminal board;
  TempFolder folder;
  const serial::DiscoveryRoots roots = EmptyMachine(folder);
  fs::create_symlink(board.SlavePath(), roots.dev / serial::DEFAULT_PORT_NAME);

  BoardLink link(Settings("", roots));
  EXPECT_TRUE(link.IsPortOpen());
  EXPECT_EQ(link.PortPath(), (roots.dev / serial::DEFAULT_PORT_NAME).string());
}

TEST(BoardLink, DiscardsWhatWaitedBeforeItOpened) {
  PseudoTerminal board;
  board.Write({0x11, 0x12, 0x01});
  BoardLink link(Settings(board.SlavePath()));
  ASSERT_TRUE(link.IsPortOpen());
  std::uint8_t byte = 0;
  EXPECT_EQ(link.Read(&byte, 1), 0);  // a time-out: nothing stale was left to read
  board.Write({0x42});
  EXPECT_EQ(link.Read(&byte, 1), 1);
  EXPECT_EQ(byte, 0x42);
}

// The caller of Transmit was told its message was queued; one the line then loses is counted.
TEST(BoardLink, CountsEveryMessageItsPortFailsToWrite) {
  PseudoTerminal board;
  BoardLink link(Settings(board.SlavePath()));
  ASSERT_TRUE(link.IsPortOpen());
  const std::uint8_t message[] = {0x11, 0x12, 0x03, 0x06, 0x11, 0x13};

  ASSERT_TRUE(link.Transmit(message, sizeof message));
  EXPECT_EQ(link.WritePending(), 1u);
  EXPECT_EQ(board.Read(sizeof message), linktest::Bytes(std::begin(message), std::end(message)));
  EXPECT_EQ(link.PortWriteFailures(), 0u) << "a write that went out is no failure";

  board.HangUp();
  ASSERT_TRUE(link.Transmit(message, sizeof message));
  ASSERT_TRUE(link.Transmit(message, sizeof message));
  EXPECT_EQ(link.WritePending(), 2u);
  EXPECT_EQ(link.PortWriteFailures(), 2u);
  EXPECT_EQ(link.DroppedMessages(), 0u) << "the queue took both";
  EXPECT_EQ(link.PendingMessages(), 0u);
}

// Counts what the link would have told the user.
struct CountingReport : sys::FailureReport {
  void Report(const std::string&, const std::string&) override { ++count; }
  int count = 0;
};

// After the board went, the same path is opened again: quietly, prepared as at the first open,
// and never onto a pseudo-terminal number that may by now be another program's terminal.
TEST(BoardLink, ReopensTheSamePathOnlyOntoADeviceWorthTrying) {
  TempFolder folder;
  const fs::path path = folder.Path() / "board";
  PseudoTerminal first;
  linktest::PointLink(path, first.SlavePath());
  CountingReport report;
  BoardLink link(BoardLinkSettings{path.string(), {}, 0, &report});
  ASSERT_TRUE(link.IsPortOpen());

  link.ClosePort();
  EXPECT_FALSE(link.IsPortOpen());
  EXPECT_FALSE(link.ReopenBoardPort()) << "a link left as it was, to a pseudo-terminal, leads to no board";
  // Made anew, as a virtual board started again makes it: its pseudo-terminal may well have the
  // number the last one had.
  linktest::PointLink(path, first.SlavePath());
  EXPECT_TRUE(link.ReopenBoardPort());
  link.ClosePort();

  fs::remove(path);
  EXPECT_FALSE(link.ReopenBoardPort()) << "nothing is there";

  PseudoTerminal second;
  second.Write({0x11, 0x12, 0x01});  // said before the port opened: nobody's message
  linktest::PointLink(path, second.SlavePath());
  ASSERT_TRUE(link.ReopenBoardPort());
  EXPECT_TRUE(link.IsPortOpen());
  EXPECT_EQ(link.PortPath(), path.string());
  std::uint8_t byte = 0;
  EXPECT_EQ(link.Read(&byte, 1), 0) << "the port was not purged";
  second.Write({0x42});
  EXPECT_EQ(link.Read(&byte, 1), 1);
  EXPECT_EQ(byte, 0x42);
  EXPECT_EQ(report.count, 0) << "a try that fails is not the user's to answer";
}

TEST(BoardLink, PseudoTerminalNamedByItselfIsNotOpenedAgain) {
  PseudoTerminal board;
  BoardLink link(Settings(board.SlavePath()));
  ASSERT_TRUE(link.IsPortOpen());
  link.ClosePort();
  EXPECT_FALSE(link.ReopenBoardPort()) << "its number may be another program's terminal by now";
  EXPECT_FALSE(link.IsPortOpen());
}

TEST(BoardLink, MessagesForABoardThatIsGoneAreDroppedAndCounted) {
  PseudoTerminal board;
  BoardLink link(Settings(board.SlavePath()));
  const std::uint8_t message[] = {0x11, 0x12, 0x03, 0x06, 0x11, 0x13};
  ASSERT_TRUE(link.Transmit(message, sizeof message));
  EXPECT_EQ(link.DiscardPending(), 1u) << "an open port does not matter: the board went";
  link.ClosePort();
  ASSERT_TRUE(link.Transmit(message, sizeof message));
  EXPECT_EQ(link.WritePending(), 1u);
  EXPECT_EQ(link.PortWriteFailures(), 2u);
  EXPECT_EQ(link.PendingMessages(), 0u);
  EXPECT_FALSE(link.TxEvent().IsSet());
  EXPECT_EQ(board.ReadAvailable(), linktest::Bytes{});
}

struct FailureCase {
  const char* name;
  std::string (*makePath)(const TempFolder&);
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ShowsWhyThereIsNoBoard : public testing::TestWithParam<FailureCase> {};

TEST_P(ShowsWhyThereIsNoBoard, ExactlyOneMessageAndThePortStaysClosed) {
  const FailureCase& c = GetParam();
  TempFolder folder;
  const std::string path = c.makePath(folder);
  // Declared before the App, so that a failed check below ends the App first, which releases a
  // box still waiting for its answer instead of leaving this test hanging.
  std::future<std::unique_ptr<BoardLink>> made;
  RunningApp app;

  // The box blocks the thread that shows it, as it blocks start-up; answer it from here.
  made = std::async(std::launch::async, [&] { return std::make_unique<BoardLink>(Settings(path)); });
  const std::vector<window::MessageBoxInfo> boxes = app.WaitForBoxes(1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, c.message);
  EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(app.Answer("OK"), "");

  const std::unique_ptr<BoardLink> link = made.get();
  EXPECT_FALSE(link->IsPortOpen());
  EXPECT_TRUE(app.OpenBoxes().empty());
  // A link without a port still takes messages; the receive loop drops them.
  const std::uint8_t message[] = {0x11, 0x12, 0x01, 0x11, 0x13};
  EXPECT_TRUE(link->Transmit(message, sizeof message));
}

INSTANTIATE_TEST_SUITE_P(
    BoardLink, ShowsWhyThereIsNoBoard,
    testing::Values(FailureCase{"NoSuchDevice",
                                [](const TempFolder& f) { return (f.Path() / "ttyS0").string(); },
                                "Cannot Open Connection To Board."},
                    FailureCase{"RegularFileTakesNoLineSettings",
                                [](const TempFolder& f) {
                                  const fs::path file = f.Path() / "not-a-tty";
                                  std::ofstream(file) << "x";
                                  return file.string();
                                },
                                "Could not SetCommState"},
                    FailureCase{"NullDeviceTakesNoLineSettings",
                                [](const TempFolder&) { return std::string("/dev/null"); },
                                "Could not SetCommState"}),
    linktest::CaseName());

}  // namespace
