// What the four exports (pcap, wigle, kml, spectrum) do alike: open the output beside its final
// name, walk the log into a sink writing it, let the sink finish, put the output in place only when
// the input gave something, and say in one line what the export had to leave out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "kq3log/command_line.h"
#include "kq3log/log_walk.h"

namespace kq3log {

class ExportSink : public RecordSink {
 public:
  // Writes what can only be written once every record is in (a table, a closing element).
  virtual void Finish() {}
  // Records of the log that the export could not represent.
  virtual uint64_t LeftOut() const = 0;
};

// leftOutWhat names the records LeftOut counts ("band sweeps with fewer than 273 samples").
int ExportToFile(const CommandLine& line, const WalkSettings& settings, const char* leftOutWhat,
                 const std::function<std::unique_ptr<ExportSink>(std::FILE* out)>& makeSink);

}  // namespace kq3log
