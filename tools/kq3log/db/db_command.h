// kq3log db: the survey database. `import` adds walks, `query` answers the ready questions, `map`
// draws coverage. The usual exit codes: 0 done, 1 when a log gave nothing, 2 for a wrong command
// line or a database, log or list that cannot be used.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace kq3db {

extern const char DB_USAGE[];

// args are the words after "db". `progress` draws a bar for long imports on `diagnostics`. A
// followed import (--follow) ends once `*stop` is set.
int RunDb(const std::vector<std::string>& args, std::FILE* out, std::FILE* diagnostics, bool progress,
          const volatile std::sig_atomic_t* stop = nullptr);

}  // namespace kq3db
