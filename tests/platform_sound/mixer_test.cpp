// The mixer driven by hand, as a backend's thread drives it: what each Render returns, and when
// blocks are reported done.
#include "platform/sound/mixer.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using sound::Mixer;
using Samples = std::vector<std::int16_t>;

Samples Ramp(std::size_t count, std::int16_t first, std::int16_t step = 1) {
  Samples out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(first + static_cast<int>(i) * step);
  return out;
}

// Renders everything there is, as a backend would, keeping the output and delivering notices.
class MixerTest : public ::testing::Test {
 protected:
  Samples RenderAll(std::size_t chunk = Mixer::MAX_RENDER_FRAMES) {
    Samples all;
    for (;;) {
      Samples buffer(chunk);
      const Mixer::Rendered rendered = mixer_.Render(buffer);
      if (rendered.Silent()) return all;
      all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(rendered.frames));
      mixer_.Deliver(rendered.finished);
    }
  }

  // A header written to the stream, as WaveOut::Write leaves it.
  void QueueBlock(sound::OutputStream& stream, sound::WaveHeader& header, Samples samples) {
    header.flags = sound::WHDR_PREPARED | sound::WHDR_INQUEUE;
    mixer_.Queue(stream, header, std::move(samples));
  }

  static bool Done(const sound::WaveHeader& header) { return header.flags.load() & sound::WHDR_DONE; }

  Mixer mixer_;
};

TEST_F(MixerTest, IsSilentWithNothingToPlay) {
  Samples buffer(16, 99);
  EXPECT_FALSE(mixer_.HasWork());
  EXPECT_TRUE(mixer_.Render(buffer).Silent());
  EXPECT_EQ(buffer[0], 99);  // nothing written
}

TEST_F(MixerTest, PlaysAVoiceToItsEnd) {
  mixer_.PlayVoice(Ramp(600, 1));
  EXPECT_TRUE(mixer_.HasWork());
  EXPECT_EQ(RenderAll(), Ramp(600, 1));
  EXPECT_FALSE(mixer_.HasWork());
}

TEST_F(MixerTest, ANewVoiceCutsOffTheOnePlaying) {
  mixer_.PlayVoice(Ramp(600, 1));
  Samples first(100);
  ASSERT_EQ(mixer_.Render(first).frames, 100u);
  mixer_.PlayVoice(Ramp(50, 1000));
  EXPECT_EQ(RenderAll(), Ramp(50, 1000));
  EXPECT_EQ(first, Ramp(100, 1));
  // An empty sound only stops the one playing.
  mixer_.PlayVoice(Ramp(600, 1));
  mixer_.PlayVoice({});
  EXPECT_FALSE(mixer_.HasWork());
}

TEST_F(MixerTest, ABlockIsDoneOnlyOnceDeliveredAfterItsLastSample) {
  int completions = 0;
  auto stream = mixer_.OpenStream([&] { ++completions; });
  sound::WaveHeader header;
  QueueBlock(*stream, header, Ramp(300, 1));

  Samples buffer(Mixer::MAX_RENDER_FRAMES);
  Mixer::Rendered part = mixer_.Render(buffer);
  EXPECT_EQ(part.frames, 256u);
  EXPECT_TRUE(part.finished.empty());
  mixer_.Deliver(part.finished);
  EXPECT_FALSE(Done(header));

  // The rest of the block: Render ends exactly at the block's end and names it finished, but the
  // flag waits for Deliver, which a real-time backend calls when the samples' time has passed.
  Mixer::Rendered rest = mixer_.Render(buffer);
  EXPECT_EQ(rest.frames, 44u);
  ASSERT_EQ(rest.finished.size(), 1u);
  EXPECT_EQ(rest.finished[0].header, &header);
  EXPECT_FALSE(Done(header));
  EXPECT_EQ(completions, 0);
  mixer_.Deliver(rest.finished);
  EXPECT_TRUE(Done(header));
  EXPECT_FALSE(header.flags.load() & sound::WHDR_INQUEUE);
  EXPECT_TRUE(header.flags.load() & sound::WHDR_PREPARED);
  EXPECT_EQ(completions, 1);
}

TEST_F(MixerTest, RenderStopsAtEachBlockBoundary) {
  auto stream = mixer_.OpenStream({});
  sound::WaveHeader a, b;
  QueueBlock(*stream, a, Ramp(10, 1));
  QueueBlock(*stream, b, Ramp(20, 11));
  Samples buffer(Mixer::MAX_RENDER_FRAMES);
  const Mixer::Rendered first = mixer_.Render(buffer);
  EXPECT_EQ(first.frames, 10u);
  ASSERT_EQ(first.finished.size(), 1u);
  EXPECT_EQ(first.finished[0].header, &a);
  mixer_.Deliver(first.finished);
  EXPECT_EQ(RenderAll(), Ramp(20, 11));
  EXPECT_TRUE(Done(a));
  EXPECT_TRUE(Done(b));
}

TEST_F(MixerTest, MixesTheVoiceWithBlocksAndClips) {
  auto stream = mixer_.OpenStream({});
  sound::WaveHeader header;
  mixer_.PlayVoice({1000, 1000, 30000, -30000, 5});
  QueueBlock(*stream, header, {1, -1, 30000, -30000});
  // The voice outlasts the block by one sample, which plays alone.
  EXPECT_EQ(RenderAll(), (Samples{1001, 999, 32767, -32768, 5}));
}

TEST_F(MixerTest, AppliesTheStreamVolume) {
  auto stream = mixer_.OpenStream({});
  sound::WaveHeader a, b, c;
  QueueBlock(*stream, a, {20000, -20000});
  EXPECT_EQ(RenderAll(), (Samples{20000, -20000}));  // full volume by default
  mixer_.SetVolume(*stream, 0x8000'8000);            // half on both channels, near enough
  QueueBlock(*stream, b, {20000, -20000});
  EXPECT_EQ(RenderAll(), (Samples{10000, -10000}));
  mixer_.SetVolume(*stream, 0x0000'FFFF);  // left full, right off: the mono mean is half
  QueueBlock(*stream, c, {20000, -20000});
  EXPECT_EQ(RenderAll(), (Samples{9999, -9999}));
}

TEST_F(MixerTest, AnEmptyBlockIsFinishedAtOnce) {
  int completions = 0;
  auto stream = mixer_.OpenStream([&] { ++completions; });
  sound::WaveHeader empty, full;
  QueueBlock(*stream, empty, {});
  QueueBlock(*stream, full, {7, 8});
  EXPECT_TRUE(mixer_.HasWork());
  EXPECT_EQ(RenderAll(), (Samples{7, 8}));
  EXPECT_TRUE(Done(empty));
  EXPECT_EQ(completions, 2);
}

TEST_F(MixerTest, ClosingAStreamFinishesAllItsBlocksAndLaterNoticesAreDropped) {
  int completions = 0;
  auto stream = mixer_.OpenStream([&] { ++completions; });
  sound::WaveHeader played, queued;
  QueueBlock(*stream, played, Ramp(5, 1));
  QueueBlock(*stream, queued, Ramp(5, 1));
  Samples buffer(Mixer::MAX_RENDER_FRAMES);
  const Mixer::Rendered rendered = mixer_.Render(buffer);  // played is out, its notice in flight
  ASSERT_EQ(rendered.finished.size(), 1u);

  mixer_.CloseStream(stream);
  EXPECT_TRUE(Done(played));
  EXPECT_TRUE(Done(queued));
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(mixer_.HasWork());

  // The notice that was in flight finds the stream closed and does nothing.
  played.flags = 0;
  mixer_.Deliver(rendered.finished);
  EXPECT_EQ(played.flags.load(), 0u);
  EXPECT_EQ(completions, 2);
}

TEST_F(MixerTest, ACompletionMayCloseItsOwnStream) {
  std::shared_ptr<sound::OutputStream> stream;
  int completions = 0;
  stream = mixer_.OpenStream([&] {
    if (++completions == 1) mixer_.CloseStream(stream);
  });
  sound::WaveHeader a, b;
  QueueBlock(*stream, a, {1});
  QueueBlock(*stream, b, {2});
  Samples buffer(Mixer::MAX_RENDER_FRAMES);
  mixer_.Deliver(mixer_.Render(buffer).finished);
  EXPECT_TRUE(Done(a));
  EXPECT_TRUE(Done(b));  // closed from the completion: finished without playing
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(mixer_.HasWork());
}

TEST_F(MixerTest, TellsTheListenerOfNewSound) {
  int calls = 0;
  mixer_.SetWorkListener([&] { ++calls; });
  mixer_.PlayVoice({1});
  auto stream = mixer_.OpenStream({});
  sound::WaveHeader header;
  QueueBlock(*stream, header, {1});
  EXPECT_EQ(calls, 2);
  mixer_.SetWorkListener({});
  mixer_.PlayVoice({1});
  EXPECT_EQ(calls, 2);
}

}  // namespace
