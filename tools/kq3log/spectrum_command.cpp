// kq3log spectrum: the band sweeps as a table of time against frequency, one row per sweep and one
// column per sample (2401 to about 2495 MHz), levels in dBm: the data behind a waterfall plot.
#include <cinttypes>

#include "kq3log/commands.h"
#include "kq3log/export_to_file.h"
#include "logreader/board_records.h"
#include "logreader/record_types.h"

namespace kq3log {

namespace lr = logreader;

namespace {

class SpectrumSink : public ExportSink {
 public:
  explicit SpectrumSink(std::FILE* out) : out_(out) {
    std::fputs("time,marker", out_);
    for (size_t i = 0; i < lr::BAND_SWEEP_SAMPLES; ++i) std::fprintf(out_, ",%.3f", lr::BandSweep::FrequencyMhz(i));
    std::fputc('\n', out_);
  }

  void OnRecord(const lr::LogRecord& record, const lr::LogContext& context) override {
    if (record.type != lr::MSG_BAND_SWEEP) return;
    const auto sweep = lr::DecodeBandSweep(record.Body());
    if (!sweep) {
      ++short_;
      return;
    }
    if (context.Time()) {
      std::fprintf(out_, "%s,%u", context.Time()->Text().c_str(), static_cast<unsigned>(context.Time()->marker));
    } else {
      std::fputs(",", out_);
    }
    for (size_t i = 0; i < lr::BAND_SWEEP_SAMPLES; ++i) std::fprintf(out_, ",%.2f", sweep->Dbm(i));
    std::fputc('\n', out_);
  }

  uint64_t LeftOut() const override { return short_; }

 private:
  std::FILE* out_;
  uint64_t short_ = 0;
};

}  // namespace

int RunSpectrum(const CommandLine& line, const WalkSettings& settings) {
  return ExportToFile(line, settings, "band sweeps with fewer than 273 samples",
                      [](std::FILE* out) { return std::make_unique<SpectrumSink>(out); });
}

}  // namespace kq3log
