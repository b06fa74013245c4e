// A real PostgreSQL 15 server for the tests: a fresh cluster in a scratch folder, run as an
// unprivileged user (the server refuses to run as root), reached only through a Unix socket in
// that folder, and stopped and removed again when the test program ends.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace dbtest {

inline constexpr char POSTGRES_BIN[] = "/usr/lib/postgresql/15/bin";

class PostgresServer {
 public:
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Empty when the server runs, else why it does not.
  const std::string& Problem() const { return problem_; }
  // A new, empty database; its postgresql:// URL, or empty (and Problem set) when it failed.
  std::string NewDatabase(const std::string& name);

 private:
  std::string UrlFor(const std::string& database) const;

  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string problem_;
};

// One server for the whole test program, started on first use.
PostgresServer& SharedPostgres();

}  // namespace dbtest
